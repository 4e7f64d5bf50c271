#include "activex/system_clipboard.h"

namespace tarn::automation::com {

// Only enhanced metafiles are ever placed; their bytes become a handle, which passes to the
// clipboard on success and is deleted when the clipboard refuses it.
void SystemClipboard::SetData(uint32_t format, std::vector<uint8_t> data) {
  if (format != CF_ENHMETAFILE) return;
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
  if (metafile != nullptr && SetClipboardData(CF_ENHMETAFILE, metafile) == nullptr) DeleteEnhMetaFile(metafile);
}

}  // namespace tarn::automation::com
