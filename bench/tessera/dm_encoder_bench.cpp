// Encode runs for every paint, query and export, so its cost per call matters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tessera/dm_encoder.h"

namespace {

using tarn::DmEncodeOptions;
using tarn::DmEncoder;

std::string Repeat(std::string_view unit, size_t length) {
  std::string s;
  while (s.size() < length) s.append(unit);
  s.resize(length);
  return s;
}

void Run(benchmark::State& state, const std::string& message, const DmEncodeOptions& options) {
  auto encoder = std::make_unique<DmEncoder>();
  for (auto _ : state) {
    auto symbol = encoder->Encode(message, options);
    benchmark::DoNotOptimize(symbol);
  }
}

void BM_InitialMessage(benchmark::State& state) { Run(state, "12", {}); }
BENCHMARK(BM_InitialMessage);

// Mixed text in Auto: the look-ahead runs at every ASCII byte.
void BM_AutoText(benchmark::State& state) {
  Run(state, Repeat("Order 4711, qty 12; ship-to: Main St. ", static_cast<size_t>(state.range(0))), {});
}
BENCHMARK(BM_AutoText)->Arg(100)->Arg(500)->Arg(1500);

// High bytes in Auto: Base256 fields whose end is found by a look-ahead from every byte.
void BM_AutoBase256(benchmark::State& state) {
  Run(state, Repeat("\xC4\xD6\xDC\xE4\xF6\xFC\xDF", static_cast<size_t>(state.range(0))), {});
}
BENCHMARK(BM_AutoBase256)->Arg(100)->Arg(1500);

// The largest symbol, full: ten Reed-Solomon blocks and the whole placement.
void BM_Largest(benchmark::State& state) { Run(state, Repeat("0123456789", 3116 / 2), {}); }
BENCHMARK(BM_Largest);

// The longest message the control keeps, too long for any symbol: how fast no-symbol is reported.
void BM_OverlongNoSymbol(benchmark::State& state) { Run(state, Repeat("\xC1", 1999), {}); }
BENCHMARK(BM_OverlongNoSymbol);

}  // namespace
