/*
 * Maps symbology names to control classes and draws from a control what the command line needs
 * after regenerating its symbol: the codewords, the module pattern as rows of characters, and the
 * pixel box the export will draw in. Each entry point branches by dynamic_cast on the concrete
 * control, because each class regenerates and reports its symbol differently. FitBoxToSymbol
 * measures through one fit function per symbology, which gives the box a symbol needs for a trial
 * box, then sets the control's size to the result.
 */
#include "cli/symbologies.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "gridlet/gridlet_control.h"
#include "hexmark/hex_draw.h"
#include "hexmark/hexmark_control.h"
#include "render/square_modules.h"
#include "stackline/pdf417_draw.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace tarn::cli {

// The same four names CreateControl accepts.
std::vector<std::string_view> SymbologyNames() { return {"datamatrix", "qrcode", "pdf417", "hexmark"}; }

// Any other name, including a different letter case, gives null.
std::unique_ptr<Control> CreateControl(std::string_view symbology) {
  if (symbology == "datamatrix") return std::make_unique<Tessera>();
  if (symbology == "qrcode") return std::make_unique<Gridlet>();
  if (symbology == "pdf417") return std::make_unique<Stackline>();
  if (symbology == "hexmark") return std::make_unique<Hexmark>();
  return nullptr;
}

PaintedCodewords PaintCodewords(Control& control) {
  PaintedCodewords painted;
  // Only the class that matches is used; a control of none of the four classes gives HasSymbol
  // false and no codewords.
  if (auto* tessera = dynamic_cast<Tessera*>(&control)) {
    // A non-null pattern from Regenerate means a symbol was built; only then are the codewords
    // copied, in order.
    if (tessera->Regenerate(EntryPoint::Paint) != nullptr) {
      painted.HasSymbol = true;
      for (uint16_t codeword : tessera->Codewords()) painted.Codewords.push_back(codeword);
    }
  } else if (auto* gridlet = dynamic_cast<Gridlet*>(&control)) {
    if (gridlet->Regenerate(EntryPoint::Paint) != nullptr) {
      painted.HasSymbol = true;
      for (uint8_t codeword : gridlet->Codewords()) painted.Codewords.push_back(codeword);
    }
  } else if (auto* stackline = dynamic_cast<Stackline*>(&control)) {
    if (stackline->Regenerate()) {
      painted.HasSymbol = true;
      for (uint16_t codeword : stackline->Encoder().Codewords()) painted.Codewords.push_back(codeword);
    }
  } else if (auto* hexmark = dynamic_cast<Hexmark*>(&control)) {
    const MaxiEncodeResult result = hexmark->Regenerate();
    painted.HasSymbol = result.Built;
    // Only the hexagonal branch sets Reason, and it is copied whether or not the symbol was built.
    painted.Reason = std::string(result.Reason);
    if (result.Built)
      for (uint8_t codeword : hexmark->Encoder().SymbolWords()) painted.Codewords.push_back(codeword);
  }
  return painted;
}

std::optional<std::vector<std::string>> PatternRows(Control& control, Status& status, std::string& reason) {
  if (auto* hexmark = dynamic_cast<Hexmark*>(&control)) {
    // The hexagonal grid as drawn at Orientation 0; the control has no GetPatternData.
    const MaxiEncodeResult result = hexmark->Regenerate();
    // kNothingDone reports a symbol that was not built, with its reason in reason.
    status = result.Built ? kOk : kNothingDone;
    if (!result.Built) {
      reason = std::string(result.Reason);
      return std::nullopt;
    }
    const ModulePattern modules = hexmark->Encoder().Modules();
    std::vector<std::string> lines;
    for (int r = 0; r < modules.Rows; ++r) {
      std::string line;
      // Each row becomes one string of '1' for a dark module and '0' for a light one.
      for (int c = 0; c < modules.Columns; ++c) line += modules.IsDark(r, c) ? '1' : '0';
      lines.push_back(std::move(line));
    }
    return lines;
  }
  int32_t size = 0;
  int16_t rows = 0, columns = 0;
  InterfaceBool result = kFalse;
  // The first call passes no buffer to learn size, rows and columns; a size of 0 means no pattern
  // and gives nothing.
  status = control.GetPatternData(nullptr, &size, &rows, &columns, &result);
  if (status != kOk || size == 0) return std::nullopt;
  std::vector<uint16_t> buffer(static_cast<size_t>(size));
  status = control.GetPatternData(buffer.data(), &size, &rows, &columns, &result);
  // The second call fills the buffer, and the pattern counts only when result comes back kTrue.
  if (status != kOk || result != kTrue) return std::nullopt;
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    // The buffer is read row by row, cell r * columns + c, each 16-bit cell narrowed to one char.
    for (int c = 0; c < columns; ++c) line += static_cast<char>(buffer[static_cast<size_t>(r) * columns + c]);
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// The standard quiet zones, in modules.
int32_t QuietZoneModules(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return 1;
    case ControlKind::QrCode: return 4;
    case ControlKind::Pdf417: return 2;
    case ControlKind::Hexmark: return 1;
  }
  // Any other kind adds no quiet zone.
  return 0;
}

// A box of width x height pixels as the symbol stands upright, turned with the symbol and kept
// within the box's range.
DrawingBox TurnedBox(int64_t width, int64_t height, int16_t orientation) {
  // Orientations 1 and 3 stand the symbol sideways, so a 300 x 100 box becomes 100 x 300; each
  // side is clamped to INT32_MAX.
  if (orientation == 1 || orientation == 3) std::swap(width, height);
  return DrawingBox{0, 0, static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
}

// fit(trial box) gives the box the symbol needs when drawn into the trial box. A box beyond
// 1000 x 1000 makes the paint path draw with the factor 15: with mayScale, fit again at that size.
template <typename Fit>
DrawingBox FitBox(const Fit& fit, bool mayScale) {
  // The first fit uses an empty trial box. When it gives more than 1000 in both sides, e.g. 1200 x
  // 1100, and mayScale holds, the symbol is fitted again into that box so the factor is taken into
  // account.
  DrawingBox box = fit(DrawingBox{0, 0, 0, 0});
  if (mayScale && box.Width > 1000 && box.Height > 1000) box = fit(box);
  return box;
}

// The PDF417 symbol as the exports draw it: RowModules x p wide, R x h high.
DrawingBox Pdf417Box(Stackline& control, const Device& screen) {
  const ControlState& state = control.State();
  const Pdf417Encoder& symbol = control.Encoder();
  // Two modules on each side, so 4 module widths across and 4 narrow widths down.
  const int64_t quiet = 2 * QuietZoneModules(ControlKind::Pdf417);
  auto fit = [&](const DrawingBox& trial) {
    const Pdf417PaintScale paint = Pdf417PaintResolution(screen, screen, state.Orientation, trial);
    const Pdf417Pixels pixels = ComputePdf417Pixels(state.NarrowPixels, paint.Resolution, paint.Scale,
                                                    state.NarrowBarWidth, state.Y2XRatio, HalfRounding::Up);
    // Width is (RowModules + 4) narrow pixels; height is RowCount rows of pixels.Row plus the
    // quiet zone counted in narrow pixels, not in rows.
    return TurnedBox((symbol.RowModules() + quiet) * static_cast<int64_t>(pixels.Narrow),
                     symbol.RowCount() * static_cast<int64_t>(pixels.Row) + quiet * pixels.Narrow, state.Orientation);
  };
  return FitBox(fit, true);
}

// The hexagonal symbol as the export draws it, by the rule of the chosen output (the bitmap
// export's rule has no factor 15).
DrawingBox HexmarkBox(Hexmark& control, const Device& screen, bool asBitmap) {
  const ControlState& state = control.State();
  const HexResolutionRule rule = asBitmap ? HexResolutionRule::TargetVertical : HexResolutionRule::SymbolAxis;
  auto fit = [&](const DrawingBox& trial) {
    const HexSize size = MeasureHexmark(screen, screen, rule, state.Orientation, state.Ratio, trial);
    // The quiet zone scales with the measured width by integer division: a width of 300 gives 2 *
    // 1 * 10 = 20 pixels added to each side.
    const int64_t quiet = 2 * QuietZoneModules(ControlKind::Hexmark) * static_cast<int64_t>(size.Width / 30);
    return TurnedBox(size.Width + quiet, size.Height + quiet, state.Orientation);
  };
  // The bitmap rule is measured once, never refitted at a larger size.
  return FitBox(fit, !asBitmap);
}

// A square-module symbol as the paint path draws it.
DrawingBox SquareModuleBox(Control& control, const ModulePattern& pattern, const Device& screen) {
  const ControlState& state = control.State();
  const int64_t quiet = 2 * QuietZoneModules(control.Kind());
  auto fit = [&](const DrawingBox& trial) {
    const int64_t pixels =
        PaintModulePixels(state.ModulePixels, state.ModuleSize, screen, screen, trial, state.Orientation);
    // Example: 21 x 21 modules, quiet 8, 4 pixels a module gives (21 + 8) * 4 = 116 pixels a side
    // before turning.
    return TurnedBox((pattern.Columns + quiet) * pixels, (pattern.Rows + quiet) * pixels, state.Orientation);
  };
  return FitBox(fit, true);
}

}  // namespace

// Hexmark and Stackline are tried before SquareModuleControl. When regeneration fails or the
// control is none of these, its size stays as it was.
void FitBoxToSymbol(Control& control, const Device& screen, bool asBitmap) {
  std::optional<DrawingBox> box;
  if (auto* hexmark = dynamic_cast<Hexmark*>(&control)) {
    if (hexmark->Regenerate()) box = HexmarkBox(*hexmark, screen, asBitmap);
  } else if (auto* stackline = dynamic_cast<Stackline*>(&control)) {
    if (stackline->Regenerate()) box = Pdf417Box(*stackline, screen);
  } else if (auto* square = dynamic_cast<SquareModuleControl*>(&control)) {
    // Regenerated for the export entry point, whose pattern is the one measured.
    const ModulePattern* pattern = square->Regenerate(EntryPoint::Export);
    if (pattern != nullptr) box = SquareModuleBox(control, *pattern, screen);
  }
  if (box) control.SetSize(box->Width, box->Height);
}

}  // namespace tarn::cli
