#pragma once
// Where the host windows send their symbols besides the control: the default printer, picture
// files, the program's folder, and a capture of the window itself.
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>
#include <winspool.h>

#include <string>

namespace tarn::hosts {

// The folder the program was started from, without a trailing backslash.
std::wstring ProgramFolder();

// A device context of the system's default printer; null with the reason when there is none.
HDC CreateDefaultPrinterDc(std::wstring& failure);

// One document of one page on a printer device: started on construction, ended (page and job)
// on destruction. Started() is false when the printer refused the job.
class PrintJob {
 public:
  PrintJob(HDC printer, const wchar_t* name);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  bool Started() const { return started_; }

 private:
  HDC printer_;
  bool started_ = false;
};

// A picture loaded from a file (a placeable WMF, BMP...); null on failure.
HRESULT LoadPictureFile(const std::wstring& path, IPicture** picture);
// Draws a picture at (x, y) at its own size, converted from HIMETRIC to the device's pixels.
HRESULT DrawPicture(HDC device, IPicture* picture, int x, int y);
// Prints a line of text with its top left at (x, y).
void PrintText(HDC device, int x, int y, const wchar_t* text);

// Writes what the window shows (frame and caption included) as a 24-bit BMP file.
bool CaptureWindowToBmp(HWND window, const std::wstring& path);

}  // namespace tarn::hosts
