#pragma once
// The system's clipboard behind the controls' Clipboard: CopyToClipboard's enhanced metafile
// becomes a metafile handle the clipboard owns.
#include <windows.h>

#include "render/image_export.h"

namespace tarn::automation::com {

class SystemClipboard final : public Clipboard {
 public:
  // The window that owns the clipboard while it is open; null is the calling task.
  void SetOwner(HWND owner) { owner_ = owner; }

  bool Open() override { return OpenClipboard(owner_) != FALSE; }
  void Empty() override { EmptyClipboard(); }
  void SetData(uint32_t format, std::vector<uint8_t> data) override;
  void Close() override { CloseClipboard(); }

 private:
  HWND owner_ = nullptr;
};

}  // namespace tarn::automation::com
