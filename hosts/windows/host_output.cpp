/*
 * Output helpers for the host windows: locating the program folder, opening the default printer,
 * running a one-page print job, loading picture files and drawing them at device resolution, and
 * capturing a window to a 24-bit BMP. PrintJob records whether both its document and first page
 * started, so that its destructor ends only a job that began. LoadPictureFile copies a whole file
 * into an HGLOBAL stream for OleLoadPicture. DrawPicture converts the picture's HIMETRIC size into
 * device pixels before rendering.
 */
#include "hosts/windows/host_output.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace tarn::hosts {
namespace {

// HIMETRIC units are hundredths of a millimetre, so 2540 of them make one inch.
constexpr double kHimetricPerInch = 2540.0;

}  // namespace

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // GetModuleFileNameW returns the number of characters copied, and the resize trims the unused
  // tail of the buffer.
  path.resize(length);
  // Cutting at the last slash or backslash drops both the file name and the separator, for example
  // C:\Tools\host.exe becomes C:\Tools.
  return path.substr(0, path.find_last_of(L"\\/"));
}

HDC CreateDefaultPrinterDc(std::wstring& failure) {
  DWORD length = 0;
  // The call with a null buffer only reports the needed length, in characters including the
  // terminating null.
  GetDefaultPrinterW(nullptr, &length);
  std::wstring name(length, L'\0');
  if (length == 0 || !GetDefaultPrinterW(name.data(), &length)) {
    failure = L"There is no default printer.";
    return nullptr;
  }
  // The length counts the terminator, and dropping it keeps the name clean when it is joined into
  // the failure text.
  name.resize(length - 1);
  HDC printer = CreateDCW(nullptr, name.c_str(), nullptr, nullptr);
  if (printer == nullptr) failure = L"The default printer \"" + name + L"\" cannot be opened.";
  return printer;
}

PrintJob::PrintJob(HDC printer, const wchar_t* name) : printer_(printer) {
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = name;
  // Because of the &&, StartPage is attempted only after StartDocW succeeded.
  started_ = StartDocW(printer_, &document) > 0 && StartPage(printer_) > 0;
}

PrintJob::~PrintJob() {
  if (!started_) return;
  EndPage(printer_);
  EndDoc(printer_);
}

HRESULT LoadPictureFile(const std::wstring& path, IPicture** picture) {
  std::ifstream in(path.c_str(), std::ios::binary);
  // Any failure to open the file is reported as file not found.
  if (!in) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return E_OUTOFMEMORY;
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream owns the memory and frees it on its last Release; the memory is freed by
  // hand only when the stream could not be made.
  HRESULT hr = CreateStreamOnHGlobal(memory, TRUE, &stream);
  if (FAILED(hr)) {
    GlobalFree(memory);
    return hr;
  }
  hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(picture));
  stream->Release();
  return hr;
}

HRESULT DrawPicture(HDC device, IPicture* picture, int x, int y) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  // The 0.5 rounds to the nearest pixel: 2540 HIMETRIC at 96 dpi gives 2540 * 96 / 2540 + 0.5 =
  // 96.5, which becomes 96.
  const auto pixels = [](LONG himetric, int dpi) {
    return static_cast<LONG>(himetric * dpi / kHimetricPerInch + 0.5);
  };
  // The source starts at y = height with a negative extent, so the picture's bottom-up HIMETRIC
  // space maps onto the top-down device rows.
  return picture->Render(device, x, y, pixels(width, GetDeviceCaps(device, LOGPIXELSX)),
                         pixels(height, GetDeviceCaps(device, LOGPIXELSY)), 0, height, width, -height, nullptr);
}

void PrintText(HDC device, int x, int y, const wchar_t* text) {
  SetTextAlign(device, TA_LEFT | TA_TOP);
  TextOutW(device, x, y, text, lstrlenW(text));
}

bool CaptureWindowToBmp(HWND window, const std::wstring& path) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as the file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  // A DIB section exposes its bits directly, so they can be written to the file without a copy
  // through GetDIBits.
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    DeleteDC(memory);
    ReleaseDC(window, source);
    return false;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The flush ensures that BitBlt has finished writing into the bits before they are read.
  GdiFlush();
  // Each row is padded to a multiple of four bytes: a width of 101 pixels needs 303 bytes, which
  // rounds up to 304.
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  // The pixel data follows the two headers directly, because a 24-bit image has no colour table.
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageBytes;
  info.bmiHeader.biSizeImage = imageBytes;
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageBytes);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  // The result reflects only whether the file writes succeeded.
  return out.good();
}

}  // namespace tarn::hosts
