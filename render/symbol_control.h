#pragma once
// A control that draws: the control core plus the paint, Render and export members shared by
// the four controls. Each symbology supplies its draw routine; the exports are the same for all.
#include <cstdint>
#include <memory>

#include "core/control.h"
#include "render/draw_surface.h"

namespace tarn {

class Picture;
class Clipboard;

// The resolution rule a drawing runs with. Render uses the target's own resolution; the paint
// path (host paints and, for most controls, every export) uses the screen's, scaled for
// high-resolution targets.
enum class ResolutionRule { Render, Paint };

class SymbolControl : public Control {
 public:
  SymbolControl(ControlKind kind, HostSite* site, const Device* screen);
  ~SymbolControl() override;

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

  // The clipboard CopyToClipboard uses (not owned); null means a clipboard of the control's own,
  // which is what a build without a system clipboard has.
  void SetClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }

 protected:
  // The symbology's draw routine: encodes for entry, draws background, symbol and border into
  // the DrawingBox on surface with the given rule. Returns false when no symbol fits.
  virtual bool Draw(DrawSurface& surface, EntryPoint entry, ResolutionRule rule) = 0;
  // The rule SaveAsBMP draws with; the Hexmark control uses its Render rule there.
  virtual ResolutionRule BitmapExportRule() const { return ResolutionRule::Paint; }

 private:
  // Every export draws the whole box with its origin at (0, 0); the size stays.
  void PrepareExport();

  Clipboard* clipboard_ = nullptr;
  std::unique_ptr<Clipboard> localClipboard_;
};

}  // namespace tarn
