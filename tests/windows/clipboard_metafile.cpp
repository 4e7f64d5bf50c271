// Writes the enhanced metafile the clipboard holds to a file, byte for byte as the metafile's
// bits: what a script client cannot reach after CopyToClipboard (differential_client.vbs). The
// clipboard is emptied after the read, so that a later copy that placed nothing is not mistaken
// for one that placed this metafile again.
// Usage: tarn_clipboard_metafile FILE.emf
//        tarn_clipboard_metafile --serve
// The first writes one file; its exit status is 0 written, 1 the clipboard holds no enhanced
// metafile, 2 the clipboard or the file could not be used. The second serves requests in the
// current folder until told to quit, which spares a script a program start per metafile: a file
// "clipboard.request" names the file to write (":quit" ends), the status goes to
// "clipboard.answer", then the request is removed. A wait for a request as long as the tests' hang
// bound ends it too, so that a script that died leaves no program behind.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hang_bound.h"

namespace {

constexpr int kWritten = 0, kNoMetafile = 1, kUnusable = 2;
constexpr char kRequest[] = "clipboard.request";
constexpr char kAnswer[] = "clipboard.answer";

// The bits of the clipboard's enhanced metafile, or the status that says why there are none.
int ReadClipboardMetafile(std::vector<BYTE>& bits) {
  if (!OpenClipboard(nullptr)) return kUnusable;
  auto* metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
  const UINT size = metafile != nullptr ? GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
  bits.resize(size);
  const bool copied = size > 0 && GetEnhMetaFileBits(metafile, size, bits.data()) == size;
  EmptyClipboard();
  CloseClipboard();
  return copied ? kWritten : kNoMetafile;
}

int SaveClipboardMetafile(const std::wstring& path) {
  std::vector<BYTE> bits;
  if (const int status = ReadClipboardMetafile(bits); status != kWritten) return status;
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return kUnusable;
  const bool written = std::fwrite(bits.data(), 1, bits.size(), file) == bits.size();
  return std::fclose(file) == 0 && written ? kWritten : kUnusable;
}

// The file name a request holds (ASCII, as the script writes it); false while there is none.
bool ReadRequest(std::wstring& name) {
  std::ifstream request(kRequest, std::ios::binary);
  if (!request) return false;
  const std::string text((std::istreambuf_iterator<char>(request)), std::istreambuf_iterator<char>());
  name.assign(text.begin(), text.end());
  return true;
}

int Serve() {
  DWORD idleSince = GetTickCount();
  for (;;) {
    std::wstring name;
    if (!ReadRequest(name)) {
      if (GetTickCount() - idleSince > tarn::wintest::HangMilliseconds()) return kUnusable;
      Sleep(1);
      continue;
    }
    if (name == L":quit") {
      DeleteFileA(kRequest);
      return kWritten;
    }
    std::ofstream(kAnswer, std::ios::binary | std::ios::trunc) << SaveClipboardMetafile(name);
    DeleteFileA(kRequest);
    idleSince = GetTickCount();
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: tarn_clipboard_metafile FILE.emf | --serve\n", stderr);
    return kUnusable;
  }
  return std::wstring(argv[1]) == L"--serve" ? Serve() : SaveClipboardMetafile(argv[1]);
}
