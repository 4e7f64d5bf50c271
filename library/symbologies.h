#pragma once
// The controls the tool and the C library drive, by symbology name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/symbol_control.h"

namespace tarn::library {

// Whether a control carries GS1 element data.
enum class Gs1Carrier : uint8_t {
  Never,
  Always,
  LinearEntries,  // on the linear control's GS1 entries only (library/gs1_message.h)
};

// A symbology as the tool, the C library and Python name it: the name, what it draws, its
// control, and what its messages may be. Every list of symbologies is read from kSymbologies.
struct Symbology {
  std::string_view Name;
  std::string_view Title;
  ControlKind Kind;
  bool Eci;  // the encoder announces an ECI designator (and so takes Unicode text)
  Gs1Carrier Gs1;
  bool OwnEncoder;  // encoded by this project's code (the linear control's encoder is libzint's)
};

// In help order; one entry per ControlKind, in the kinds' order.
inline constexpr Symbology kSymbologies[] = {
    {"datamatrix", "Data Matrix ECC200 (the Tessera control)", ControlKind::DataMatrix, true, Gs1Carrier::Always,
     true},
    {"qrcode", "QR Code model 2 (the Gridlet control)", ControlKind::QrCode, true, Gs1Carrier::Always, true},
    {"pdf417", "PDF417 (the Stackline control)", ControlKind::Pdf417, true, Gs1Carrier::Never, true},
    {"hexmark", "the hexagonal symbology of ISO/IEC 16023 (the Hexmark control)", ControlKind::Hexmark, true,
     Gs1Carrier::Never, true},
    {"linear", "91 linear and stacked barcodes by Symbology (the TarnBarcode control)", ControlKind::Linear, false,
     Gs1Carrier::LinearEntries, false},
};

constexpr bool RegistryFollowsKinds() {
  for (size_t i = 0; i < std::size(kSymbologies); ++i)
    if (static_cast<size_t>(kSymbologies[i].Kind) != i) return false;
  return true;
}
static_assert(RegistryFollowsKinds(), "kSymbologies holds one entry per ControlKind, in the kinds' order");

// The entry of a control kind.
constexpr const Symbology& SymbologyOf(ControlKind kind) { return kSymbologies[static_cast<size_t>(kind)]; }

// The names of the symbologies with an encoder of this project's own, in registry order.
inline constexpr auto kOwnEncoderNames = [] {
  constexpr size_t count = [] {
    size_t n = 0;
    for (const Symbology& symbology : kSymbologies) n += symbology.OwnEncoder ? 1 : 0;
    return n;
  }();
  std::array<std::string_view, count> names{};
  size_t i = 0;
  for (const Symbology& symbology : kSymbologies)
    if (symbology.OwnEncoder) names[i++] = symbology.Name;
  return names;
}();

// The names of the symbologies for which `has` holds, joined for a sentence: "datamatrix, qrcode
// or linear"; `has` null names them all.
std::string NamesWhere(bool (*has)(const Symbology&) = nullptr);

// The symbology of that name, or null.
const Symbology* FindSymbology(std::string_view name);

// The names accepted on the command line, in help order.
std::vector<std::string_view> SymbologyNames();

// A fresh control for the symbology, or null for an unknown name.
std::unique_ptr<SymbolControl> CreateControl(std::string_view symbology);
std::unique_ptr<SymbolControl> CreateControl(ControlKind kind);

// Sets the DrawingBox to just fit the symbol as the exports draw it on the control's screen (by
// the bitmap export's rule when asBitmap), plus the symbology's quiet zone on every side. Leaves
// the box alone when no symbol fits. With pixelsPerModule (1 to kMostPixelsPerModule of
// library/pixel_scale.h) the size properties are first written to draw that many pixels a
// module (SymbolControl::ScaleToPixels) in the box fitted; 0 draws by the properties as they are. Returns the
// symbol it fitted, the control's last Regenerate(EntryPoint::Export), for the drawing.
EncodeResult FitBoxToSymbol(SymbolControl& control, bool asBitmap, int32_t pixelsPerModule = 0);
// The fitting of FitBoxToSymbol for a symbol encoded already: `symbol` is the control's last
// Regenerate(EntryPoint::Export).
void FitBox(SymbolControl& control, const EncodeResult& symbol, bool asBitmap, int32_t pixelsPerModule = 0);

}  // namespace tarn::library
