#include "render/symbol_control.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "core/code_page.h"
#include "render/image_export.h"

namespace tarn {
namespace {

// |a - b| for the paint bounds, kept within 32 bits for absurd rectangles.
int32_t Distance(int32_t a, int32_t b) {
  const int64_t distance = std::llabs(static_cast<int64_t>(a) - b);
  return static_cast<int32_t>(std::min<int64_t>(distance, std::numeric_limits<int32_t>::max()));
}

// A file name as the exports use it: converted like Data; a null name is the empty name, which
// no file system accepts.
// The caller's file name. Windows takes the UTF-16 name as it is: converting it to the ANSI code
// page first would turn characters outside the page into "?" and write another file. Elsewhere
// file names are bytes of the code page, as messages are.
std::filesystem::path FilePath(TextArg fileName) {
  if (!fileName) return {};
#ifdef _WIN32
  return std::filesystem::path(std::wstring(fileName->begin(), fileName->end()));
#else
  return std::filesystem::path(ToAnsi(*fileName));
#endif
}

}  // namespace

SymbolControl::SymbolControl(const ControlRules& rules, HostSite* site, const Device* screen)
    : Control(rules, site, screen), localClipboard_(std::make_unique<LocalClipboard>()) {}

SymbolControl::~SymbolControl() = default;

EncodeResult SymbolControl::Regenerate(EntryPoint entry) {
  EncodeResult result = Encode(entry);
  ++encodings_;
  ControlState& state = MutableState();
  if (result.WriteBacks.Mode) state.Mode = *result.WriteBacks.Mode;
  if (result.WriteBacks.Columns) state.Columns = *result.WriteBacks.Columns;
  if (result.Built()) lastFailure_.clear();
  else lastFailure_ = FailureReason(result);
  return result;
}

Status SymbolControl::Render(DrawSurface& target, int16_t x, int16_t y) {
  MutableState().Box.X0 = x;
  MutableState().Box.Y0 = y;
  return Draw(target, EntryPoint::Render, ResolutionRule::Render) ? kOk : kNothingDone;
}

Status SymbolControl::Paint(DrawSurface& target, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  MutableState().Box = DrawingBox{left, top, Distance(right, left), Distance(bottom, top)};
  Draw(target, EntryPoint::Paint, ResolutionRule::Paint);
  return kOk;
}

void SymbolControl::PrepareExport() {
  MutableState().Box.X0 = 0;
  MutableState().Box.Y0 = 0;
}

Status SymbolControl::DrawExport(DrawSurface& surface, bool asBitmap) {
  PrepareExport();
  return Draw(surface, EntryPoint::Export, ExportRule(asBitmap)) ? kOk : kNothingDone;
}

Status SymbolControl::DrawExport(DrawSurface& surface, const EncodeResult& symbol, bool asBitmap) {
  PrepareExport();
  return DrawEncoded(surface, symbol, ExportRule(asBitmap)) ? kOk : kNothingDone;
}

Status SymbolControl::SaveAsBMP(TextArg fileName) {
  PrepareExport();
  const ResolutionRule rule = ExportRule(true);
  auto draw = [&](DrawSurface& surface) { return Draw(surface, EntryPoint::Export, rule); };
  const ControlState& state = State();
  return SaveAsBmp(FilePath(fileName), state.Box.Width, state.Box.Height, state.DrawnBarColor(), state.DrawnBackColor(),
                   Screen(), draw);
}

Status SymbolControl::SaveAsWMF(TextArg fileName) {
  PrepareExport();
  auto draw = [&](DrawSurface& surface) { return Draw(surface, EntryPoint::Export, ExportRule(false)); };
  return SaveAsWmf(FilePath(fileName), State().Box.Width, State().Box.Height, Screen(), draw, exportDevices_);
}

Status SymbolControl::CopyToClipboard() {
  PrepareExport();
  auto draw = [&](DrawSurface& surface) { return Draw(surface, EntryPoint::Export, ExportRule(false)); };
  Clipboard& clipboard = clipboard_ != nullptr ? *clipboard_ : *localClipboard_;
  return tarn::CopyToClipboard(clipboard, State().Box.Width, State().Box.Height, Screen(), draw);
}

Status SymbolControl::GetImageData(std::shared_ptr<Picture>* picture) {
  if (picture == nullptr) return kInvalidPointer;
  PrepareExport();
  auto draw = [&](DrawSurface& surface) { return Draw(surface, EntryPoint::Export, ExportRule(false)); };
  std::unique_ptr<Picture> made;
  const Status status = MakeImageData(State().Box.Width, State().Box.Height, Screen(), draw, made);
  *picture = std::move(made);
  return status;
}

}  // namespace tarn
