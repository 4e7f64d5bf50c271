#pragma once
// The controls the tool and the C library drive, by symbology name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/symbol_control.h"

namespace tarn::library {

// A symbology as the tool and the C library name it: the name, what it draws, and its control.
struct Symbology {
  std::string_view Name;
  std::string_view Title;
  ControlKind Kind;
};

// In help order.
inline constexpr Symbology kSymbologies[] = {
    {"datamatrix", "Data Matrix ECC200 (the Tessera control)", ControlKind::DataMatrix},
    {"qrcode", "QR Code model 2 (the Gridlet control)", ControlKind::QrCode},
    {"pdf417", "PDF417 (the Stackline control)", ControlKind::Pdf417},
    {"hexmark", "the hexagonal symbology of ISO/IEC 16023 (the Hexmark control)", ControlKind::Hexmark},
    {"linear", "91 linear and stacked barcodes by Symbology (the TarnBarcode control)", ControlKind::Linear},
};

// The symbology of that name, or null.
const Symbology* FindSymbology(std::string_view name);

// The names accepted on the command line, in help order.
std::vector<std::string_view> SymbologyNames();

// A fresh control for the symbology, or null for an unknown name.
std::unique_ptr<SymbolControl> CreateControl(std::string_view symbology);
std::unique_ptr<SymbolControl> CreateControl(ControlKind kind);

// What a symbology's encoder produced for the paint path: its final codeword sequence, or
// nothing when no symbol fits (Reason says why).
struct PaintedCodewords {
  std::vector<int32_t> Codewords;
  bool HasSymbol = false;
  std::string Reason;
};
PaintedCodewords PaintCodewords(SymbolControl& control);

// The module grid as `tarn pattern` prints it: rows of "1" / "0", the pattern GetPatternData
// hands out (the Hexmark control, which has none, prints its 33 x 30 grid as drawn at
// Orientation 0). Nothing, with reason saying why, when no symbol fits.
std::optional<std::vector<std::string>> PatternRows(SymbolControl& control, std::string& reason);

// Sets the DrawingBox to just fit the symbol as the exports draw it on the control's screen (by
// the bitmap export's rule when asBitmap), plus the symbology's quiet zone on every side. Leaves
// the box alone when no symbol fits. With pixelsPerModule (1 to kMostPixelsPerModule of
// library/pixel_scale.h) the size properties are first written to draw that many pixels a
// module (ApplyPixelScale) in the box fitted; 0 draws by the properties as they are. Returns the
// symbol it fitted, the control's last Regenerate(EntryPoint::Export), for the drawing.
EncodeResult FitBoxToSymbol(SymbolControl& control, bool asBitmap, int32_t pixelsPerModule = 0);

}  // namespace tarn::library
