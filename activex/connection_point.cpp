/*
 * Keeps the property-notification sinks as pairs of cookie and interface, each holding one
 * reference, and fans edit requests and change notices out to them. Every broadcast walks a
 * snapshot from Sinks() that carries its own references, so a sink that unadvises during its
 * callback leaves the loop intact. The point's AddRef and Release go to its container, which is
 * why GetConnectionPointContainer can hand that container straight back.
 */
#include "activex/connection_point.h"

namespace tarn::automation::com {

// Gives back the reference that Advise took through QueryInterface, for each sink still connected.
PropertyNotifyPoint::~PropertyNotifyPoint() {
  for (auto& [cookie, sink] : sinks_) sink->Release();
}

STDMETHODIMP PropertyNotifyPoint::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = (iid == IID_IUnknown || iid == IID_IConnectionPoint) ? static_cast<IConnectionPoint*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP PropertyNotifyPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = IID_IPropertyNotifySink;
  return S_OK;
}

STDMETHODIMP PropertyNotifyPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = container_;
  container_->AddRef();
  return S_OK;
}

STDMETHODIMP PropertyNotifyPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  IPropertyNotifySink* notify = nullptr;
  // The reference kept is the one QueryInterface added; the caller's IUnknown itself is not held.
  if (FAILED(sink->QueryInterface(IID_IPropertyNotifySink, reinterpret_cast<void**>(&notify)))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, notify);
  return S_OK;
}

STDMETHODIMP PropertyNotifyPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == cookie) {
      IPropertyNotifySink* sink = it->second;
      // The entry is erased before Release, so a Release that reenters this point sees the sink
      // already gone.
      sinks_.erase(it);
      sink->Release();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP PropertyNotifyPoint::EnumConnections(IEnumConnections** connections) {
  if (connections == nullptr) return E_POINTER;
  std::vector<CONNECTDATA> items;
  for (const auto& [cookie, sink] : sinks_) items.push_back(CONNECTDATA{sink, cookie});
  *connections = new ConnectionEnumerator(std::move(items));
  return S_OK;
}

std::vector<IPropertyNotifySink*> PropertyNotifyPoint::Sinks() const {
  std::vector<IPropertyNotifySink*> sinks;
  for (const auto& [cookie, sink] : sinks_) {
    sink->AddRef();
    sinks.push_back(sink);
  }
  return sinks;
}

bool PropertyNotifyPoint::RequestEdit(DISPID dispid) {
  bool allowed = true;
  for (IPropertyNotifySink* sink : Sinks()) {
    // Only S_FALSE refuses, and failure codes count as consent. Once one sink refuses, the rest
    // are released without being asked: with three sinks where the second refuses, the third is
    // never called.
    if (allowed && sink->OnRequestEdit(dispid) == S_FALSE) allowed = false;
    sink->Release();
  }
  return allowed;
}

void PropertyNotifyPoint::Changed(DISPID dispid) {
  for (IPropertyNotifySink* sink : Sinks()) {
    sink->OnChanged(dispid);
    sink->Release();
  }
}

}  // namespace tarn::automation::com
