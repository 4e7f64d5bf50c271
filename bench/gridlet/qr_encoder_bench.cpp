// The QR Code encoder against libqrencode and zint on the same messages: a full version 40 symbol
// at level M (automatic masking) and "HELLO WORLD" at level M.
#include <benchmark/benchmark.h>
#include <qrencode.h>
#include <zint.h>

#include <string>

#include "gridlet/qr_encoder.h"

namespace {

// 2331 bytes of mixed text: Byte mode fills version 40 at level M (2334 bytes at most).
std::string LargeMessage() {
  std::string message;
  uint32_t state = 12345;
  while (message.size() < 2331) {
    state = state * 1103515245u + 12345u;
    message += static_cast<char>('a' + (state >> 16) % 26);
    if (message.size() % 9 == 0) message += ' ';
  }
  message.resize(2331);
  return message;
}

const std::string kLarge = LargeMessage();
const std::string kHello = "HELLO WORLD";

void Tarn(benchmark::State& state, const std::string& message) {
  tarn::QrEncoder encoder;
  int32_t version = 0;
  for (auto _ : state) {
    auto symbol = encoder.Encode(message, {0, 1, 0});
    benchmark::DoNotOptimize(symbol);
    version = symbol.Chosen.Version;
  }
  state.counters["version"] = version;
}

void Libqrencode(benchmark::State& state, const std::string& message) {
  int version = 0;
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString8bit(message.c_str(), 0, QR_ECLEVEL_M);
    benchmark::DoNotOptimize(code->data);
    version = code->version;
    QRcode_free(code);
  }
  state.counters["version"] = version;
}

void Zint(benchmark::State& state, const std::string& message) {
  int rows = 0;
  for (auto _ : state) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 2;  // level M
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(message.data()), static_cast<int>(message.size()));
    rows = symbol->rows;
    benchmark::DoNotOptimize(symbol->encoded_data);
    ZBarcode_Delete(symbol);
  }
  state.counters["version"] = (rows - 17) / 4;
}

BENCHMARK_CAPTURE(Tarn, Version40M, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Libqrencode, Version40M, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zint, Version40M, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Tarn, HelloWorldM, kHello)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Libqrencode, HelloWorldM, kHello)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zint, HelloWorldM, kHello)->Unit(benchmark::kMicrosecond);

}  // namespace
