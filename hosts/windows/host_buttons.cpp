/*
 * Shared helpers for the host windows' export and print buttons, each returning a failure text
 * that is empty on success. PrintPage wraps a default-printer device and a one-page job around a
 * drawing callback. DrawImageData and PrintSavedWmf feed that callback pictures taken from the
 * control's ImageData property or from a WMF file the control saved. PictureOf and CallMember
 * bridge VARIANT results and the two calling styles: by DISPID on the placed control, or by name
 * on a ProgID instance. SaveBmpFromNewInstance creates a separate instance, lets the caller
 * prepare it, then saves a BMP beside the program.
 */
#include "hosts/windows/host_buttons.h"

#include "hosts/windows/host_output.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {

std::wstring ExportPath(const wchar_t* name) { return ProgramFolder() + L"\\" + name; }

LONG DeviceArgument(HDC device) { return static_cast<LONG>(reinterpret_cast<INT_PTR>(device)); }

IPicture* PictureOf(VARIANT& value) {
  IPicture* picture = nullptr;
  // Only a VT_DISPATCH or VT_UNKNOWN variant holding a non-null pointer is queried; any other
  // type, or a failed QueryInterface, leaves the result null. A non-null result is a new reference
  // the caller releases, apart from the variant's own.
  if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr) {
    value.punkVal->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture));
  }
  return picture;
}

HRESULT CallMember(DispatchClient& control, bool byName, DISPID member, const wchar_t* name,
                   std::initializer_list<VARIANT> arguments) {
  return byName ? control.CallByName(name, arguments) : control.Call(member, arguments);
}

std::wstring PrintPage(const wchar_t* jobName, const std::function<std::wstring(HDC)>& draw) {
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    // The inner scope makes PrintJob's destructor end the page and document before DeleteDC runs
    // below, so the job is never ended on a deleted device.
    PrintJob job(printer, jobName);
    // draw runs only when both StartDocW and StartPage succeeded; its returned text becomes the
    // failure.
    failure = job.Started() ? draw(printer) : L"The printer refused the job.";
  }
  DeleteDC(printer);
  return failure;
}

std::wstring DrawImageData(DispatchClient& control, DISPID imageData, HDC device, int x, int y) {
  VARIANT value;
  VariantInit(&value);
  std::wstring failure;
  // On a failed Get, the control's own last failure text is reported.
  if (FAILED(control.Get(imageData, &value))) {
    failure = control.LastFailure();
  } else if (IPicture* picture = PictureOf(value); picture == nullptr) {
    failure = L"ImageData gave no picture.";
  } else {
    if (HRESULT hr = DrawPicture(device, picture, x, y); FAILED(hr)) failure = DescribeFailure(L"Drawing", hr);
    // This releases PictureOf's reference; VariantClear below drops the variant's own.
    picture->Release();
  }
  VariantClear(&value);
  return failure;
}

std::wstring PrintSavedWmf(DispatchClient& control, DISPID saveAsWmf, HWND pictureBox, const wchar_t* jobName,
                           int x, int y) {
  const std::wstring path = ExportPath(L"TarnDemo.wmf");
  // The control writes the file first, and the picture loaded back from it is what both the box
  // and the printer get.
  if (FAILED(control.Call(saveAsWmf, {ArgText(Bstr(path))}))) return control.LastFailure();
  IPicture* picture = nullptr;
  if (HRESULT hr = LoadPictureFile(path, &picture); FAILED(hr)) return DescribeFailure(L"Loading " + path, hr);
  // SetPicture queries its own IPicture reference, so the box keeps showing the picture after the
  // Release below.
  SetPicture(pictureBox, picture);
  // The lambda holds the raw pointer, which stays valid because the Release comes only after
  // PrintPage has returned.
  const std::wstring failure = PrintPage(jobName, [picture, x, y](HDC printer) -> std::wstring {
    const HRESULT hr = DrawPicture(printer, picture, x, y);
    return FAILED(hr) ? DescribeFailure(L"Drawing the picture", hr) : L"";
  });
  picture->Release();
  return failure;
}

std::wstring SaveBmpFromNewInstance(const wchar_t* progId, const std::function<std::wstring(DispatchClient&)>& prepare) {
  IDispatch* object = nullptr;
  if (HRESULT hr = CreateByProgId(progId, &object); FAILED(hr)) {
    return DescribeFailure(std::wstring(L"Creating \"") + progId + L"\"", hr);
  }
  DispatchClient instance(object);
  object->Release();
  // A non-empty text from prepare stops before anything is saved.
  if (std::wstring failure = prepare(instance); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.bmp"));
  // SaveAsBMP is called by name, so the instance is bound late.
  return FAILED(instance.CallByName(L"SaveAsBMP", {ArgText(path)})) ? instance.LastFailure() : L"";
}

}  // namespace tarn::hosts
