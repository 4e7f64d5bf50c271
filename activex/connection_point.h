#pragma once
// The one connection point of the controls: property-change notification sinks
// (IPropertyNotifySink), with the enumerators the container and the point hand out.
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <utility>
#include <vector>

#include "activex/module.h"

namespace tarn::automation::com {

// A snapshot enumerator of the platform's IEnumXxx shape over copies of the items. Copy adds a
// reference to each item handed out (the caller releases it), Drop releases a held item.
template <typename Interface, typename Item, const IID* Iid, typename Traits>
class SnapshotEnumerator final : public Interface {
 public:
  explicit SnapshotEnumerator(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {
    for (Item& item : items_) Traits::Copy(item);
  }
  ~SnapshotEnumerator() {
    for (Item& item : items_) Traits::Drop(item);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = (iid == IID_IUnknown || iid == *Iid) ? static_cast<Interface*>(this) : nullptr;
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
  STDMETHODIMP Next(ULONG count, Item* items, ULONG* fetched) override {
    if (items == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && position_ < items_.size(); ++given, ++position_) {
      items[given] = items_[position_];
      Traits::Copy(items[given]);
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = items_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Interface** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new SnapshotEnumerator(items_, position_);
    return S_OK;
  }

 private:
  ModuleReference moduleReference_;
  std::vector<Item> items_;
  size_t position_;
  ULONG references_ = 1;
};

struct InterfaceTraits {
  template <typename T>
  static void Copy(T* item) {
    item->AddRef();
  }
  template <typename T>
  static void Drop(T* item) {
    item->Release();
  }
};
// Items that hold no references (plain structures such as FORMATETC).
struct ValueTraits {
  template <typename T>
  static void Copy(T&) {}
  template <typename T>
  static void Drop(T&) {}
};
struct ConnectionTraits {
  static void Copy(CONNECTDATA& item) { item.pUnk->AddRef(); }
  static void Drop(CONNECTDATA& item) { item.pUnk->Release(); }
};

using ConnectionPointEnumerator =
    SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, &IID_IEnumConnectionPoints, InterfaceTraits>;
using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, CONNECTDATA, &IID_IEnumConnections, ConnectionTraits>;

// Part of its container: its references are the container's.
class PropertyNotifyPoint final : public IConnectionPoint {
 public:
  explicit PropertyNotifyPoint(IConnectionPointContainer* container) : container_(container) {}
  ~PropertyNotifyPoint();
  PropertyNotifyPoint(const PropertyNotifyPoint&) = delete;
  PropertyNotifyPoint& operator=(const PropertyNotifyPoint&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return container_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return container_->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

  // Asks every sink; false as soon as one refuses (answers S_FALSE).
  bool RequestEdit(DISPID dispid);
  void Changed(DISPID dispid);

 private:
  // The sinks as they are now, each with a reference: a sink may unadvise while being called.
  std::vector<IPropertyNotifySink*> Sinks() const;

  IConnectionPointContainer* container_;
  std::vector<std::pair<DWORD, IPropertyNotifySink*>> sinks_;
  DWORD nextCookie_ = 1;
};

}  // namespace tarn::automation::com
