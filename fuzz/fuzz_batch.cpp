// `tarn batch` in-process on any input lines, tab-separated or CSV (the first byte chooses, and
// the symbology, format, box and scale). The output names are the harness's own: each output
// text is replaced by a short name derived from its hash (so different lines often share one),
// except "-", "" and names holding a NUL byte, which the batch must refuse without writing. The
// batch runs in a scratch folder of its own; after each run that folder may hold only files of
// those names, and nothing may have reached standard output.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/batch.h"
#include "fuzz/fuzz_support.h"

namespace {

using tarn::fuzz::Expect;

// The last two name no format: those lines fail unless a format is given for the whole batch.
constexpr std::string_view kExtensions[] = {".png", ".bmp", ".svg", ".eps", ".wmf", ".emf", ".txt", ""};
constexpr size_t kNames = 12;

// Takes whatever is written and counts it.
class CountingBuffer final : public std::streambuf {
 public:
  size_t Count() const { return count_; }

 protected:
  int overflow(int c) override {
    ++count_;
    return c == traits_type::eof() ? traits_type::not_eof(c) : c;
  }

 private:
  size_t count_ = 0;
};

struct Process {
  std::filesystem::path Scratch;
  std::filesystem::path Outputs;  // the working folder of every batch
  CountingBuffer StandardOutput;
};

// Once per process: the scratch folder (removed at exit) as the working folder, and standard
// output captured, where a batch must never write.
Process& PrepareProcess() {
  static Process* process = [] {
    static Process prepared;
    prepared.Scratch = std::filesystem::temp_directory_path() / ("tarn_fuzz_batch_" + std::to_string(::getpid()));
    prepared.Outputs = prepared.Scratch / "out";
    std::filesystem::remove_all(prepared.Scratch);
    std::filesystem::create_directories(prepared.Outputs);
    std::filesystem::current_path(prepared.Outputs);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(prepared.Scratch, ignored);
    });
    static_cast<void>(std::freopen((prepared.Scratch / "stdout").c_str(), "wb", stdout));
    std::cout.rdbuf(&prepared.StandardOutput);
    return &prepared;
  }();
  return *process;
}

// The harness's name for an output text.
std::string OutputName(std::string_view text) {
  if (text.empty() || text == "-") return std::string(text);
  const size_t hash = std::hash<std::string_view>{}(text);
  std::string name = "o" + std::to_string(hash % kNames);
  if (text.find('\0') != std::string_view::npos) name += '\0';
  return name += kExtensions[(hash / kNames) % std::size(kExtensions)];
}

bool IsOutputName(const std::string& name) {
  for (size_t i = 0; i < kNames; ++i)
    for (std::string_view extension : kExtensions)
      if (name == "o" + std::to_string(i) + std::string(extension)) return true;
  return false;  // "o3" too: what a wrongly accepted "o3\0.png" would write
}

// Tab-separated: the text before each line's first tab is its output.
std::string RenameTabSeparated(std::string_view input) {
  std::string renamed;
  while (!input.empty()) {
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0)
      renamed += line;
    else
      renamed += OutputName(line.substr(0, tab)) + std::string(line.substr(tab));
    if (end < input.size()) renamed += '\n';
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return renamed;
}

// CSV: an "output" column goes in front; each line's text up to its first comma becomes the
// harness's name for the record starting there. A line inside a quoted field only changes that
// field's text, so every record's output is one of the harness's names.
std::string RenameCsv(std::string_view input) {
  std::string renamed = "output,";
  bool header = true;
  while (true) {
    const size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    if (!header) {
      const size_t comma = std::min(line.find(','), line.size());
      renamed += OutputName(line.substr(0, comma)) + ',';
      line.remove_prefix(std::min(comma + 1, line.size()));
    }
    header = false;
    renamed += line;
    if (end >= input.size()) break;
    renamed += '\n';
    input.remove_prefix(end + 1);
  }
  return renamed;
}

tarn::cli::BatchSettings SettingsOf(uint8_t choice, uint8_t box) {
  tarn::cli::BatchSettings settings;
  settings.Csv = (choice & 1) != 0;
  settings.Symbology = tarn::library::kSymbologies[(choice >> 1) % std::size(tarn::library::kSymbologies)].Name;
  settings.Prototype = tarn::fuzz::MakeControl(settings.Symbology)->State();
  settings.Force = (choice & 0x10) != 0;
  settings.Scale = (choice & 0x20) != 0 ? 1 + (box & 1) : 0;
  settings.Box = std::pair<int32_t, int32_t>{8 + (box & 0x3f), 8 + (box >> 2 & 0x3f)};
  if ((choice & 0x40) != 0) settings.Format = tarn::library::kImageFormats[(box >> 4) % std::size(tarn::library::kImageFormats)].Format;
  settings.Threads = 1;
  settings.Progress = false;
  return settings;
}

// After a batch: only the harness's names in the working folder, nothing on standard output;
// then the folder is emptied for the next input.
void CheckAndEmpty(Process& process) {
  for (const auto& entry : std::filesystem::directory_iterator(process.Outputs)) {
    Expect(entry.is_regular_file() && IsOutputName(entry.path().filename().string()),
           "a batch writes only files of the names of its lines");
    std::filesystem::remove(entry.path());
  }
  std::fflush(stdout);
  Expect(process.StandardOutput.Count() == 0 && std::ftell(stdout) == 0, "a batch writes nothing to standard output");
  for (const auto& entry : std::filesystem::directory_iterator(process.Scratch)) {
    const std::string name = entry.path().filename().string();
    Expect(name == "out" || name == "stdout", "a batch writes nothing beside its working folder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Process& process = PrepareProcess();
  if (size < 2) return 0;
  const tarn::cli::BatchSettings settings = SettingsOf(data[0], data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string input = settings.Csv ? RenameCsv(text) : RenameTabSeparated(text);
  CountingBuffer discarded;
  std::ostream errors(&discarded);
  const int status = tarn::cli::RunBatch(settings, input, errors);
  Expect(status == 0 || status == 1 || status == 2, "a batch exits with 0, 1 or 2");
  CheckAndEmpty(process);
  return 0;
}
