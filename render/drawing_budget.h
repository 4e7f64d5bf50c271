#pragma once
// The resources one drawing may take, decided once for every export of the controls, for `tarn`
// and for the C library. Each export checks its box here before it allocates anything: a box
// beyond its bound has no file, no metafile and no picture, and the caller hears why.
#include <cstdint>
#include <string>

namespace tarn {

// A bitmap export's box is bounded as a raster of 4 bytes a pixel: at most 256 MiB of them, which
// is 67,108,864 pixels (8192 x 8192). The exports draw straight into their files' rows (a BMP's
// 1 or 4 bits a pixel, a PNG's 3 bytes), so they take at most three quarters of that; the bound
// stays in raster pixels so that the boxes the tool and the controls accept do not change. A BMP
// of such a box is at most 32 MiB (4 bits a pixel), far inside the format's 2 GiB.
inline constexpr uint64_t kRasterBudgetBytes = uint64_t{256} << 20;
inline constexpr uint64_t kRasterBytesPerPixel = 4;
inline constexpr uint64_t kRasterBudgetPixels = kRasterBudgetBytes / kRasterBytesPerPixel;

// Metafile coordinates are signed 16-bit: a side beyond 32767 pixels cannot be recorded. The
// vector documents (SVG, EPS) draw what the metafiles record and keep the same bound, which also
// bounds a dashed border's cost by the box's perimeter.
inline constexpr int32_t kMaxMetafileSide = 32767;

// Whether a box can be drawn, or the bound it breaks.
enum class BoxFit : uint8_t {
  Fits,
  NoPixels,          // a side of 0 or less
  OverRasterBudget,  // more pixels than the raster budget
  OverMetafileSide,  // a side beyond 16-bit coordinates
};

// A bitmap export's box (BMP, PNG): positive sides, and a raster within the budget.
BoxFit FitRasterBox(int32_t width, int32_t height);
// A metafile or vector export's box (WMF, EMF, the picture, SVG, EPS): sides of at most 32767
// pixels either way (OverMetafileSide), and positive (NoPixels).
BoxFit FitMetafileBox(int32_t width, int32_t height);

// Whether a metafile or vector document is recorded for a box of that fit. A box without pixels
// is recorded like any other (its extent and what the drawing drew): a metafile has coordinates,
// not pixels, and Hexmark keeps the sizes a host gives it as they are. Only a side beyond 16-bit
// coordinates cannot be recorded. (The picture of ImageData is the exception: a picture of no
// area cannot be loaded.)
constexpr bool RecordsMetafile(BoxFit fit) { return fit != BoxFit::OverMetafileSide; }

// Why a width x height box does not fit, as a sentence without the file: "a 60000 x 60000 box needs
// 13.4 GiB of working pixels, more than the 256 MiB a drawing may take". Empty for BoxFit::Fits.
std::string BoxFitReason(BoxFit fit, int32_t width, int32_t height);

}  // namespace tarn
