/*
 * Answers property-browser requests from the value lists in a control's rules. Every request goes
 * through PredefinedEntries, which finds the list whose property's get member has the requested
 * dispid. An empty result gives kNothingDone, except in MapPropertyToPage, which turns a found
 * list into kNotImplemented.
 */
#include "automation/property_browsing.h"

#include <new>

#include "automation/automation_status.h"
#include "automation/member_table.h"

namespace tarn::automation {
namespace {

// Each byte is widened to one UTF-16 unit, which reproduces the text only for ASCII labels.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::span<const std::string_view> PredefinedEntries(const ControlRules& rules, int32_t dispid) {
  for (const ValueList& list : rules.ValueLists) {
    // The first list whose get member has this dispid wins; lists whose property has no get member
    // are passed over.
    const MemberRow* row = FindMember(rules.Kind, list.Property, MemberKind::Get);
    if (row != nullptr && row->Dispid == dispid) return list.Labels;
  }
  return {};
}

Status GetPredefinedStrings(const ControlRules& rules, int32_t dispid, std::vector<std::u16string>* strings,
                            std::vector<uint32_t>* cookies) {
  if (strings == nullptr || cookies == nullptr) return kInvalidPointer;
  // Clearing first means the kNothingDone return below also hands back empty vectors.
  strings->clear();
  cookies->clear();
  const auto entries = PredefinedEntries(rules, dispid);
  if (entries.empty()) return kNothingDone;
  try {
    for (size_t i = 0; i < entries.size(); ++i) {
      strings->push_back(Widen(entries[i]));
      cookies->push_back(static_cast<uint32_t>(i));
    }
  } catch (const std::bad_alloc&) {
    // Nothing half-built goes back to the host.
    strings->clear();
    cookies->clear();
    return kOutOfMemory;
  }
  return kOk;
}

Status GetPredefinedValue(const ControlRules& rules, int32_t dispid, uint32_t cookie, Variant* value) {
  if (value == nullptr) return kInvalidPointer;
  const auto entries = PredefinedEntries(rules, dispid);
  if (entries.empty()) return kNothingDone;
  if (cookie >= entries.size()) return kInvalidArgument;
  *value = Variant::I2(static_cast<int16_t>(cookie));
  return kOk;
}

Status GetDisplayString(ControlShell& shell, int32_t dispid, std::u16string* text) {
  if (text == nullptr) return kInvalidPointer;
  const auto entries = PredefinedEntries(shell.Core().Rules(), dispid);
  if (entries.empty()) return kNothingDone;
  Variant current;
  // The current value is read through the interface, so the index is the interface value; a
  // failing get gives kNothingDone.
  if (shell.Invoke(dispid, kInvokePropertyGet, {}, &current) != kOk) return kNothingDone;
  const int64_t index = current.Integer();
  if (index < 0 || index >= static_cast<int64_t>(entries.size())) return kNothingDone;
  *text = Widen(entries[static_cast<size_t>(index)]);
  return kOk;
}

Status MapPropertyToPage(const ControlRules& rules, int32_t dispid) {
  return PredefinedEntries(rules, dispid).empty() ? kNothingDone : kNotImplemented;
}

}  // namespace tarn::automation
