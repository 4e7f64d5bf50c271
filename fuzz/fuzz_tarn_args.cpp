// The tool's command line: the input split at NUL bytes into arguments and run as `tarn ARGS`
// inside a scratch folder of the run. Arguments naming other folders ('/') are left out, and
// standard input is empty, so a run writes only inside its own folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/tool.h"

namespace {

// Takes whatever the tool prints and keeps nothing.
class DiscardingBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

// Once per process: a fresh scratch folder as the working folder (removed at exit), an empty
// standard input, and the tool's output kept out of the fuzzer's.
void PrepareProcess() {
  static const bool prepared = [] {
    static const auto scratch =
        std::filesystem::temp_directory_path() / ("tarn_fuzz_args_" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch, ignored);
    });
    static_cast<void>(std::freopen("/dev/null", "rb", stdin));
    static_cast<void>(std::freopen("/dev/null", "wb", stdout));
    static DiscardingBuffer discard;
    std::cerr.rdbuf(&discard);
    std::cout.rdbuf(&discard);
    return true;
  }();
  static_cast<void>(prepared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareProcess();
  std::vector<std::string> words{"tarn"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      word += static_cast<char>(data[i]);
      continue;
    }
    words.push_back(word);
    word.clear();
  }
  words.push_back(word);
  for (const std::string& w : words)
    if (w.find('/') != std::string::npos || w == "demo" || w.size() > 4096) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  static_cast<void>(tarn::cli::RunTool(static_cast<int>(words.size()), argv.data()));
  return 0;
}
