#include "cli/shell_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "automation/identity.h"
#include "automation/persistence.h"
#include "automation/registry_script.h"
#include "cli/message_input.h"
#include "cli/options.h"
#include "core/code_page.h"
#include "library/colour_text.h"
#include "library/symbologies.h"

namespace tarn::cli {

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The most bytes a property file may have: the longest bag any control writes is under 100 KB,
// and an endless file (/dev/zero) must not take the memory.
constexpr size_t kPropertiesFileLimit = size_t{1} << 20;

// The whole file at path into text; the reason when it cannot be opened or read, or is too long.
std::string ReadWholeFile(const std::string& path, std::string& text) {
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return "cannot open " + path + ": " + SystemReason(errno);
  if (std::string problem = ReadInput(file.get(), kPropertiesFileLimit, text); !problem.empty())
    return path + " " + problem;
  return {};
}

// A property bag that remembers the last key read and how the read went, so that a failed load
// can name the key it stopped at.
class ReadRecordingBag final : public automation::PropertyBag {
 public:
  explicit ReadRecordingBag(automation::MemoryPropertyBag& bag) : bag_(bag) {}

  Status Read(std::string_view name, automation::VarType type, automation::Variant* value) override {
    lastKey_ = name;
    const automation::Variant* stored = bag_.Find(name);
    if (stored != nullptr) read_.push_back(stored);
    lastStatus_ = ReadValue(name, stored, type, value);
    return lastStatus_;
  }
  Status Write(std::string_view name, const automation::Variant& value) override { return bag_.Write(name, value); }

  // The keys of the file that no read asked for: no property of this control.
  std::vector<std::string> UnreadKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, stored] : bag_.Entries())
      if (std::find(read_.begin(), read_.end(), &stored) == read_.end()) keys.push_back(key);
    return keys;
  }

  // Why the load stopped at the last key: its value read but did not fit (a text longer than the
  // property keeps), or it did not convert to the key's type (only the extent fails a load so).
  std::string FailedKeyReason() const {
    const automation::Variant* stored = bag_.Find(lastKey_);
    const std::string given = stored != nullptr ? Utf16ToUtf8(stored->TextOrNull().value_or(u"")) : "";
    if (lastStatus_ == kOk) return "the value of " + lastKey_ + " is too long for the control";
    return lastKey_ + " needs a whole number from 0 to 4294967295, not '" + given + "'";
  }

 private:
  // A colour may also be given as #RRGGBB, which the bag's own conversion does not read.
  Status ReadValue(std::string_view name, const automation::Variant* stored, automation::VarType type,
                   automation::Variant* value) const {
    if (stored != nullptr && name.ends_with("Color")) {
      if (const auto text = stored->TextOrNull(); text && text->starts_with(u"#")) {
        if (const std::optional<uint32_t> colour = library::ParseColour(Utf16ToUtf8(*text)))
          return automation::ChangeType(automation::Variant::UI4(*colour), type, value);
      }
    }
    return bag_.Read(name, type, value);
  }

  automation::MemoryPropertyBag& bag_;
  std::vector<const automation::Variant*> read_;
  std::string lastKey_;
  Status lastStatus_ = kOk;
};

// The registry command's usage line as a usage error.
int RegistryUsage() {
  const std::string text = "tarn: usage: tarn " + std::string(FindCommand("registry")->Usage) + "\n";
  std::fputs(text.c_str(), stderr);
  return 2;
}

}  // namespace

std::string LoadPropertiesFile(Control& control, const std::string& path, automation::Extent& extent) {
  std::string text;
  if (std::string error = ReadWholeFile(path, text); !error.empty()) return error;
  std::string error;
  auto bag = automation::ParsePropertyBagText(text, &error);
  if (!bag) return path + ": " + error;
  automation::ControlShell shell(control);
  shell.SetExtent(extent);
  ReadRecordingBag recording(*bag);
  if (automation::LoadFromPropertyBag(shell, recording) != kOk) return path + ": " + recording.FailedKeyReason();
  for (const std::string& key : recording.UnreadKeys())
    std::fputs(("tarn: warning: " + path + ": '" + key + "' is no property of this control; it is ignored\n").c_str(),
               stderr);
  extent = shell.GetExtent();
  return "";
}

std::optional<std::string> PropertiesText(Control& control, automation::Extent extent) {
  automation::ControlShell shell(control);
  shell.SetExtent(extent);
  automation::MemoryPropertyBag bag;
  if (automation::SaveToPropertyBag(shell, bag, false) != kOk) return std::nullopt;
  return automation::PropertyBagText(bag);
}

std::optional<std::vector<uint8_t>> StreamBytes(Control& control, automation::Extent extent) {
  automation::ControlShell shell(control);
  shell.SetExtent(extent);
  automation::MemoryStream stream;
  if (automation::SaveToStream(shell, stream, false) != kOk) return std::nullopt;
  return stream.Bytes();
}

int RunRegistry(const std::vector<std::string_view>& args) {
  std::string_view name;
  std::string module;
  auto action = automation::RegistryAction::Register;
  for (size_t i = 0; i < args.size(); ++i) {
    if (IsOption(args[i], kRegistryOptions, OptionId::Module) && i + 1 < args.size()) {
      module = std::string(args[++i]);
    } else if (IsOption(args[i], kRegistryOptions, OptionId::Unregister)) {
      action = automation::RegistryAction::Unregister;
    } else if (name.empty() && !args[i].starts_with("--")) {
      name = args[i];
    } else {
      return RegistryUsage();
    }
  }
  const automation::ControlIdentity* identity = automation::FindIdentity(name);
  if (identity == nullptr) {
    if (auto control = library::CreateControl(name)) identity = &automation::IdentityOf(control->Kind());
  }
  if (identity == nullptr || (module.empty() && action == automation::RegistryAction::Register)) {
    return RegistryUsage();
  }
  // A registry script has no escape for a line break or another control character in a value:
  // one would end the value and start lines of its own.
  if (std::any_of(module.begin(), module.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    std::fputs("tarn: --module PATH holds a control character (a line break?), which a registry script cannot hold\n", stderr);
    return 2;
  }
  const std::string text = automation::RegistryText(identity->Kind, module, action);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace tarn::cli
