// The BMP export of the largest Data Matrix symbol (144 x 144) at 0.07 cm on a 96 dpi screen
// (3-pixel modules) into a 440 x 440 box, and its stages on their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/module_pattern.h"
#include "core/module_pixels.h"
#include "render/image_export.h"
#include "render/square_modules.h"

namespace tarn {
namespace {

constexpr int32_t kSide = 144;
constexpr int32_t kBox = 440;

// A pseudo-random half-dark pattern: the cost of the drawing depends on the number of dark modules.
std::vector<uint8_t> PatternCells() {
  std::vector<uint8_t> cells(kSide * kSide);
  uint32_t state = 12345;
  for (uint8_t& cell : cells) {
    state = state * 1103515245u + 12345u;
    cell = (state >> 16) & 1;
  }
  return cells;
}

struct Fixture {
  FixedDevice screen{96, 96};
  std::vector<uint8_t> cells = PatternCells();
  ModulePattern pattern{kSide, kSide, cells.data()};
  int32_t modulePixels = ModulePixelsFor(0, 96, 1.0f, 0.07f);
  bool operator()(DrawSurface& s) const {
    return DrawSquareModules(s, &pattern, DrawingBox{0, 0, kBox, kBox}, modulePixels, 0x000000, 0xFFFFFF, 0,
                             kBorderSolid);
  }
};

void BM_SaveAsBmp(benchmark::State& state) {
  const Fixture draw;
  const std::string path = (std::filesystem::temp_directory_path() / "tarn_render_bench.bmp").string();
  for (auto _ : state) benchmark::DoNotOptimize(SaveAsBmp(path, kBox, kBox, 0x000000, 0xFFFFFF, draw.screen, draw));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAsBmp);

void BM_DrawOnRaster(benchmark::State& state) {
  const Fixture draw;
  for (auto _ : state) {
    RasterSurface raster(kBox, kBox);
    benchmark::DoNotOptimize(draw(raster));
  }
}
BENCHMARK(BM_DrawOnRaster);

void BM_ReferenceBmpFile(benchmark::State& state) {
  const Fixture draw;
  RasterSurface raster(kBox, kBox);
  draw(raster);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceBmpFile(raster, 1));
}
BENCHMARK(BM_ReferenceBmpFile);

void BM_RecordWmf(benchmark::State& state) {
  const Fixture draw;
  for (auto _ : state) {
    bool drew = false;
    benchmark::DoNotOptimize(RecordPlaceableMetafile(kBox, kBox, draw.screen, draw, drew));
  }
}
BENCHMARK(BM_RecordWmf);

}  // namespace
}  // namespace tarn
