// A 900-codeword symbol (30 rows of 30 codewords at level 5) of 1000 bytes from 128 to 255, so that
// both encoders can only use byte compaction, built by our encoder and by zint, from message
// bytes to the module pattern.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "stackline/pdf417_encoder.h"

namespace {

std::string Message() {
  std::mt19937 random(900);
  std::uniform_int_distribution<int> byte(128, 255);
  std::string out(1000, '\0');
  for (char& c : out) c = static_cast<char>(byte(random));
  return out;
}

void Tarn900Codewords(benchmark::State& state) {
  const std::string message = Message();
  auto encoder = std::make_unique<tarn::Pdf417Encoder>();
  for (auto _ : state) {
    tarn::Pdf417Options options;
    options.Mode = 0;
    options.Columns = 30;
    options.ErrorCorrectionLevel = 5;
    if (!encoder->Encode(message, options)) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(encoder->Modules().Cells);
  }
  state.counters["codewords"] = static_cast<double>(encoder->Codewords().size());
  state.counters["rows"] = encoder->RowCount();
}
BENCHMARK(Tarn900Codewords);

void Zint900Codewords(benchmark::State& state) {
  const std::string message = Message();
  int rows = 0;
  for (auto _ : state) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = 5;   // error correction level
    symbol->option_2 = 30;  // data columns
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(message.data()),
                        static_cast<int>(message.size())) >= ZINT_ERROR)
      state.SkipWithError(symbol->errtxt);
    rows = symbol->rows;
    benchmark::DoNotOptimize(symbol->encoded_data);
    ZBarcode_Delete(symbol);
  }
  state.counters["rows"] = rows;
  state.counters["codewords"] = rows * 30;
}
BENCHMARK(Zint900Codewords);

}  // namespace

BENCHMARK_MAIN();
