/*
 * Turns --hex text and raw input streams into message bytes, appending them to the caller's
 * string. Each function returns the reason the input is unusable as the end of a sentence, or an
 * empty string on success.
 */
#include "cli/message_input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace tarn::cli {
namespace {

// "1 MiB", "256 MiB": the limits are whole mebibytes.
std::string LimitText(size_t limit) { return std::to_string(limit >> 20) + " MiB"; }

}  // namespace

// Every character is checked before any byte is appended, so bytes stays unchanged on failure. For
// example, "4g" names position 2, "4a1" fails on the odd count, and "4A" appends 4*16+10 = 74.
std::string ParseHex(std::string_view text, std::string& bytes) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // A stray character is named first: an odd count is only the cause when every character is a digit.
  for (size_t i = 0; i < text.size(); ++i) {
    if (nibble(text[i]) < 0)
      return "takes hex digits only (0-9, a-f, A-F), not the character at position " + std::to_string(i + 1);
  }
  if (text.size() % 2 != 0) return "needs an even number of hex digits";
  for (size_t i = 0; i < text.size(); i += 2) bytes += static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1]));
  return {};
}

std::string ReadInput(std::FILE* file, size_t limit, std::string& bytes) {
  std::array<char, 65536> buffer;
  size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    // The room left is the limit minus what bytes already holds, clamped at zero. With 1048576 as
    // the limit and 1048000 held, a 65536-byte chunk exceeds the 576 left, and the bytes read so
    // far stay in bytes.
    if (count > limit - std::min(limit, bytes.size())) return "is longer than " + LimitText(limit);
    bytes.append(buffer.data(), count);
  }
  // A read error ends the loop just as end of file does, so ferror tells the two apart.
  if (std::ferror(file)) return "cannot be read: " + std::generic_category().message(errno);
  return {};
}

std::string ReadStandardInput(size_t limit, std::string& bytes) { return ReadInput(stdin, limit, bytes); }

}  // namespace tarn::cli
