#pragma once
// The image files a symbol is written as, in memory or on disk: what `tarn save`, `tarn batch`
// and the C library share, so that all three write the same bytes for the same control.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/status.h"
#include "core/device.h"
#include "core/error.h"
#include "library/image_formats.h"
#include "library/symbol.h"
#include "render/symbol_control.h"

namespace tarn::library {

// The drawing box of an image: a fixed size (SetSize), or without one a box that just fits the
// symbol and its quiet zone.
using BoxSize = std::optional<std::pair<int32_t, int32_t>>;

// How a symbol is drawn: into a box of the caller's size, or without one a box that just fits
// the symbol and its quiet zone; with pixelsPerModule (1 to kMostPixelsPerModule of
// library/pixel_scale.h; 0 for none) that many pixels a module in a fitted box, in place of the
// box and of the size properties (the screen's resolution is then only what the file states).
struct DrawingChoice {
  BoxSize Box;
  int32_t PixelsPerModule = 0;
  int32_t Dpi = kDefaultScreenResolution;  // the screen's resolution, both ways
};

// An image file of a symbol, with the verdict on it.
struct Image {
  std::vector<uint8_t> Bytes;
  // kOk, or kNothingDone when no symbol fits (Bytes hold the empty box, as the controls draw it).
  Status Drawn = kOk;
  // Why the image is no barcode to print (kNothingDone, the sentence of DrawingFault); a success
  // for a good image. The bytes are what the controls' exports draw either way.
  Error Fault;
};

// Draws the symbol's state as an image file, as the controls' exports do on a screen of
// choice.Dpi: BMP and WMF are the bytes SaveAsBMP and SaveAsWMF write, EMF the enhanced metafile
// CopyToClipboard places, PNG the drawing of the BMP, SVG, EPS and PDF the drawing of the
// metafiles. The drawing draws the symbol's own encoding on the control the symbol owns (see
// Symbol::ForExport), encoding again only where the pixel scale changes the encoding or a check
// of a drawing that may be blank draws again; no control of the caller's is read or written. Refused (kFailed) when the box
// has no file of this format: a side of 0 or less, or beyond the drawing budget of
// render/drawing_budget.h, checked before anything is drawn. Throws std::bad_alloc.
Result<Image> Draw(const Symbol& symbol, ImageFormat format, const DrawingChoice& choice);

// The stages of Draw, on the control it draws with (`scratch`: a control of the request's own,
// whose state they change). Open for the tests and the fuzzers, which watch the stages.

struct ExportDrawing {
  // kOk; kNothingDone when no symbol fits (Bytes hold the empty box); kFailed when the box has no
  // file of this format (a side of 0 or less, or beyond the drawing budget of
  // render/drawing_budget.h, checked before anything is drawn): Bytes are empty, Refusal says why.
  Status Drawn = kOk;
  std::vector<uint8_t> Bytes;
  std::string Refusal;
  // Whether a module was drawn in the bar colour, as the drawing was watched; nothing when the
  // drawing cannot tell (the bar colour equals the back colour), and BlankingSetting then draws
  // again to find out.
  std::optional<bool> ModulesSeen = std::nullopt;
  // The symbol's size in pixels as drawn, turned with it, when it exceeds the box (the drawing
  // crops it); measured from the symbol drawn, for DrawingFault.
  std::optional<std::pair<int64_t, int64_t>> Overflow = std::nullopt;
};

// The drawing of Draw on the scratch's screen, of the scratch's state encoded for the export. With pixelsPerModule the scale is the drawing's
// alone: the scratch's size properties are taken back once it is drawn, for the checks that
// judge it.
ExportDrawing DrawOn(SymbolControl& scratch, ImageFormat format, const BoxSize& box, int32_t pixelsPerModule = 0);

// Whether a drawing of this format holds at least one module of the symbol. A symbol can fit and
// still draw nothing: modules of 0 pixels or less (a ModuleSize of 0, negative or NaN, a very low
// resolution), an Orientation beyond 0-3, a Hexmark Ratio far outside its range. The controls
// answer as their rules say; the tool reports it. Returns "" when modules are drawn, else which
// value blanked the symbol, as a sentence: "Orientation 5 draws no module". Leaves the scratch's
// state as it was. `image` is what DrawOn drew of this state in this format, with
// pixelsPerModule: when its drawing was watched (ModulesSeen), that answer stands and only the
// reason is looked for.
std::string BlankingSetting(SymbolControl& scratch, ImageFormat format, const ExportDrawing& image,
                            int32_t pixelsPerModule = 0);

// Why an image DrawOn drew of the scratch's state is no barcode to print, as a sentence: the
// box has no file of this format (the image's Refusal), no symbol fits (the encoder's reason), the
// symbol is larger than a box of the caller's size, so the drawing crops it ("the symbol of 1035 x
// 1035 pixels does not fit the box of 1001 x 1001"), or a setting leaves the symbol without a
// module (BlankingSetting). "" for a good image. `box` and pixelsPerModule are what DrawOn was
// given (a scaled image's box is fitted). Leaves the scratch's state as it was.
std::string DrawingFault(SymbolControl& scratch, ImageFormat format, const ExportDrawing& image, const BoxSize& box,
                         int32_t pixelsPerModule = 0);

}  // namespace tarn::library
