/*
 * Supports the Windows COM client tests. It creates each control by CLSID and drives it through
 * IDispatch by member name, turning shell values into VARIANTs for the call. It also provides
 * small reference-counted COM objects (a property bag and notify and advise sinks) and a
 * DIB-backed canvas whose pixels are compared with the portable raster. Late-bound calls run
 * PutByName or CallByName, then DispidOf and ToPlatformArgument, then CallLate, which invokes the
 * member and clears the argument VARIANTs. ForEachControl sets the runner's context before each
 * body, so failures name the control under test.
 */
#include "com_support.h"

#include "test_runner.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "activex/variant_bridge.h"
#include "automation/property_bag.h"
#include "core/code_page.h"
#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "linear/linear_control.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace tarn::wintest {

GUID ToPlatform(const automation::Guid& guid) {
  GUID platform;
  platform.Data1 = guid.Data1;
  platform.Data2 = guid.Data2;
  platform.Data3 = guid.Data3;
  // Data4 is an array of eight bytes, copied as it stands.
  std::memcpy(platform.Data4, guid.Data4.data(), 8);
  return platform;
}

std::wstring Wide(std::string_view utf8) {
  // On Windows wchar_t is 16 bits, so each UTF-16 code unit carries across unchanged.
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

ComPtr<IDispatch> CreateControl(const automation::ControlIdentity& identity) {
  ComPtr<IDispatch> object;
  // The HRESULT is dropped: a failed creation leaves the pointer null, which callers test with
  // operator bool.
  CoCreateInstance(ToPlatform(identity.Clsid), nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid());
  return object;
}

ComPtr<IDispatch> CreateWithMessage(const automation::ControlIdentity& identity, const std::u16string& message,
                                    int32_t width, int32_t height) {
  ComPtr<IDispatch> object = CreateControl(identity);
  if (!object) return object;
  using automation::Variant;
  PutByName(object.Get(), L"Data", Variant::Text(message));
  // Height is only used together with a positive width; a width of 0 skips SetSize whatever the
  // height.
  if (width > 0) CallByName(object.Get(), L"SetSize", {Variant::I4(width), Variant::I4(height)});
  return object;
}

void SetControlContext(const automation::ControlIdentity& identity) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "[" + std::string(...).
  std::string context = "[";
  context.append(identity.Library).append("]");
  Runner::Instance().SetContext(std::move(context));
}

void ForEachControl(const std::function<void(const automation::ControlIdentity&)>& body) {
  // kIdentities holds four controls, so the body runs four times, each under a fresh context.
  for (const automation::ControlIdentity& identity : kIdentities) {
    SetControlContext(identity);
    body(identity);
  }
}

namespace {

std::unique_ptr<SymbolControl> PortableControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return std::make_unique<Tessera>();
    case ControlKind::QrCode: return std::make_unique<Gridlet>();
    case ControlKind::Pdf417: return std::make_unique<Stackline>();
    case ControlKind::Hexmark: return std::make_unique<Hexmark>();
    case ControlKind::Linear: return std::make_unique<Linear>();
  }
  // Reached only for a value outside the listed kinds.
  return nullptr;
}

}  // namespace

// Shell(*Control) relies on Control being declared before Shell in the struct, so it is already
// built here.
Reference::Reference(ControlKind kind) : Control(PortableControl(kind)), Shell(*Control) {
  Control->SetScreen(&Screen);
}

HRESULT CallLate(IDispatch* object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) {
  // IDispatch::Invoke takes its arguments last-first: call-order {a, b} is passed as {b, a}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // A property put must name its single value as DISPID_PROPERTYPUT, or Invoke rejects it.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  // Placeholders make sure Invoke always gets non-null exception and argument-error pointers.
  EXCEPINFO ignored{};
  UINT ignoredArg = 0;
  const HRESULT hr =
      object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                     exception != nullptr ? exception : &ignored, argError != nullptr ? argError : &ignoredArg);
  // The reversed vector holds shallow copies, so clearing only the originals frees each owned
  // value once; by-reference VARIANTs leave their targets alone.
  for (VARIANT& arg : args) VariantClear(&arg);
  // Without a caller's EXCEPINFO, any strings Invoke filled in are freed here. The
  // zero-initialised fields make SysFreeString a no-op when nothing was written.
  if (exception == nullptr) {
    SysFreeString(ignored.bstrSource);
    SysFreeString(ignored.bstrDescription);
    SysFreeString(ignored.bstrHelpFile);
  }
  return hr;
}

VARIANT ToPlatformArgument(const automation::Variant& value) {
  VARIANT arg;
  VariantInit(&arg);
  // By-reference targets are tried first, in the order I2, I4, BOOL; any other value is converted
  // by value.
  if (int16_t* shortTarget = value.I2Target()) {
    arg.vt = VT_BYREF | VT_I2;
    arg.piVal = shortTarget;
  } else if (int32_t* longTarget = value.I4Target()) {
    arg.vt = VT_BYREF | VT_I4;
    // LONG is 32 bits on Windows, so the pointer can be reinterpreted.
    arg.plVal = reinterpret_cast<LONG*>(longTarget);
  } else if (int16_t* boolTarget = value.BoolTarget()) {
    arg.vt = VT_BYREF | VT_BOOL;
    arg.pboolVal = boolTarget;
  } else {
    automation::com::ToPlatformVariant(value, &arg);
  }
  return arg;
}

HRESULT PutByName(IDispatch* object, const wchar_t* name, const automation::Variant& value) {
  // An unknown name yields DISPID_UNKNOWN, and the failing HRESULT from Invoke is returned.
  return CallLate(object, DispidOf(object, name), DISPATCH_PROPERTYPUT, {ToPlatformArgument(value)});
}

HRESULT CallByName(IDispatch* object, const wchar_t* name, std::initializer_list<automation::Variant> args) {
  std::vector<VARIANT> platform;
  for (const automation::Variant& arg : args) platform.push_back(ToPlatformArgument(arg));
  return CallLate(object, DispidOf(object, name), DISPATCH_METHOD, std::move(platform));
}

VARIANT I4Ref(LONG* target) {
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BYREF | VT_I4;
  arg.plVal = target;
  return arg;
}

STDMETHODIMP PropertyBagObject::QueryInterface(REFIID iid, void** object) {
  *object = (iid == IID_IUnknown || iid == IID_IPropertyBag) ? static_cast<IPropertyBag*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

PropertyBagObject::~PropertyBagObject() {
  // Frees the copies that Write made.
  for (auto& [name, value] : entries_) VariantClear(&value);
}

STDMETHODIMP PropertyBagObject::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  for (auto& [key, stored] : entries_) {
    // Names match case-insensitively; the first match wins.
    if (_wcsicmp(key.c_str(), name) != 0) continue;
    // An empty request gets the stored value as is. Otherwise it is converted to the caller's
    // type: a stored BSTR "5" read as VT_I4 gives 5.
    if (value->vt == VT_EMPTY) return VariantCopy(value, &stored);
    return VariantChangeType(value, &stored, 0, value->vt);
  }
  // An unknown name fails with E_INVALIDARG.
  return E_INVALIDARG;
}

STDMETHODIMP PropertyBagObject::Write(LPCOLESTR name, VARIANT* value) {
  for (auto& [key, stored] : entries_) {
    // Rewriting a name replaces the value in place, keeping its write position and first spelling.
    if (_wcsicmp(key.c_str(), name) == 0) return VariantCopy(&stored, value);
  }
  VARIANT copy;
  VariantInit(&copy);
  // The value is copied before the entry is added, so a failed copy leaves the bag unchanged.
  if (HRESULT hr = VariantCopy(&copy, value); FAILED(hr)) return hr;
  entries_.emplace_back(name, copy);
  return S_OK;
}

std::string PropertyBagObject::Text() const {
  automation::MemoryPropertyBag bag;
  for (const auto& [key, stored] : entries_) {
    automation::Variant value;
    automation::com::ToShellVariant(stored, &value);
    // Each wchar_t unit maps to one char16_t, since both are 16 bits here.
    const std::u16string name(key.begin(), key.end());
    (void)bag.Write(Utf16ToUtf8(name), value);
  }
  return automation::PropertyBagText(bag);
}

STDMETHODIMP NotifySink::QueryInterface(REFIID iid, void** object) {
  *object = (iid == IID_IUnknown || iid == IID_IPropertyNotifySink) ? static_cast<IPropertyNotifySink*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP NotifySink::OnChanged(DISPID dispid) {
  Calls.push_back("changed " + std::to_string(dispid));
  return S_OK;
}

STDMETHODIMP NotifySink::OnRequestEdit(DISPID dispid) {
  Calls.push_back("edit " + std::to_string(dispid));
  // S_FALSE tells the control the edit is refused.
  return Refuse ? S_FALSE : S_OK;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An unopenable file gives an empty stream and so an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> StreamBytes(IStream* stream) {
  STATSTG statistics{};
  stream->Stat(&statistics, STATFLAG_NONAME);
  // The vector is sized from Stat, then the stream is rewound, since writing may have left its
  // position at the end. It is trimmed to the bytes actually read; the HRESULTs are ignored.
  std::vector<uint8_t> bytes(static_cast<size_t>(statistics.cbSize.QuadPart));
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

STDMETHODIMP AdviseSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  const bool known = iid == IID_IUnknown || iid == IID_IAdviseSink || iid == IID_IAdviseSinkEx;
  *object = known ? static_cast<IAdviseSinkEx*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

std::string& ExpectedDirectory() {
  static std::string directory = ".";  // set once from the command line
  return directory;
}

DISPID DispidOf(IDispatch* object, const wchar_t* name) {
  DISPID dispid = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // The HRESULT is ignored; dispid keeps DISPID_UNKNOWN when the name is not found.
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
  return dispid;
}

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, so row y starts at y * width, as Pixel indexes it.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<const uint32_t*>(bits);
  // The old object is kept so the destructor can reselect it, because a bitmap still selected into
  // a DC cannot be deleted.
  previous_ = SelectObject(dc_, bitmap_);
  const RECT all{0, 0, width, height};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

DibCanvas::~DibCanvas() {
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

uint32_t DibCanvas::Pixel(int x, int y) const {
  // Flushes batched GDI drawing into the bits before they are read.
  GdiFlush();
  const uint32_t rgb = bits_[static_cast<size_t>(y) * width_ + x];
  // DIB memory holds 0x00RRGGBB, so red and blue are swapped: pure red 0x00FF0000 becomes
  // 0x000000FF.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

RasterSurface ScreenRaster(int width, int height) {
  const automation::com::GdiScreen screen;
  // The raster takes the screen's resolution, matching what the COM objects measure on a memory
  // DC.
  return RasterSurface(width, height, screen.HorizontalResolution(), screen.VerticalResolution());
}

void CheckSamePicture(ControlKind kind, const DibCanvas& canvas, const RasterSurface& raster) {
  if (kind == ControlKind::Hexmark) {
    CHECK_EQ(canvas.PixelsOffByMoreThanAnEdge(raster), 0);
  } else {
    CHECK_EQ(canvas.DifferingPixels(raster), 0);
  }
}

int DibCanvas::PixelsOffByMoreThanAnEdge(const RasterSurface& raster) const {
  // A size mismatch counts every canvas pixel as off.
  if (raster.Width() != width_ || raster.Height() != height_) return width_ * height_;
  int off = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t colour = Pixel(x, y);
      bool nearby = false;
      // The 3x3 neighbourhood includes the pixel itself, and the search stops at the first match.
      for (int dy = -1; dy <= 1 && !nearby; ++dy) {
        for (int dx = -1; dx <= 1 && !nearby; ++dx) {
          const int nx = x + dx, ny = y + dy;
          nearby = nx >= 0 && ny >= 0 && nx < width_ && ny < height_ && raster.Pixel(nx, ny) == colour;
        }
      }
      off += nearby ? 0 : 1;
    }
  }
  return off;
}

int DibCanvas::DifferingPixels(const RasterSurface& raster) const {
  if (raster.Width() != width_ || raster.Height() != height_) return width_ * height_;
  int differing = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) differing += Pixel(x, y) != raster.Pixel(x, y) ? 1 : 0;
  }
  return differing;
}

}  // namespace tarn::wintest
