#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/message_input.h"
#include "cli/output.h"
#include "cli/properties.h"
#include "core/device.h"
#include "library/message_intake.h"
#include "library/symbologies.h"

namespace tarn::cli {
namespace {

constexpr int kExitLineFailed = 1;
constexpr int kExitUsage = 2;

// One input line's file. A line that could not be read keeps its reason in Error and is not run.
struct Job {
  size_t Line = 0;
  std::string Output;
  std::optional<std::string> Text;   // UTF-8, converted like a write of Data
  std::optional<std::string> Bytes;  // raw message bytes
  std::vector<std::pair<std::string, std::string>> Properties;
  std::string Error;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// ---- Tab-separated lines ----

std::vector<Job> ReadTabSeparated(std::string_view input) {
  std::vector<Job> jobs;
  size_t lineNumber = 0;
  while (!input.empty()) {
    ++lineNumber;
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = WithoutCarriageReturn(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) continue;
    Job job;
    job.Line = lineNumber;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) {
      job.Error = "expected OUTPUT<TAB>MESSAGE";
    } else {
      job.Output = std::string(line.substr(0, tab));
      job.Text = std::string(line.substr(tab + 1));
    }
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// ---- CSV ----

struct CsvRecord {
  size_t Line = 0;
  std::vector<std::string> Fields;
  bool Malformed = false;  // a quote left open, or text after a closing quote
};

// Splits CSV text into records: fields separated by commas, optionally in double quotes with ""
// for a quote; a quoted field may hold commas and line breaks. Line counts the record's first line.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  std::optional<CsvRecord> Next() {
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    if (pos_ >= text_.size()) return std::nullopt;
    CsvRecord record;
    record.Line = line_;
    for (;;) {
      record.Fields.push_back(Field(record.Malformed));
      if (pos_ >= text_.size()) break;
      const char separator = text_[pos_++];
      if (separator == '\n') {
        ++line_;
        break;
      }
    }
    for (std::string& field : record.Fields)
      if (!field.empty() && field.back() == '\r') field.pop_back();
    return record;
  }

 private:
  // Reads one field and stops at its comma or line break (not consumed).
  std::string Field(bool& malformed) {
    std::string field;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) {
          malformed = true;
          return field;
        }
        const char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            field += '"';
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field += c;
      }
      if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
      if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n') {
        malformed = true;
        SkipField();
      }
      return field;
    }
    const size_t start = pos_;
    SkipField();
    return std::string(text_.substr(start, pos_ - start));
  }

  void SkipField() {
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n') ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
};

// What each CSV column holds.
struct CsvColumns {
  std::optional<size_t> Output, Message, Hex;
  std::vector<std::pair<size_t, std::string>> Properties;
};

// The columns of the header, or the reason it cannot be used.
std::optional<CsvColumns> ReadHeader(const CsvRecord& header, ControlKind kind, std::string& error) {
  CsvColumns columns;
  for (size_t i = 0; i < header.Fields.size(); ++i) {
    const std::string& name = header.Fields[i];
    std::optional<size_t>* reserved = EqualsIgnoringCase(name, "output")    ? &columns.Output
                                      : EqualsIgnoringCase(name, "message") ? &columns.Message
                                      : EqualsIgnoringCase(name, "hex")     ? &columns.Hex
                                                                            : nullptr;
    if (reserved != nullptr) {
      if (*reserved) {
        error = "the header names column '" + name + "' twice";
        return std::nullopt;
      }
      *reserved = i;
    } else if (IsPropertyName(kind, name)) {
      columns.Properties.emplace_back(i, name);
    } else {
      error = "the header's column '" + name + "' is neither output, message, hex nor a property of this control";
      return std::nullopt;
    }
  }
  if (header.Malformed || !columns.Output) {
    error = "the CSV header must name an 'output' column";
    return std::nullopt;
  }
  return columns;
}

Job JobOfRecord(const CsvRecord& record, const CsvColumns& columns, size_t columnCount) {
  Job job;
  job.Line = record.Line;
  if (record.Malformed) {
    job.Error = "unbalanced quotes";
    return job;
  }
  if (record.Fields.size() != columnCount) {
    job.Error = std::to_string(record.Fields.size()) + " fields where the header has " + std::to_string(columnCount);
    return job;
  }
  job.Output = record.Fields[*columns.Output];
  if (job.Output.empty()) job.Error = "no output file name";
  if (columns.Message) job.Text = record.Fields[*columns.Message];
  if (columns.Hex && !record.Fields[*columns.Hex].empty()) {
    std::string bytes;
    if (job.Text && !job.Text->empty()) job.Error = "give either message or hex, not both";
    if (const std::string problem = ParseHex(record.Fields[*columns.Hex], bytes); !problem.empty())
      job.Error = "hex " + problem;
    job.Text.reset();
    job.Bytes = std::move(bytes);
  }
  for (const auto& [index, name] : columns.Properties)
    if (!record.Fields[index].empty()) job.Properties.emplace_back(name, record.Fields[index]);
  return job;
}

std::optional<std::vector<Job>> ReadCsv(std::string_view input, ControlKind kind, std::string& error) {
  CsvReader reader(input);
  const std::optional<CsvRecord> header = reader.Next();
  if (!header) {
    error = "the CSV input has no header";
    return std::nullopt;
  }
  const std::optional<CsvColumns> columns = ReadHeader(*header, kind, error);
  if (!columns) return std::nullopt;
  std::vector<Job> jobs;
  while (const std::optional<CsvRecord> record = reader.Next())
    jobs.push_back(JobOfRecord(*record, *columns, header->Fields.size()));
  return jobs;
}

// ---- Outputs ----

// Fails the lines whose output no file can take: a name with a NUL byte (the system would cut the
// name there), "-" (the files of all lines would run together on standard output), and a name an
// earlier line writes already (the later line fails, so each file holds one line's symbol).
void RefuseUnwritableOutputs(std::vector<Job>& jobs) {
  std::unordered_map<std::string, size_t> firstLine;
  firstLine.reserve(jobs.size());
  for (Job& job : jobs) {
    if (!job.Error.empty() || job.Output.empty()) continue;
    if (job.Output.find('\0') != std::string::npos) {
      job.Error = "the output name holds a NUL byte, which no file name can hold";
    } else if (job.Output == "-") {
      job.Error = "'-' is no batch output: each line writes a file of its own";
    } else {
      const auto [first, added] =
          firstLine.try_emplace(std::filesystem::path(job.Output).lexically_normal().string(), job.Line);
      if (!added) job.Error = "output also written by line " + std::to_string(first->second);
    }
  }
}

// ---- Running the jobs ----

// One worker's control, set back to the prototype state before every job (the encoders keep
// nothing between requests, so a fresh state is a fresh control).
class Worker {
 public:
  explicit Worker(const BatchSettings& settings)
      : settings_(settings), screen_(settings.Dpi, settings.Dpi), control_(library::CreateControl(settings.Symbology)) {
    control_->SetScreen(&screen_);
  }

  // The line's message as the message intake takes it: bytes from a hex column, else text (Unicode
  // with --utf8); nothing when the line gives none and the prototype's Data stands.
  std::optional<library::MessageInput> MessageOf(const Job& job) const {
    using library::MessageForm;
    if (job.Bytes) return library::MessageInput{MessageForm::Bytes, *job.Bytes};
    if (!job.Text) return std::nullopt;
    return library::MessageInput{settings_.Utf8 ? MessageForm::Unicode : MessageForm::Text, *job.Text, settings_.Force};
  }

  // Writes the job's file; the reason when it failed, else empty.
  std::string Run(const Job& job) {
    if (!job.Error.empty()) return job.Error;
    const std::optional<library::ImageFormat> format = settings_.Format ? settings_.Format : library::FormatOfPath(job.Output);
    if (!format) return job.Output + ": the file name must end in ." + library::FormatNames();
    SymbolControl& control = *control_;
    control.MutableState() = settings_.Prototype;
    for (const auto& [name, value] : job.Properties) {
      const std::string error = WriteProperty(control, name, value, settings_.Force);
      if (!error.empty()) return error;
    }
    if (const std::optional<library::MessageInput> message = MessageOf(job)) {
      if (const Error refused = library::PutMessage(control, *message)) return refused.Sentence;
    }
    library::Symbol symbol = library::Encode(control, EntryPoint::Export, std::move(workspace_));
    const auto image = library::Draw(symbol, *format, {settings_.Box, settings_.Scale, settings_.Dpi});
    workspace_ = symbol.TakeWorkspace();
    return SaveImage(image, job.Output, settings_.Force);
  }

 private:
  const BatchSettings& settings_;
  FixedDevice screen_;
  std::unique_ptr<SymbolControl> control_;
  // The control each line's symbol is encoded and drawn on, handed from symbol to symbol.
  std::unique_ptr<SymbolControl> workspace_;
};

// Runs one job, answering an exhausted allocator for that line alone.
std::string RunGuarded(Worker& worker, const Job& job) {
  try {
    return worker.Run(job);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}

void DrawProgress(std::ostream& out, size_t done, size_t total) {
  constexpr size_t kWidth = 40;
  const size_t filled = total == 0 ? kWidth : done * kWidth / total;
  out << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << done << "/" << total
      << std::flush;
}

// Runs the jobs on the settings' threads; failures[i] receives job i's reason.
std::vector<std::string> RunJobs(const BatchSettings& settings, const std::vector<Job>& jobs, std::ostream& progress) {
  std::vector<std::string> failures(jobs.size());
  std::atomic<size_t> next{0}, done{0};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(settings.Threads != 0 ? settings.Threads : cores, std::max<size_t>(jobs.size(), 1));
  auto work = [&] {
    Worker worker(settings);
    for (size_t i = next++; i < jobs.size(); i = next++) {
      failures[i] = RunGuarded(worker, jobs[i]);
      ++done;
    }
  };
  std::vector<std::jthread> pool;
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  if (settings.Progress) {
    while (done < jobs.size()) {
      DrawProgress(progress, done, jobs.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    DrawProgress(progress, jobs.size(), jobs.size());
    progress << "\n";
  }
  pool.clear();
  return failures;
}

}  // namespace

int RunBatch(const BatchSettings& settings, std::string_view input, std::ostream& errors) {
  // Spreadsheets save CSV as UTF-8 with a byte order mark, which is no part of the first column's name.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (input.starts_with(kByteOrderMark)) input.remove_prefix(kByteOrderMark.size());
  std::vector<Job> jobs;
  if (settings.Csv) {
    std::string error;
    std::optional<std::vector<Job>> read = ReadCsv(input, library::CreateControl(settings.Symbology)->Kind(), error);
    if (!read) {
      errors << "tarn: " << error << "\n";
      return kExitUsage;
    }
    jobs = std::move(*read);
  } else {
    jobs = ReadTabSeparated(input);
  }
  RefuseUnwritableOutputs(jobs);
  const std::vector<std::string> failures = RunJobs(settings, jobs, errors);
  int status = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (failures[i].empty()) continue;
    errors << "tarn: line " << jobs[i].Line << ": " << failures[i] << "\n";
    status = kExitLineFailed;
  }
  return status;
}

}  // namespace tarn::cli
