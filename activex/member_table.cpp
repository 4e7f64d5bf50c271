/*
 * Looks up a control kind's member rows by name and builds their help strings. FindDispid walks
 * MembersOf(kind) in order and returns the Dispid of the first row whose name matches, ignoring
 * ASCII case. HelpStringOf chooses the text by the row's HelpRule.
 */
#include "activex/member_table.h"

namespace tarn::activex {
namespace {

// Only A to Z fold, so non-ASCII letters must match exactly.
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameNameIgnoringCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(static_cast<char16_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> FindDispid(ControlKind kind, std::u16string_view name) {
  for (const MemberRow& row : MembersOf(kind)) {
    if (SameNameIgnoringCase(name, row.Name())) return row.Dispid;
  }
  return std::nullopt;
}

std::optional<std::string> HelpStringOf(const MemberRow& row) {
  switch (row.Help) {
    case HelpRule::None: return std::nullopt;
    case HelpRule::Custom: return std::string(row.CustomHelp);
    case HelpRule::Standard: break;
  }
  // Standard help is the kind word plus the name: a property row named Data gives "property Data".
  const std::string_view word = row.Kind == MemberKind::Method ? "method " : "property ";
  return std::string(word) + std::string(row.Name());
}

}  // namespace tarn::activex
