#pragma once
// What a control asks of its host: the notifications of a property write and the edit protocol
// of Enabled. The ActiveX shell forwards these to the host's site; a build without a host may
// record them (RecordingHostSite) or ignore them (HostSite's defaults).
#include <cstdint>
#include <vector>

namespace tarn {

// The standard dispatch identifier of Enabled, announced with its edit protocol.
inline constexpr int32_t kDispidEnabled = -514;

class HostSite {
 public:
  virtual ~HostSite() = default;
  virtual void RequestRepaint() {}
  virtual void NotifyDataChanged() {}
  // The control is now marked as needing to be saved.
  virtual void NotifySaveMark() {}
  // While events are frozen the control neither asks for edits nor announces changes.
  virtual bool EventsFrozen() const { return false; }
  // Whether the host allows the property to change; false refuses the edit.
  virtual bool RequestEdit(int32_t /*dispid*/) { return true; }
  virtual void AnnouncePropertyChanged(int32_t /*dispid*/) {}
};

enum class HostEvent { RepaintRequested, DataChanged, SaveMarked, EditRequested, PropertyChanged };

// Records every call in order; tests and the command-line tool use it as their host.
class RecordingHostSite final : public HostSite {
 public:
  std::vector<HostEvent> Events;
  bool Frozen = false;
  bool RefuseEdits = false;

  void RequestRepaint() override { Events.push_back(HostEvent::RepaintRequested); }
  void NotifyDataChanged() override { Events.push_back(HostEvent::DataChanged); }
  void NotifySaveMark() override { Events.push_back(HostEvent::SaveMarked); }
  bool EventsFrozen() const override { return Frozen; }
  bool RequestEdit(int32_t) override {
    Events.push_back(HostEvent::EditRequested);
    return !RefuseEdits;
  }
  void AnnouncePropertyChanged(int32_t) override { Events.push_back(HostEvent::PropertyChanged); }
};

}  // namespace tarn
