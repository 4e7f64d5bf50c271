// The library's exports: the class factory of its one control class, the unload question, and
// self-registration.
#include <ole2.h>
#include <windows.h>

#include "activex/control_object.h"
#include "activex/guid_bridge.h"
#include "activex/module.h"
#include "activex/registration.h"

namespace tarn::automation::com {
namespace {

class ClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = (iid == IID_IUnknown || iid == IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // An outer object gets the inner IUnknown and nothing else: any other interface could not
  // delegate its IUnknown correctly before the outer object holds the inner one.
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    IUnknown* inner = nullptr;
    if (HRESULT hr = ControlObject::Create(outer, &inner); FAILED(hr)) return hr;
    const HRESULT hr = inner->QueryInterface(iid, object);
    inner->Release();
    return hr;
  }

  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      LockModule();
    else
      UnlockModule();
    return S_OK;
  }

 private:
  ModuleReference moduleReference_;
  ULONG references_ = 1;
};

}  // namespace
}  // namespace tarn::automation::com

using namespace tarn::automation::com;

extern "C" {

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != PlatformGuid(ThisModuleClass().Identity.Clsid)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ClassFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

STDAPI DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() { return RegisterServer(ThisModuleClass().Identity); }

STDAPI DllUnregisterServer() { return UnregisterServer(ThisModuleClass().Identity); }

}  // extern "C"
