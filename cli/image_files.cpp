/*
 * Maps format names and file extensions to image formats and draws a configured symbol control
 * into the bytes of one format. DrawImage first sizes the control's box, either as given or fitted
 * to the symbol, and refuses boxes the format cannot hold. It then dispatches by format: BMP and
 * PNG render into a RasterSurface and are encoded, and WMF is recorded as a placeable metafile.
 * EMF is read back from a local clipboard the control copies to, and SVG and EPS go through a
 * recorder. WriteOutput then sends the resulting bytes to a file or to standard output.
 */
#include "cli/image_files.h"

#include <array>
#include <cstdio>

#include "cli/symbologies.h"
#include "render/drawing_budget.h"
#include "render/eps_writer.h"
#include "render/file_output.h"
#include "render/image_export.h"
#include "render/png_writer.h"
#include "render/raster_surface.h"
#include "render/svg_writer.h"

namespace tarn::cli {
namespace {

// A format's lower-case name, as matched against extensions and --format and listed by
// FormatNames.
struct NamedFormat {
  std::string_view Name;
  ImageFormat Format;
};

// FormatNames lists the formats in this order, and FormatNamed returns the first row that matches.
constexpr std::array kFormats = {
    NamedFormat{"bmp", ImageFormat::Bmp}, NamedFormat{"wmf", ImageFormat::Wmf}, NamedFormat{"emf", ImageFormat::Emf},
    NamedFormat{"png", ImageFormat::Png}, NamedFormat{"svg", ImageFormat::Svg}, NamedFormat{"eps", ImageFormat::Eps},
};

// Folds only ASCII A-Z, so "PNG" equals "png", while other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The raster formats draw by SaveAsBMP's rule; the vector formats by the metafile exports'.
bool IsBitmap(ImageFormat format) { return format == ImageFormat::Bmp || format == ImageFormat::Png; }

// Any drawing status other than kOk becomes kNothingDone, so the encoded bytes are still returned
// while the status says nothing was drawn.
Status DrawnStatus(Status drawn) { return drawn == kOk ? kOk : kNothingDone; }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The bitmap takes the box's size and the screen's resolutions, and BMP's bit depth is chosen from
// the bar and back colours. Empty encoder output is reported as a box without pixels.
Image DrawRaster(SymbolControl& control, ImageFormat format) {
  const ControlState& state = control.State();
  const int32_t width = state.Box.Width, height = state.Box.Height;
  RasterSurface raster(width, height, control.Screen().HorizontalResolution(), control.Screen().VerticalResolution());
  const Status drawn = DrawnStatus(control.DrawExport(raster, true));
  std::vector<uint8_t> bytes = format == ImageFormat::Bmp
                                   ? EncodeBmp(raster, BmpBitsPerPixel(state.BarColor, state.BackColor))
                                   : EncodePng(raster);
  if (bytes.empty()) return Image{kFailed, {}, "the image of " + BoxFitReason(BoxFit::NoPixels, width, height)};
  return Image{drawn, std::move(bytes), {}};
}

// The control holds the stack clipboard only for the copy and is detached before returning. Its
// enhanced metafile is then read back, and a missing one is a failure.
Image DrawClipboardMetafile(SymbolControl& control) {
  LocalClipboard clipboard;
  control.SetClipboard(&clipboard);
  const Status drawn = control.CopyToClipboard();
  control.SetClipboard(nullptr);
  const std::vector<uint8_t>* metafile = clipboard.Data(kClipboardEnhancedMetafile);
  if (metafile == nullptr) return Image{kFailed, {}, "no metafile was recorded"};
  return Image{drawn, *metafile, {}};
}

// The recorder is built from the box size and the screen, receives the export drawing, and the
// text from Finish becomes the image's bytes.
template <typename Recorder>
Image DrawDocument(SymbolControl& control) {
  const DrawingBox& box = control.State().Box;
  Recorder recorder(box.Width, box.Height, control.Screen());
  const Status drawn = DrawnStatus(control.DrawExport(recorder, false));
  return Image{drawn, Bytes(recorder.Finish()), {}};
}

}  // namespace

std::optional<ImageFormat> FormatNamed(std::string_view name) {
  for (const NamedFormat& entry : kFormats)
    if (EqualsIgnoringCase(entry.Name, name)) return entry.Format;
  return std::nullopt;
}

// Only the text after the last dot counts, and only if no '/' follows it. "a.b.SVG" is SVG, while
// "dir.png/file" and a name without a dot give nullopt.
std::optional<ImageFormat> FormatOfPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  return FormatNamed(path.substr(dot + 1));
}

std::string FormatNames() {
  std::string names;
  for (const NamedFormat& entry : kFormats) {
    if (!names.empty()) names += ", ";
    names += entry.Name;
  }
  return names;
}

// A given box is applied as is; otherwise the box is fitted to the symbol, with the raster flag
// passed.
Image DrawImage(SymbolControl& control, ImageFormat format, const BoxSize& box) {
  if (box) {
    static_cast<void>(control.SetSize(box->first, box->second));  // SetSize always succeeds
  } else {
    FitBoxToSymbol(control, IsBitmap(format));
  }
  // Refused before anything is drawn or allocated.
  const DrawingBox& size = control.State().Box;
  // BMP and PNG are checked by the raster rule, and every other format by the metafile rule.
  const BoxFit fit = IsBitmap(format) ? FitRasterBox(size.Width, size.Height) : FitMetafileBox(size.Width, size.Height);
  // A metafile of a box without pixels still records its extent, as the controls' exports do.
  if (fit != BoxFit::Fits && (IsBitmap(format) || fit != BoxFit::NoPixels))
    return Image{kFailed, {}, BoxFitReason(fit, size.Width, size.Height)};
  switch (format) {
    case ImageFormat::Bmp:
    case ImageFormat::Png: return DrawRaster(control, format);
    case ImageFormat::Wmf: {
      // drew is passed by reference to RecordPlaceableMetafile, and its value afterwards chooses
      // between kOk and kNothingDone.
      bool drew = false;
      auto draw = [&](DrawSurface& surface) { return control.DrawExport(surface, false) == kOk; };
      std::vector<uint8_t> bytes = RecordPlaceableMetafile(size.Width, size.Height, control.Screen(), draw, drew);
      return Image{drew ? kOk : kNothingDone, std::move(bytes), {}};
    }
    case ImageFormat::Emf: return DrawClipboardMetafile(control);
    case ImageFormat::Svg: return DrawDocument<SvgRecorder>(control);
    case ImageFormat::Eps: return DrawDocument<EpsRecorder>(control);
  }
  // Reached only for an ImageFormat value outside the cases above.
  return Image{kFailed, {}, "no such format"};
}

// "-" writes straight to stdout and flushes, and a short write or a failed flush gives
// kWriteFault. Any other path is replaced as a whole file.
Status WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  if (path != "-") return WriteFileReplacing(path, {bytes});
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? kOk : kWriteFault;
}

}  // namespace tarn::cli
