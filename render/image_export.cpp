/*
 * Implements the exports declared in the header. Each one builds its own recording surface, runs
 * the caller's draw routine on it once, and only then delivers the bytes, so the target file or
 * clipboard is not touched until the drawing is complete. BMP and WMF files go through
 * WriteFileReplacing, and the clipboard goes through the Clipboard interface. ImageData goes
 * through Picture::Load, which replays the recorded metafile onto a DiscardingSurface to reject
 * unplayable bytes before any Picture is made. A delivery failure is returned in preference to the
 * draw routine's result, which DrawnStatus maps to kOk or kNothingDone.
 */
#include "render/image_export.h"

#include <algorithm>
#include <new>
#include <optional>

#include "files/file_output.h"
#include "render/drawing_budget.h"
#include "render/emf_recorder.h"
#include "render/metafile_player.h"
#include "render/wmf_recorder.h"

namespace tarn {
namespace {

// A false draw result means no symbol fit, while the export itself still succeeded; that is why it
// maps to kNothingDone rather than to a negative status.
Status DrawnStatus(bool drew) { return drew ? kOk : kNothingDone; }

}  // namespace

Status SaveAsBmp(const std::filesystem::path& path, int32_t width, int32_t height, uint32_t barColor, uint32_t backColor,
                 const Device& screen, DrawRoutine draw) {
  const int bitsPerPixel = BmpBitsPerPixel(barColor, backColor);
  // Both checks run before BmpSurface is constructed, so a non-positive or over-budget box is
  // refused without allocating the raster and without touching the file.
  if (FitRasterBox(width, height) != BoxFit::Fits || !BmpImageSize(width, height, bitsPerPixel)) return kFailed;
  BmpSurface surface(width, height, bitsPerPixel, screen.HorizontalResolution(), screen.VerticalResolution());
  const bool drew = draw(surface);
  // The file is written even when the routine drew nothing, so an empty box of the requested size
  // is still delivered.
  const Status written = WriteFileReplacing(path, {surface.File()});
  return written != kOk ? written : DrawnStatus(drew);
}

std::vector<uint8_t> RecordPlaceableMetafile(int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                                             bool& drew) {
  // Only the horizontal resolution goes into the header as units per inch; the vertical resolution
  // is not recorded in it.
  const auto header = MakePlaceableHeader(width, height, screen.HorizontalResolution());
  WmfRecorder recorder(width, height, screen);
  drew = draw(recorder);
  const std::vector<uint8_t> metafile = recorder.Finish();
  // The buffer is sized once and filled by two copies: the header at offset 0 and the metafile
  // right after it. For example, a 22-byte header and a 1000-byte metafile give 1022 bytes, with
  // the metafile starting at byte 22.
  std::vector<uint8_t> bytes(header.size() + metafile.size());
  std::copy(header.begin(), header.end(), bytes.begin());
  std::copy(metafile.begin(), metafile.end(), bytes.begin() + static_cast<ptrdiff_t>(header.size()));
  return bytes;
}

Status SaveAsWmf(const std::filesystem::path& path, int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                 ExportDevices* devices) {
  // Refused before the old file is touched.
  if (!RecordsMetafile(FitMetafileBox(width, height))) return kFailed;
  bool drew = false;
  // With a platform device, the header and the device's metafile are passed to WriteFileReplacing
  // as two pieces, so no concatenated copy is made.
  if (devices != nullptr) {
    const std::vector<uint8_t> metafile = devices->RecordMetafile(width, height, draw, drew);
    // An empty metafile means the device could not be made; kFailed is returned before
    // WriteFileReplacing is called, so the old file is kept.
    if (metafile.empty()) return kFailed;
    const auto header = MakePlaceableHeader(width, height, screen.HorizontalResolution());
    const Status written =
        WriteFileReplacing(path, {std::span<const uint8_t>(header.data(), header.size()), metafile});
    return written != kOk ? written : DrawnStatus(drew);
  }
  const std::vector<uint8_t> bytes = RecordPlaceableMetafile(width, height, screen, draw, drew);
  const Status written = WriteFileReplacing(path, {bytes});
  return written != kOk ? written : DrawnStatus(drew);
}

bool LocalClipboard::Open() {
  // A second Open without Close fails in the same way as a clipboard held elsewhere, so there is
  // only ever one holder at a time.
  if (openFails_ || open_) return false;
  open_ = true;
  return true;
}

void LocalClipboard::Empty() { entries_.clear(); }

void LocalClipboard::SetData(uint32_t format, std::vector<uint8_t> data) {
  // Setting a format twice replaces its earlier data, so each format appears at most once and
  // FormatCount counts distinct formats.
  std::erase_if(entries_, [format](const Entry& entry) { return entry.Format == format; });
  entries_.push_back(Entry{format, std::move(data)});
}

const std::vector<uint8_t>* LocalClipboard::Data(uint32_t format) const {
  for (const Entry& entry : entries_) {
    if (entry.Format == format) return &entry.Bytes;
  }
  return nullptr;
}

Status CopyToClipboard(Clipboard& clipboard, int32_t width, int32_t height, const Device& screen, DrawRoutine draw) {
  if (!RecordsMetafile(FitMetafileBox(width, height))) return kFailed;
  EmfRecorder recorder(width, height, screen);
  const bool drew = draw(recorder);
  std::vector<uint8_t> metafile = recorder.Finish();
  // Recording finishes before Open, so the clipboard is held only for Empty, SetData and Close. If
  // Open fails, the recording is dropped and nothing is placed.
  if (!clipboard.Open()) return kNothingDone;
  clipboard.Empty();
  clipboard.SetData(kClipboardEnhancedMetafile, std::move(metafile));
  clipboard.Close();
  return DrawnStatus(drew);
}

namespace {

// Accepts every operation and draws nothing: lets a picture check its records before it is handed out.
class DiscardingSurface final : public DrawSurface {
 public:
  int32_t HorizontalResolution() const override { return 0; }
  int32_t VerticalResolution() const override { return 0; }
  void FillRectangle(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void FillEllipse(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
  void FillPolygon(std::span<const Point>, uint32_t, uint32_t) override {}
  void SetPixel(int32_t, int32_t, uint32_t) override {}
};

}  // namespace

Picture::Picture(std::vector<uint8_t> bytes, int32_t width, int32_t height, int32_t unitsPerInch)
    : bytes_(std::move(bytes)), width_(width), height_(height), unitsPerInch_(unitsPerInch) {}

std::unique_ptr<Picture> Picture::Load(std::span<const uint8_t> bytes) {
  const std::optional<PlaceableHeader> header = ReadPlaceableHeader(bytes);
  // An empty or inverted bounding box is rejected before playback; the box used is then the
  // header's size with its origin moved to (0, 0).
  if (!header || header->Right <= header->Left || header->Bottom <= header->Top) return nullptr;
  DiscardingSurface discard;
  const DrawingBox box{0, 0, header->Right - header->Left, header->Bottom - header->Top};
  // This is a dry run: PlayMetafile returns true only on an EOF record, so any Picture returned
  // from here has already played through once without a short or overrunning record.
  if (!PlayMetafile(bytes, discard, box)) return nullptr;
  // The bytes are copied into the picture, so it does not depend on the caller's buffer outliving
  // it.
  return std::unique_ptr<Picture>(
      new Picture(std::vector<uint8_t>(bytes.begin(), bytes.end()), box.Width, box.Height, header->UnitsPerInch));
}

bool Picture::Render(DrawSurface& surface, const DrawingBox& destination) const {
  return PlayMetafile(bytes_, surface, destination);
}

Status MakeImageData(int32_t width, int32_t height, const Device& screen, DrawRoutine draw,
                     std::unique_ptr<Picture>& picture) {
  // The picture is cleared first, so every kFailed return below leaves it null.
  picture.reset();
  // This check is stricter than SaveAsWmf's RecordsMetafile: it needs BoxFit::Fits, so a box
  // without pixels is refused here.
  if (FitMetafileBox(width, height) != BoxFit::Fits) return kFailed;
  bool drew = false;
  const std::vector<uint8_t> bytes = RecordPlaceableMetafile(width, height, screen, draw, drew);
  picture = Picture::Load(bytes);
  if (!picture) return kFailed;
  return DrawnStatus(drew);
}

}  // namespace tarn
