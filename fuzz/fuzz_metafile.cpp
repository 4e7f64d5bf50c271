// The metafile player: any bytes loaded as a placeable metafile picture and played into rasters
// of the picture's size and of a fixed one.
#include <algorithm>
#include <span>

#include "fuzz/fuzz_support.h"
#include "render/image_export.h"
#include "render/raster_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  const auto picture = Picture::Load(std::span(data, size));
  if (!picture) return 0;
  fuzz::Expect(picture->Width() > 0 && picture->Height() > 0, "a loaded picture has a positive size");
  // The picture's own size, bounded so that one input cannot take the memory of a run.
  const int32_t width = std::min(picture->Width(), 512), height = std::min(picture->Height(), 512);
  RasterSurface own(width, height);
  static_cast<void>(picture->Render(own, DrawingBox{0, 0, width, height}));
  RasterSurface fixed(64, 48);
  static_cast<void>(picture->Render(fixed, DrawingBox{-7, 5, 64, 48}));
  return 0;
}
