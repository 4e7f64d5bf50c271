#pragma once
// The exports every control offers besides painting: a BMP file, a placeable Windows metafile
// file, an enhanced metafile on the clipboard and a picture object. Each runs the control's draw
// routine over the whole box (W x H, origin (0, 0)) on a surface of its own making.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/drawing_box.h"
#include "core/status.h"
#include "render/bmp_writer.h"
#include "render/draw_surface.h"
#include "render/function_ref.h"

namespace tarn {

// Draws the whole box onto the surface with the origin at (0, 0); returns whether a symbol was
// drawn (false when no symbol fits the message).
using DrawRoutine = FunctionRef<bool(DrawSurface&)>;

// Result convention of the exports: kOk when the symbol was drawn and delivered; kNothingDone when
// no symbol fits (the file or metafile of the box size is still delivered, holding what the draw
// routine drew, which is nothing); a negative status when nothing could be delivered (see each).

// The platform's own metafile device for SaveAsWmf, where a build has one: it runs the draw
// routine over the whole box (origin (0, 0)) and sets `drew` to its result. Bitmaps have no such
// device: every face draws them with the raster rules (render/raster_rules.h), so a BMP has the
// same bytes whichever platform wrote it, whatever its own edge rules for ellipses and polygons.
class ExportDevices {
 public:
  virtual ~ExportDevices() = default;
  // The metafile recorded by the device, with window extent (width, height) and origin (0, 0) set
  // first, as WmfRecorder records it (without the placeable header); empty when the device could
  // not be made.
  virtual std::vector<uint8_t> RecordMetafile(int32_t width, int32_t height, DrawRoutine draw, bool& drew) = 0;
};

// ---- BMP ----

// Draws into a width x height raster at the screen's resolutions (white where nothing is drawn)
// and writes it as a BMP file of BmpBitsPerPixel(barColor, backColor). Returns kOk, kNothingDone,
// kFailed when width or height is 0 or less or the raster is beyond the drawing budget
// (render/drawing_budget.h; checked before anything is allocated), or the status of
// WriteFileReplacing; std::bad_alloc when the raster cannot be allocated. On every failure an
// existing file of that name is left as it was.
Status SaveAsBmp(const std::filesystem::path& path, int32_t width, int32_t height, uint32_t barColor, uint32_t backColor,
                 const Device& screen, DrawRoutine draw);

// ---- Windows metafile ----

// The 22-byte placeable header (bounding box (0, 0, width, height), the screen's horizontal
// resolution as units per inch) followed by the metafile recorded from `draw` with window extent
// (width, height) and origin (0, 0). `drew` receives the draw routine's result.
std::vector<uint8_t> RecordPlaceableMetafile(int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                                             bool& drew);

// Writes RecordPlaceableMetafile to `path`. Returns kOk, kNothingDone, kFailed (nothing recorded,
// no file) when width or height is beyond the 16-bit coordinates (a box without pixels is
// recorded: RecordsMetafile), or the status of WriteFileReplacing (the old file is kept on every
// failure).
// With `devices`, the platform's metafile device records instead of WmfRecorder.
Status SaveAsWmf(const std::filesystem::path& path, int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                 ExportDevices* devices = nullptr);

// ---- Clipboard ----

inline constexpr uint32_t kClipboardEnhancedMetafile = 14;

// The system-wide clipboard as the export sees it: open, empty, set data, close.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Takes the clipboard for this caller; false when another holder keeps it.
  virtual bool Open() = 0;
  // Drops everything the clipboard holds; only between Open and Close.
  virtual void Empty() = 0;
  // Places data of `format`; the clipboard owns it from now on. Only between Open and Close.
  virtual void SetData(uint32_t format, std::vector<uint8_t> data) = 0;
  virtual void Close() = 0;
};

// A clipboard private to this process: the portable stand-in for the system's, and the test
// double. SetOpenFails(true) makes Open fail, as when another program holds the clipboard.
class LocalClipboard final : public Clipboard {
 public:
  bool Open() override;
  void Empty() override;
  void SetData(uint32_t format, std::vector<uint8_t> data) override;
  void Close() override { open_ = false; }

  void SetOpenFails(bool fails) { openFails_ = fails; }
  bool IsOpen() const { return open_; }
  // The data of `format`, or nullptr when the clipboard holds none.
  const std::vector<uint8_t>* Data(uint32_t format) const;
  // Number of formats held.
  size_t FormatCount() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t Format = 0;
    std::vector<uint8_t> Bytes;
  };
  bool open_ = false;
  bool openFails_ = false;
  std::vector<Entry> entries_;
};

// Records `draw` into an enhanced metafile (extent (width, height), origin (0, 0), reference
// device the screen) and replaces the clipboard's content by it in format 14. Returns kOk,
// kNothingDone when no symbol fits (the metafile is still placed) or when the clipboard cannot be
// opened (nothing is placed), kFailed for a side beyond the 16-bit coordinates (nothing recorded
// or placed).
Status CopyToClipboard(Clipboard& clipboard, int32_t width, int32_t height, const Device& screen, DrawRoutine draw);

// ---- Picture ----

// The picture object of ImageData: placeable metafile bytes that can draw themselves.
class Picture {
 public:
  // Loads a picture from placeable metafile bytes; nullptr when they are not a playable one (wrong
  // key or checksum, an empty or inverted bounding box, records that run past the end).
  static std::unique_ptr<Picture> Load(std::span<const uint8_t> bytes);

  // Bounding box size in drawing pixels, and the units per inch that size them in inches.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t UnitsPerInch() const { return unitsPerInch_; }
  // The placeable metafile bytes: header and metafile.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Plays the picture into `destination` on the surface; a destination of the picture's own size
  // reproduces the recorded drawing pixel for pixel. Returns false if playback stopped early.
  bool Render(DrawSurface& surface, const DrawingBox& destination) const;

 private:
  Picture(std::vector<uint8_t> bytes, int32_t width, int32_t height, int32_t unitsPerInch);

  std::vector<uint8_t> bytes_;
  int32_t width_;
  int32_t height_;
  int32_t unitsPerInch_;
};

// Records the drawing like SaveAsWmf and loads it as a picture into `picture`. Returns kOk,
// kNothingDone when no symbol fits (the picture holds the empty box), or kFailed with a null
// picture when the picture cannot be built (a box side of 0 or less or beyond 32767 pixels).
Status MakeImageData(int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                     std::unique_ptr<Picture>& picture);

}  // namespace tarn
