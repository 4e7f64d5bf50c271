#pragma once
// A control that draws: the control core plus the paint, Render and export members shared by
// the four controls. Each symbology supplies its draw routine; the exports are the same for all.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/control.h"
#include "core/encode_result.h"
#include "render/draw_surface.h"

namespace tarn {

class Picture;
class Clipboard;
class ExportDevices;

// The size in pixels of a symbol as a drawing would place it, along the symbol's own axes
// (Orientation 0), and the pixels of one module along its rows (the unit of a quiet zone).
struct SymbolExtent {
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t ModulePixels = 0;
};

class SymbolControl : public Control {
 public:
  SymbolControl(const ControlRules& rules, HostSite* site, const Device* screen);
  ~SymbolControl() override;

  // The regenerate step every request runs: encodes the current message for one entry point and
  // stores the encoder's property write-backs. The result views the encoder's storage and stays
  // valid until the next Regenerate.
  EncodeResult Regenerate(EntryPoint entry);
  // Why the last Regenerate built no symbol, in the encoder's words; empty after a symbol. Hosts
  // hear it with the status 1 of a failed request.
  std::string_view LastFailure() const { return lastFailure_; }
  // How many times this control has encoded: a result a caller kept is still the encoder's
  // storage while the count is what it was when the result was made.
  uint64_t Encodings() const { return encodings_; }

  // The extent of the symbol of `symbol` (the last Regenerate) as the exports draw it into a box
  // of box's size on the control's screen, with the rule of SaveAsBMP (asBitmap) or of the
  // metafile exports. Changes no state.
  virtual SymbolExtent ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool asBitmap) const = 0;

  // Writes the size properties (and the module pixels they keep) so that an export into a box of
  // box's size, by the rule of SaveAsBMP (asBitmap) or of the metafile exports, draws `pixels` a
  // module: a narrow bar of PDF417 and the linear symbols, the distance of Hexmark's hexagon
  // centres. The symbol keeps its proportions. Each control knows its own geometry.
  virtual void ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) = 0;

  // Draws the symbol into target with the DrawingBox origin at (x, y) and its size kept.
  // kOk after drawing; kNothingDone when no symbol fits (nothing drawn).
  // Virtual: controls differ in units switching and in what a failed encoding draws.
  virtual Status Render(DrawSurface& target, int16_t x, int16_t y);
  // A host paint into the bounds rectangle, which becomes the DrawingBox. Always kOk.
  virtual Status Paint(DrawSurface& target, int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The exports draw the whole DrawingBox with its origin moved to (0, 0). A file is written
  // beside its target and renamed into place, so a failed save never loses the old file.
  // kOk when written, kNothingDone when written without a symbol, a negative status when the
  // file could not be written.
  Status SaveAsBMP(TextArg fileName);
  Status SaveAsWMF(TextArg fileName);
  // Places an enhanced metafile on the clipboard; kNothingDone when it cannot be opened.
  Status CopyToClipboard();
  // The picture object of ImageData (placeable metafile bytes that render themselves), or null
  // with a failure status.
  Status GetImageData(std::shared_ptr<Picture>* picture);

  // Draws what the exports draw (the whole DrawingBox with its origin moved to (0, 0)) onto a
  // surface of the caller's, with the rule of SaveAsBMP (asBitmap) or of the metafile exports:
  // for further image formats. kOk, or kNothingDone when no symbol fits.
  Status DrawExport(DrawSurface& surface, bool asBitmap);
  // The same drawing of a symbol already encoded for it: `symbol` is the result of the last
  // Regenerate(EntryPoint::Export), with nothing the encoder reads changed since. For a caller
  // that measures a symbol and then draws it, encoding it once.
  Status DrawExport(DrawSurface& surface, const EncodeResult& symbol, bool asBitmap);

  // The clipboard CopyToClipboard uses (not owned); null means a clipboard of the control's own,
  // which is what a build without a system clipboard has.
  void SetClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }
  // The platform's metafile device SaveAsWMF records on (not owned); null means the portable
  // recorder. SaveAsBMP always draws with the portable raster rules.
  void SetExportDevices(ExportDevices* devices) { exportDevices_ = devices; }

 protected:
  // The symbology's encoder run over the current state: the options it reads, the result with
  // its write-backs (which Regenerate stores).
  virtual EncodeResult Encode(EntryPoint entry) = 0;
  // The symbology's draw routine: draws background, symbol and border of `symbol` (the last
  // Regenerate's result) into the DrawingBox on surface with the given rule. Returns false when no
  // symbol fits.
  virtual bool DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) = 0;
  // Regenerates for entry, then draws: what every control request does.
  bool Draw(DrawSurface& surface, EntryPoint entry, ResolutionRule rule) {
    return DrawEncoded(surface, Regenerate(entry), rule);
  }
  // The resolution rule of an export drawing.
  ResolutionRule ExportRule(bool asBitmap) const {
    return asBitmap ? Rules().BitmapExportRule : ResolutionRule::Paint;
  }

 private:
  // Every export draws the whole box with its origin at (0, 0); the size stays.
  void PrepareExport();

  std::string lastFailure_;
  uint64_t encodings_ = 0;
  Clipboard* clipboard_ = nullptr;
  std::unique_ptr<Clipboard> localClipboard_;
  ExportDevices* exportDevices_ = nullptr;
};

}  // namespace tarn
