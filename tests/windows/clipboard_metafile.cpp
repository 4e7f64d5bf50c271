// Writes the enhanced metafile the clipboard holds to a file, byte for byte as the metafile's
// bits: what a script client cannot reach after CopyToClipboard. Run by differential_client.vbs.
// The clipboard is emptied after the read, so that a later copy that placed nothing is not
// mistaken for one that placed this metafile again.
// Usage: tarn_clipboard_metafile FILE.emf
// Exit status: 0 written, 1 the clipboard holds no enhanced metafile, 2 the clipboard or the
// file could not be used.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// The bits of the clipboard's enhanced metafile; false when it holds none (or cannot be opened).
bool ClipboardMetafile(std::vector<BYTE>& bits, bool& opened) {
  opened = OpenClipboard(nullptr) != FALSE;
  if (!opened) return false;
  auto* metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
  const UINT size = metafile != nullptr ? GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
  bits.resize(size);
  const bool copied = size > 0 && GetEnhMetaFileBits(metafile, size, bits.data()) == size;
  EmptyClipboard();
  CloseClipboard();
  return copied;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: tarn_clipboard_metafile FILE.emf\n", stderr);
    return 2;
  }
  std::vector<BYTE> bits;
  bool opened = false;
  if (!ClipboardMetafile(bits, opened)) return opened ? 1 : 2;
  FILE* file = _wfopen(argv[1], L"wb");
  if (file == nullptr) return 2;
  const bool written = std::fwrite(bits.data(), 1, bits.size(), file) == bits.size();
  return std::fclose(file) == 0 && written ? 0 : 2;
}
