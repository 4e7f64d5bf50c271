#include "cli/message_input.h"

#include <array>
#include <cstdio>

namespace tarn::cli {

Status PutMessageBytes(Control& control, std::string_view bytes) {
  const std::string_view message = bytes.substr(0, bytes.find('\0'));
  if (static_cast<int64_t>(message.size()) > control.Rules().Limits.DataBytes) return kNothingDone;
  control.MutableState().Data = std::string(message);
  control.MutableState().Message = std::string(message);
  return kOk;
}

bool ParseHex(std::string_view text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = nibble(text[i]), low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::optional<std::string> ReadStandardInput() {
  std::string bytes;
  std::array<char, 65536> buffer;
  size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0) bytes.append(buffer.data(), count);
  if (std::ferror(stdin)) return std::nullopt;
  return bytes;
}

}  // namespace tarn::cli
