#pragma once
// What the C++ client tests share: reference counting, creating the controls and naming the one
// under test, late-bound calls, the portable control the COM results are compared with, and a
// property bag and notification sink of the client's own.
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "activex/gdi_devices.h"
#include "automation/control_shell.h"
#include "automation/identity.h"
#include "automation/variant.h"
#include "render/raster_surface.h"
#include "render/symbol_control.h"

namespace tarn::wintest {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr& operator=(const ComPtr& other) {
    if (this != &other) {
      Reset();
      pointer_ = other.pointer_;
      if (pointer_ != nullptr) pointer_->AddRef();
    }
    return *this;
  }
  void Reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }
  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  T** Out() {
    Reset();
    return &pointer_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  template <typename U>
  ComPtr<U> As(REFIID iid) const {
    ComPtr<U> other;
    if (pointer_ != nullptr) pointer_->QueryInterface(iid, other.OutVoid());
    return other;
  }

 private:
  T* pointer_ = nullptr;
};

// The controls these clients drive: the four two-dimensional ones. The linear control's library
// is built only where zint's sources are, and run_wine_tests.sh does not register it.
inline constexpr std::array<automation::ControlIdentity, 4> kIdentities{
    automation::IdentityOf(ControlKind::Hexmark), automation::IdentityOf(ControlKind::QrCode),
    automation::IdentityOf(ControlKind::DataMatrix), automation::IdentityOf(ControlKind::Pdf417)};

GUID ToPlatform(const automation::Guid& guid);
std::wstring Wide(std::string_view utf8);

// The control by CLSID (the way a host that read a document creates it).
ComPtr<IDispatch> CreateControl(const automation::ControlIdentity& identity);

// The control by CLSID with its message put and, for a width above 0, its box set, both
// late-bound: where most cases start from.
ComPtr<IDispatch> CreateWithMessage(const automation::ControlIdentity& identity, const std::u16string& message,
                                    int32_t width = 0, int32_t height = 0);

// Failures name the control under test ("[Tessera]"); ForEachControl runs the body for each of
// kIdentities under its name.
void SetControlContext(const automation::ControlIdentity& identity);
void ForEachControl(const std::function<void(const automation::ControlIdentity&)>& body);

// The portable control with its shell: the results the COM objects must match.
struct Reference {
  explicit Reference(ControlKind kind);
  // The screen the COM objects see too: both measure with the prefix's resolution.
  automation::com::GdiScreen Screen;
  std::unique_ptr<SymbolControl> Control;
  automation::ControlShell Shell;
};

// The folder of the tool's outputs the results are compared with (the client's first argument).
std::string& ExpectedDirectory();

// The DISPID of a member name; DISPID_UNKNOWN when the object does not know it.
DISPID DispidOf(IDispatch* object, const wchar_t* name);

// A late-bound call with the arguments in call order (reversed into the block as the platform
// wants them); a put passes its value as the named DISPID_PROPERTYPUT argument.
HRESULT CallLate(IDispatch* object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr,
                 EXCEPINFO* exception = nullptr, UINT* argError = nullptr);

// The platform value of a shell value that is not by reference; by-reference I2, I4 and BOOL become
// by-reference VARIANTs pointing at the same variables.
VARIANT ToPlatformArgument(const automation::Variant& value);

// Late-bound by member name, as a script host calls: a put, and a method with its arguments in
// call order.
HRESULT PutByName(IDispatch* object, const wchar_t* name, const automation::Variant& value);
HRESULT CallByName(IDispatch* object, const wchar_t* name, std::initializer_list<automation::Variant> args);

// A by-reference VT_I4 argument over the caller's variable (a query's result).
VARIANT I4Ref(LONG* target);

// An in-memory property bag that keeps VARIANTs in write order and converts on read as form
// designers' bags do.
class PropertyBagObject final : public IPropertyBag {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override;
  ~PropertyBagObject();

  // The entries as "Key = Value" lines, the text form `tarn properties --write-bag` prints.
  std::string Text() const;

 private:
  std::vector<std::pair<std::wstring, VARIANT>> entries_;
  ULONG references_ = 1;
};

// Records notifications; answers OnRequestEdit with S_FALSE while Refuse is set.
class NotifySink final : public IPropertyNotifySink {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP OnChanged(DISPID dispid) override;
  STDMETHODIMP OnRequestEdit(DISPID dispid) override;

  bool Refuse = false;
  std::vector<std::string> Calls;  // "edit -514", "changed -514"
  ULONG References() const { return references_; }

 private:
  ULONG references_ = 1;
};

// Counts the view and data changes a control announces.
class AdviseSink final : public IAdviseSinkEx {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++DataChanges; }
  STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG) override {
    if (aspect == DVASPECT_CONTENT) ++ViewChanges;
  }
  STDMETHODIMP_(void) OnRename(IMoniker*) override {}
  STDMETHODIMP_(void) OnSave() override {}
  STDMETHODIMP_(void) OnClose() override { ++Closes; }
  STDMETHODIMP_(void) OnViewStatusChange(DWORD) override {}

  int ViewChanges = 0;
  int DataChanges = 0;
  int Closes = 0;
  ULONG References() const { return references_; }

 private:
  ULONG references_ = 1;
};

// A memory device context over a top-down 32-bit DIB section of width x height, white: a host's
// off-screen canvas whose pixels the tests read back.
class DibCanvas {
 public:
  DibCanvas(int width, int height);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC Dc() const { return dc_; }
  // The device handle as Render and GetActualSize take it (32 bits).
  LONG Handle() const { return static_cast<LONG>(reinterpret_cast<intptr_t>(dc_)); }
  // The pixel as 0x00BBGGRR, the colour type of the controls and of RasterSurface.
  uint32_t Pixel(int x, int y) const;
  // Pixels that differ from the raster's (which must have the canvas's size).
  int DifferingPixels(const RasterSurface& raster) const;
  // Pixels whose colour the raster has nowhere within one pixel of them: where GDI's ellipse and
  // polygon edges fall a pixel apart from the raster's, nothing counts; a misplaced shape does.
  int PixelsOffByMoreThanAnEdge(const RasterSurface& raster) const;

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
  const uint32_t* bits_ = nullptr;
};

// A white raster of the screen's resolution: what the portable control draws on where a COM
// object draws on a memory or window device context (both report the screen's resolution).
RasterSurface ScreenRaster(int width, int height);

// What GDI drew on the canvas is the raster's picture: pixel for pixel for square modules and bars
// (rectangles, which GDI fills exactly); for Hexmark's ellipses and hexagons, whose edges GDI
// may place a pixel apart, every pixel within one pixel of where the raster has its colour.
void CheckSamePicture(ControlKind kind, const DibCanvas& canvas, const RasterSurface& raster);

// The bytes of a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::vector<uint8_t> StreamBytes(IStream* stream);

}  // namespace tarn::wintest
