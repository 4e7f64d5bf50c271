/*
 * Finds a control's members by name, ignoring ASCII case, and builds the help string of a row.
 * FindDispid takes UTF-16 names and FindMember takes narrow names. Both scan MembersOf in slot
 * order and return the first match.
 */
#include "automation/member_table.h"

#include <type_traits>

namespace tarn::automation {
namespace {

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Char is char or char16_t. Units go through the unsigned type so that byte 0xC3 becomes 0x00C3,
// not a sign-extended value.
template <typename Char>
bool SameNameIgnoringCase(std::basic_string_view<Char> a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    // Bytes beyond ASCII (UTF-8 sequences) are compared unchanged: member names are ASCII.
    const auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(a[i]));
    if (LowerAscii(unit) != LowerAscii(static_cast<char16_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> FindDispid(ControlKind kind, std::u16string_view name) {
  for (const MemberRow& row : MembersOf(kind)) {
    // A property's Get and Put rows share one dispid, so whichever comes first gives the same
    // result.
    if (SameNameIgnoringCase(name, row.Name())) return row.Dispid;
  }
  return std::nullopt;
}

const MemberRow* FindMember(ControlKind kind, std::string_view name, MemberKind memberKind) {
  for (const MemberRow& row : MembersOf(kind)) {
    if (row.Kind == memberKind && SameNameIgnoringCase(name, row.Name())) return &row;
  }
  return nullptr;
}

std::optional<std::string> HelpStringOf(const MemberRow& row) {
  switch (row.Help) {
    case HelpRule::None: return std::nullopt;
    case HelpRule::Custom: return std::string(row.CustomHelp);
    case HelpRule::Standard: break;
  }
  // For example, the Data Get row yields "property Data".
  const std::string_view word = row.Kind == MemberKind::Method ? "method " : "property ";
  return std::string(word) + std::string(row.Name());
}

}  // namespace tarn::automation
