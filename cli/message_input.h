#pragma once
// The tool's messages given as raw bytes: --hex, and whole files or standard input read as bytes.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarn::cli {

// Why hex text gives no bytes, as the end of a sentence ("--hex " + the reason); empty when
// it gives them. The bytes are the hex digits (either case), two a byte.
std::string ParseHex(std::string_view text, std::string& bytes);

// The most bytes a message read from standard input may have: far beyond the longest message any
// control keeps (14999 bytes), and a bound on what an endless input (/dev/zero) can take.
inline constexpr size_t kMessageInputLimit = size_t{1} << 20;

// Reads all of `file` into bytes, exactly as given, stopping once it holds more than `limit` bytes.
// Returns why the input is not usable (a read error, or more than the limit), or "" when it is.
std::string ReadInput(std::FILE* file, size_t limit, std::string& bytes);

// All of standard input as bytes, exactly as given (no newline removed), at most `limit` bytes;
// the reason when it cannot be read or is longer.
std::string ReadStandardInput(size_t limit, std::string& bytes);

}  // namespace tarn::cli
