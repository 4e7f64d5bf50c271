// The hexagonal symbol in mode 4 (standard symbol, no carrier message), from message bytes to the
// 33 x 30 module grid, built by our encoder and by zint: a short message, and one of 90 capital
// letters and digits, near the most mode 4 holds.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <memory>
#include <string>

#include "hexmark/hex_encoder.h"

namespace {

const std::string kShort = "Hello World";
const std::string kFull = [] {
  std::string message;
  for (int i = 0; message.size() < 90; ++i) message += static_cast<char>(i % 3 == 2 ? '0' + i % 10 : 'A' + i % 26);
  return message;
}();

void Tarn(benchmark::State& state, const std::string& message) {
  auto encoder = std::make_unique<tarn::HexEncoder>();
  for (auto _ : state) {
    tarn::HexOptions options;  // mode 4
    if (!encoder->Encode(message, options)) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(encoder->Modules().Cells);
  }
}

void Zint(benchmark::State& state, const std::string& message) {
  for (auto _ : state) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_MAXICODE;
    symbol->option_1 = 4;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(message.data()),
                        static_cast<int>(message.size())) >= ZINT_ERROR)
      state.SkipWithError(symbol->errtxt);
    benchmark::DoNotOptimize(symbol->encoded_data);
    ZBarcode_Delete(symbol);
  }
}

BENCHMARK_CAPTURE(Tarn, HelloWorld, kShort);
BENCHMARK_CAPTURE(Zint, HelloWorld, kShort);
BENCHMARK_CAPTURE(Tarn, Full, kFull);
BENCHMARK_CAPTURE(Zint, Full, kFull);

}  // namespace

BENCHMARK_MAIN();
