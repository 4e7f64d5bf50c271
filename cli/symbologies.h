#pragma once
// The controls the tool can drive, by symbology name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control.h"

namespace tarn::cli {

// The names accepted on the command line, in help order.
std::vector<std::string_view> SymbologyNames();

// A fresh control for the symbology, or null for an unknown name.
std::unique_ptr<Control> CreateControl(std::string_view symbology);

// What a symbology's encoder produced for the paint path: its final codeword sequence, or
// nothing when no symbol fits (reason says why when the encoder refused).
struct PaintedCodewords {
  std::vector<int32_t> Codewords;
  bool HasSymbol = false;
  std::string Reason;
};
PaintedCodewords PaintCodewords(Control& control);

// The module grid as `tarn pattern` prints it: rows of "1" / "0". Empty when no symbol fits.
// Square-module and PDF417 controls answer through GetPatternData.
// The Hexmark control prints its 33 x 30 grid as drawn at Orientation 0; reason says why an
// encoder refused a symbol.
std::optional<std::vector<std::string>> PatternRows(Control& control, Status& status, std::string& reason);

// Sets the DrawingBox to just fit the symbol as the exports draw it on a screen of `screen`
// resolution (by the bitmap export's rule when asBitmap), plus the symbology's quiet zone on
// every side. Leaves the box alone when no symbol fits.
void FitBoxToSymbol(Control& control, const Device& screen, bool asBitmap);

}  // namespace tarn::cli
