#include "library/image_files.h"

#include <algorithm>
#include <sstream>
#include <variant>

#include "automation/member_table.h"
#include "core/control_rules.h"
#include "library/pixel_scale.h"
#include "library/symbol.h"
#include "library/symbologies.h"
#include "render/drawing_budget.h"
#include "render/eps_writer.h"
#include "render/image_export.h"
#include "render/pdf_writer.h"
#include "render/png_writer.h"
#include "render/svg_writer.h"

namespace tarn::library {
namespace {

// Counts what a drawing paints in the bar colour inside the box: the modules (the background and
// light modules are in the back colour, the border in the host's pen). With an inner surface it
// passes every operation on, so a real drawing is counted as it is made.
class ModuleCounter final : public DrawSurface {
 public:
  ModuleCounter(const Device& screen, int32_t width, int32_t height, uint32_t barColour, DrawSurface* inner = nullptr)
      : screen_(inner != nullptr ? *inner : screen), width_(width), height_(height), bar_(barColour), inner_(inner) {}

  int32_t HorizontalResolution() const override { return screen_.HorizontalResolution(); }
  int32_t VerticalResolution() const override { return screen_.VerticalResolution(); }
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
    Count(left, top, right, bottom, colour);
    if (inner_ != nullptr) inner_->FillRectangle(left, top, right, bottom, colour);
  }
  void MoveTo(int32_t x, int32_t y) override {
    if (inner_ != nullptr) inner_->MoveTo(x, y);
  }
  void LineTo(int32_t x, int32_t y) override {
    if (inner_ != nullptr) inner_->LineTo(x, y);
  }
  void SetPenColour(uint32_t colour) override {
    if (inner_ != nullptr) inner_->SetPenColour(colour);
  }
  void UsePixelUnits() override {
    if (inner_ != nullptr) inner_->UsePixelUnits();
  }
  void RestoreUnits() override {
    if (inner_ != nullptr) inner_->RestoreUnits();
  }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override {
    Count(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom),
          fillColour == bar_ ? fillColour : outlineColour);
    if (inner_ != nullptr) inner_->FillEllipse(left, top, right, bottom, fillColour, outlineColour);
  }
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override {
    const Point unmoved{};
    CountPolygons(points, {&unmoved, 1}, fillColour, outlineColour);
    if (inner_ != nullptr) inner_->FillPolygon(points, fillColour, outlineColour);
  }
  void FillPolygons(std::span<const Point> shape, std::span<const Point> origins, uint32_t fillColour,
                    uint32_t outlineColour) override {
    CountPolygons(shape, origins, fillColour, outlineColour);
    if (inner_ != nullptr) inner_->FillPolygons(shape, origins, fillColour, outlineColour);
  }
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    Count(x, y, x == INT32_MAX ? x : x + 1, y == INT32_MAX ? y : y + 1, colour);
    if (inner_ != nullptr) inner_->SetPixel(x, y, colour);
  }
  void FillModules(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) override {
    CountModules(colour, [&](auto&& visit) { ForEachModuleRectangle(pattern, lattice, visit); });
    if (inner_ != nullptr) inner_->FillModules(pattern, lattice, colour);
  }
  void FillModuleRuns(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) override {
    CountModules(colour, [&](auto&& visit) { ForEachModuleRun(pattern, lattice, visit); });
    if (inner_ != nullptr) inner_->FillModuleRuns(pattern, lattice, colour);
  }

  bool DrewModules() const { return count_ > 0; }

 private:
  // The polygon of `shape` at each origin counts by its bounding box.
  void CountPolygons(std::span<const Point> shape, std::span<const Point> origins, uint32_t fillColour,
                     uint32_t outlineColour) {
    if (shape.empty()) return;
    const PointBounds b = BoundsOf(shape);
    for (const Point& o : origins)
      Count(b.Left + o.X, b.Top + o.Y, b.Right + o.X, b.Bottom + o.Y, fillColour == bar_ ? fillColour : outlineColour);
  }
  void Count(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
    const bool inside = left < right && top < bottom && right > 0 && bottom > 0 && left < width_ && top < height_;
    if (colour == bar_ && inside) ++count_;
  }
  // The modules in the bar colour, one rectangle each as forEach gives them, until one is counted;
  // the inner surface fills them its own way.
  template <typename ForEach>
  void CountModules(uint32_t colour, ForEach forEach) {
    if (colour != bar_ || count_ != 0) return;
    forEach([&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
      Count(left, top, right, bottom, colour);
      return count_ == 0;
    });
  }

  const Device& screen_;
  int32_t width_, height_;
  uint32_t bar_;
  DrawSurface* inner_;
  int64_t count_ = 0;
};

Status DrawnStatus(Status drawn) { return drawn == kOk ? kOk : kNothingDone; }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The export drawing of `symbol` (encoded for it) on `surface`, watched by a ModuleCounter: `seen`
// tells whether a module was drawn in the bar colour, which answers the blank check without a
// drawing of its own when the bar colour differs from the back colour (else `seen` stays empty).
Status DrawCounting(SymbolControl& control, const EncodeResult& symbol, DrawSurface& surface, bool asBitmap,
                    std::optional<bool>& seen) {
  const ControlState& state = control.State();
  ModuleCounter counter(control.Screen(), state.Box.Width, state.Box.Height, state.DrawnBarColor(), &surface);
  const Status drawn = DrawnStatus(control.DrawExport(counter, symbol, asBitmap));
  if (drawn == kOk && state.DrawnBarColor() != state.DrawnBackColor()) seen = counter.DrewModules();
  return drawn;
}

// Each file is drawn straight into the rows it stores: the BMP's packed entries; the PNG's rows,
// which libpng then compresses: in black and white the 1-bit rows the BMP's are, else RGB
// scanlines, packed to the colours they hold.
ExportDrawing DrawRaster(SymbolControl& control, const EncodeResult& symbol, ImageFormat format) {
  const ControlState& state = control.State();
  const int32_t width = state.Box.Width, height = state.Box.Height;
  const int32_t horizontalDpi = control.Screen().HorizontalResolution();
  const int32_t verticalDpi = control.Screen().VerticalResolution();
  Status drawn = kOk;
  std::optional<bool> seen;
  std::vector<uint8_t> bytes;
  const int bitsPerPixel = BmpBitsPerPixel(state.DrawnBarColor(), state.DrawnBackColor());
  if (format == ImageFormat::Bmp || bitsPerPixel == 1) {
    BmpSurface surface(width, height, bitsPerPixel, horizontalDpi, verticalDpi);
    drawn = DrawCounting(control, symbol, surface, true, seen);
    bytes = format == ImageFormat::Bmp ? surface.File() : EncodePng(surface);
  } else {
    PngSurface surface(width, height, horizontalDpi, verticalDpi);
    drawn = DrawCounting(control, symbol, surface, true, seen);
    bytes = EncodePng(surface);
  }
  if (bytes.empty()) return ExportDrawing{kFailed, {}, "the image of " + BoxFitReason(BoxFit::NoPixels, width, height)};
  return ExportDrawing{drawn, std::move(bytes), {}, seen};
}

// What CopyToClipboard places, drawn as its request draws it.
ExportDrawing DrawClipboardMetafile(SymbolControl& control, const EncodeResult& symbol) {
  LocalClipboard clipboard;
  std::optional<bool> seen;
  auto draw = [&](DrawSurface& surface) { return DrawCounting(control, symbol, surface, false, seen) == kOk; };
  const DrawingBox& box = control.State().Box;
  const Status drawn = CopyToClipboard(clipboard, box.Width, box.Height, control.Screen(), draw);
  const std::vector<uint8_t>* metafile = clipboard.Data(kClipboardEnhancedMetafile);
  if (metafile == nullptr) return ExportDrawing{kFailed, {}, "no metafile was recorded"};
  return ExportDrawing{drawn, *metafile, {}, seen};
}

template <typename Recorder>
ExportDrawing DrawDocument(SymbolControl& control, const EncodeResult& symbol) {
  const DrawingBox& box = control.State().Box;
  Recorder recorder(box.Width, box.Height, control.Screen());
  std::optional<bool> seen;
  const Status drawn = DrawCounting(control, symbol, recorder, false, seen);
  return ExportDrawing{drawn, Bytes(recorder.Finish()), {}, seen};
}

// Draws the control's state as the export would, in black on white, and tells whether a module
// reached the box.
bool DrawsModules(SymbolControl& control, const ControlState& state, bool asBitmap, int32_t pixelsPerModule) {
  control.MutableState() = state;
  control.MutableState().BarColor = 0x000000;
  control.MutableState().BackColor = 0xFFFFFF;
  if (pixelsPerModule > 0) control.ScaleToPixels(pixelsPerModule, state.Box, asBitmap);
  ModuleCounter counter(control.Screen(), state.Box.Width, state.Box.Height, 0x000000);
  return control.DrawExport(counter, asBitmap) == kOk && counter.DrewModules();
}

// The settings that can blank a symbol that fits: each tried at its initial value.
struct BlankingCandidate {
  automation::MemberId Member;
  std::variant<int16_t ControlState::*, float ControlState::*> Value;
};

constexpr BlankingCandidate kBlankingCandidates[] = {
    {automation::MemberId::Orientation, &ControlState::Orientation},
    {automation::MemberId::ModuleSize, &ControlState::ModuleSize},
    {automation::MemberId::NarrowBarWidth, &ControlState::NarrowBarWidth},
    {automation::MemberId::Y2XRatio, &ControlState::Y2XRatio},
    {automation::MemberId::Ratio, &ControlState::Ratio},
};

// The symbol's size as the export drew it into the control's box (the state the drawing left),
// turned with the symbol, when it exceeds the box; nothing when it fits or no symbol was built.
std::optional<std::pair<int64_t, int64_t>> OverflowingSymbol(const SymbolControl& control, const EncodeResult& symbol,
                                                             bool asBitmap) {
  if (!symbol) return std::nullopt;
  const ControlState& state = control.State();
  const SymbolExtent extent = control.ExportExtent(symbol, state.Box, asBitmap);
  const bool turned = state.Orientation == 1 || state.Orientation == 3;
  const int64_t width = turned ? extent.Height : extent.Width, height = turned ? extent.Width : extent.Height;
  if (width > state.Box.Width || height > state.Box.Height) return std::pair(width, height);
  return std::nullopt;
}

// DrawOn once the box is set, of `symbol`, the control's last encoding for the export.
ExportDrawing DrawFormat(SymbolControl& control, const EncodeResult& symbol, ImageFormat format) {
  // Refused before anything is drawn or allocated.
  const DrawingBox& size = control.State().Box;
  const BoxFit fit = IsBitmap(format) ? FitRasterBox(size.Width, size.Height) : FitMetafileBox(size.Width, size.Height);
  if (IsBitmap(format) ? fit != BoxFit::Fits : !RecordsMetafile(fit))
    return ExportDrawing{kFailed, {}, BoxFitReason(fit, size.Width, size.Height)};
  switch (format) {
    case ImageFormat::Bmp:
    case ImageFormat::Png: return DrawRaster(control, symbol, format);
    case ImageFormat::Wmf: {
      bool drew = false;
      std::optional<bool> seen;
      auto draw = [&](DrawSurface& surface) { return DrawCounting(control, symbol, surface, false, seen) == kOk; };
      std::vector<uint8_t> bytes = RecordPlaceableMetafile(size.Width, size.Height, control.Screen(), draw, drew);
      return ExportDrawing{drew ? kOk : kNothingDone, std::move(bytes), {}, seen};
    }
    case ImageFormat::Emf: return DrawClipboardMetafile(control, symbol);
    case ImageFormat::Svg: return DrawDocument<SvgRecorder>(control, symbol);
    case ImageFormat::Eps: return DrawDocument<EpsRecorder>(control, symbol);
    case ImageFormat::Pdf: return DrawDocument<PdfRecorder>(control, symbol);
  }
  return ExportDrawing{kFailed, {}, "no such format"};
}

// The image and, from the symbol it drew, whether the symbol overflows the box.
ExportDrawing DrawInBox(SymbolControl& control, const EncodeResult& symbol, ImageFormat format) {
  ExportDrawing image = DrawFormat(control, symbol, format);
  if (image.Drawn == kOk) image.Overflow = OverflowingSymbol(control, symbol, IsBitmap(format));
  return image;
}

// DrawOn of `symbol`, the scratch's last Regenerate(EntryPoint::Export): the box is set or fitted
// around that encoding (no encoder reads the box), which is encoded again only when the pixel
// scale changes what the encoder reads.
ExportDrawing DrawEncoded(SymbolControl& scratch, EncodeResult symbol, ImageFormat format, const BoxSize& box,
                          int32_t pixelsPerModule) {
  if (pixelsPerModule > 0) {
    const SizeProperties given = SizePropertiesOf(scratch.State());
    FitBox(scratch, symbol, IsBitmap(format), pixelsPerModule);
    if (ScaleChangesEncoding(scratch.Kind())) symbol = scratch.Regenerate(EntryPoint::Export);
    ExportDrawing image = DrawInBox(scratch, symbol, format);
    RestoreSizeProperties(scratch.MutableState(), given);
    return image;
  }
  if (box) {
    static_cast<void>(scratch.SetSize(box->first, box->second));  // SetSize always succeeds
  } else {
    FitBox(scratch, symbol, IsBitmap(format));
  }
  return DrawInBox(scratch, symbol, format);
}

}  // namespace

ExportDrawing DrawOn(SymbolControl& scratch, ImageFormat format, const BoxSize& box, int32_t pixelsPerModule) {
  return DrawEncoded(scratch, scratch.Regenerate(EntryPoint::Export), format, box, pixelsPerModule);
}

std::string BlankingSetting(SymbolControl& control, ImageFormat format, const ExportDrawing& image, int32_t pixelsPerModule) {
  if (image.ModulesSeen == true) return {};
  const ControlState drawn = control.State();
  const bool asBitmap = IsBitmap(format);
  // A drawing that could not be watched is drawn again in black on white. One that was watched
  // is judged as it was drawn: a second drawing could differ, as a size of 0 keeps the pixels the
  // first one computed.
  if (!image.ModulesSeen && DrawsModules(control, drawn, asBitmap, pixelsPerModule)) {
    control.MutableState() = drawn;
    return {};
  }
  std::string reason;
  const ControlState initial = InitialState(control.Rules());
  for (const BlankingCandidate& candidate : kBlankingCandidates) {
    const automation::MemberRow* member = automation::FindMember(control.Kind(), candidate.Member);
    if (member == nullptr) continue;
    ControlState trial = drawn;
    std::string given;
    bool differs = false;
    std::visit(
        [&](auto field) {
          std::ostringstream text;
          text << +(drawn.*field);
          given = text.str();
          differs = !(drawn.*field == initial.*field);  // NaN differs too
          trial.*field = initial.*field;
        },
        candidate.Value);
    if (!differs || !DrawsModules(control, trial, asBitmap, pixelsPerModule)) continue;
    reason = std::string(member->Name()) + " " + given + " draws no module";
    break;
  }
  control.MutableState() = drawn;
  if (!reason.empty()) return reason;
  return "at " + std::to_string(control.Screen().VerticalResolution()) + " dpi the symbol's modules are under a pixel";
}

std::string DrawingFault(SymbolControl& control, ImageFormat format, const ExportDrawing& image, const BoxSize& box,
                         int32_t pixelsPerModule) {
  if (image.Drawn == kFailed) return image.Refusal;
  if (image.Drawn != kOk) {
    // The paint path's encoder words it; its write-backs are not the drawing's to keep.
    const ControlState drawn = control.State();
    std::string reason(FailureReason(control.Regenerate(EntryPoint::Paint)));
    control.MutableState() = drawn;
    return reason;
  }
  if (std::string blank = BlankingSetting(control, format, image, pixelsPerModule); !blank.empty()) return blank;
  // A fitted box holds the symbol by its making; a box of the caller's size may crop it.
  if (!box || pixelsPerModule > 0) return {};
  const auto& size = image.Overflow;
  if (!size) return {};
  const DrawingBox& drawn = control.State().Box;
  return "the symbol of " + std::to_string(size->first) + " x " + std::to_string(size->second) +
         " pixels does not fit the box of " + std::to_string(drawn.Width) + " x " + std::to_string(drawn.Height);
}

Result<Image> Draw(const Symbol& symbol, ImageFormat format, const DrawingChoice& choice) {
  const auto [scratch, encoded] = symbol.ForExport();
  // The symbol's control goes back to the state of its encoding and off this screen on every way
  // out, an exhausted allocator's too, so that the symbol can be drawn again.
  const FixedDevice screen(choice.Dpi, choice.Dpi);
  struct Restore {
    SymbolControl& Workspace;
    ControlState Encoded;
    ~Restore() {
      Workspace.MutableState() = std::move(Encoded);
      Workspace.SetScreen(nullptr);
    }
  } restore{scratch, scratch.State()};
  scratch.SetScreen(&screen);
  ExportDrawing drawing = DrawEncoded(scratch, encoded, format, choice.Box, choice.PixelsPerModule);
  if (drawing.Drawn == kFailed) return Error{kFailed, std::move(drawing.Refusal)};
  std::string fault = DrawingFault(scratch, format, drawing, choice.Box, choice.PixelsPerModule);
  Image image{std::move(drawing.Bytes), drawing.Drawn, {}};
  if (!fault.empty()) image.Fault = Error{kNothingDone, std::move(fault)};
  return image;
}

}  // namespace tarn::library
