// Every workload against every peer in one run, on the same messages: the four encoders against
// libqrencode, zint, libdmtx and zxing-cpp's writers; the file exports of `tarn save` against
// zint writing the same symbol at the same module size to the same kind of file; and the whole
// `tarn` process against the whole `zint` process (a save, and `tarn batch` of 2,000 labels against
// `zint --batch`). Prints one table (bench/peers/peer_table.h), then the peak memory of the
// processes.
#include <benchmark/benchmark.h>
#include <dmtx.h>
#include <fcntl.h>
#include <qrencode.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zint.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "core/device.h"
#include "files/file_output.h"
#include "gridlet/qr_encoder.h"
#include "hexmark/hex_encoder.h"
#include "library/image_files.h"
#include "library/message_intake.h"
#include "library/symbologies.h"
#include "peer_table.h"
#include "stackline/pdf417_encoder.h"
#include "tessera/dm_encoder.h"

namespace {

using tarn::bench::Goal;

// ---- Messages ----

std::string Repeat(std::string_view unit, size_t length) {
  std::string s;
  while (s.size() < length) s.append(unit);
  s.resize(length);
  return s;
}

// Lower-case words: byte mode in every QR Code encoder, `bytes` long.
std::string QrText(size_t bytes) {
  std::string message;
  uint32_t state = 12345;
  while (message.size() < bytes) {
    state = state * 1103515245u + 12345u;
    message += static_cast<char>('a' + (state >> 16) % 26);
    if (message.size() % 9 == 0) message += ' ';
  }
  message.resize(bytes);
  return message;
}

// Bytes 128-255: only byte compaction (PDF417) or Base256 (Data Matrix) can hold them.
std::string HighBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(128, 255);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(byte(random));
  return out;
}

std::wstring Widened(const std::string& bytes) {
  std::wstring wide;
  for (char c : bytes) wide += static_cast<wchar_t>(static_cast<uint8_t>(c));
  return wide;
}

const std::string kHello = "HELLO WORLD";
// The most version 40 holds in byte mode at L, M, Q and H.
constexpr size_t kQrCapacity[4] = {2953, 2331, 1663, 1273};
constexpr char kQrLevelName[4] = {'L', 'M', 'Q', 'H'};
// The encoder takes at most 1999 message bytes: 1999 upper-case characters in C40 (1333
// codewords) and 1555 Base256 bytes (1557) fill 144 x 144; 1998 digits (999) fill only 120 x 120.
const std::string kDmDigits = Repeat("0123456789", 1998);
const std::string kDmText = Repeat("ORDER 4711 QTY 12 SHIP TO MAIN ST ", 1999);
const std::string kDmBytes = HighBytes(1555, 144);
// 1000 high bytes in 30 columns at level 5: 900 codewords.
const std::string kPdfBytes = HighBytes(1000, 900);
// The QR Code of the exports: version 40 at M.
const std::string kQrExport = QrText(kQrCapacity[1]);
// 90 capitals and digits: close to the most mode 4 holds.
const std::string kHexFull = [] {
  std::string message;
  for (int i = 0; message.size() < 90; ++i) message += static_cast<char>(i % 3 == 2 ? '0' + i % 10 : 'A' + i % 26);
  return message;
}();

const unsigned char* Unsigned(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
int Length(const std::string& s) { return static_cast<int>(s.size()); }

// Runs the loop body and records allocations per iteration.
template <typename Body>
void CountingAllocations(benchmark::State& state, Body body) {
  const uint64_t before = tarn::bench::AllocationCount();
  for (auto _ : state) body();
  const uint64_t after = tarn::bench::AllocationCount();
  state.counters[tarn::bench::kAllocationsCounter] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
}

// ---- zint ----

struct ZintDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

ZintSymbol NewZint(int symbology, int inputMode) {
  ZintSymbol symbol(ZBarcode_Create());
  symbol->symbology = symbology;
  symbol->input_mode = inputMode;
  return symbol;
}

// Encodes with zint's settings filled in by `setup`; an error ends the benchmark.
template <typename Setup>
void ZintEncode(benchmark::State& state, int symbology, int inputMode, const std::string& message, Setup setup) {
  for (auto _ : state) {
    ZintSymbol symbol = NewZint(symbology, inputMode);
    setup(*symbol);
    if (ZBarcode_Encode(symbol.get(), Unsigned(message), Length(message)) >= ZINT_ERROR) {
      state.SkipWithError(symbol->errtxt);
      break;
    }
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
}

// ---- zxing-cpp ----

template <typename Text>
void ZxingEncode(benchmark::State& state, ZXing::BarcodeFormat format, const Text& message, int eccLevel,
                 ZXing::CharacterSet encoding) {
  ZXing::MultiFormatWriter writer(format);
  writer.setMargin(0);
  if (eccLevel >= 0) writer.setEccLevel(eccLevel);
  if (encoding != ZXing::CharacterSet::Unknown) writer.setEncoding(encoding);
  try {
    for (auto _ : state) {
      ZXing::BitMatrix matrix = writer.encode(message, 0, 0);
      benchmark::DoNotOptimize(matrix.width());
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

// ---- QR Code ----

void RegisterQr(const std::string& workload, const std::string& message, int level) {
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [message, level](benchmark::State& state) {
    tarn::QrEncoder encoder;
    CountingAllocations(state, [&] {
      auto symbol = encoder.Encode(message, {0, static_cast<int16_t>(level), 0});
      benchmark::DoNotOptimize(symbol);
    });
  });
  benchmark::RegisterBenchmark((workload + "/libqrencode").c_str(), [message, level](benchmark::State& state) {
    for (auto _ : state) {
      QRcode* code = QRcode_encodeString8bit(message.c_str(), 0, static_cast<QRecLevel>(level));
      benchmark::DoNotOptimize(code->data);
      QRcode_free(code);
    }
  });
  benchmark::RegisterBenchmark((workload + "/zint").c_str(), [message, level](benchmark::State& state) {
    ZintEncode(state, BARCODE_QRCODE, DATA_MODE, message, [level](zint_symbol& s) { s.option_1 = level + 1; });
  });
  // zxing-cpp's levels 0-8 map to L, M, Q, H by pairs.
  benchmark::RegisterBenchmark((workload + "/zxing").c_str(), [message, level](benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::QRCode, message, 2 * level + 1, ZXing::CharacterSet::Unknown);
  });
}

// ---- Data Matrix ----

void RegisterDm(const std::string& workload, const std::string& message) {
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [message](benchmark::State& state) {
    auto encoder = std::make_unique<tarn::DmEncoder>();
    CountingAllocations(state, [&] {
      auto symbol = encoder->Encode(message, tarn::DmEncodeOptions{});
      if (!symbol) state.SkipWithError("no symbol");
      benchmark::DoNotOptimize(symbol);
    });
  });
  benchmark::RegisterBenchmark((workload + "/zint").c_str(), [message](benchmark::State& state) {
    ZintEncode(state, BARCODE_DATAMATRIX, DATA_MODE | FAST_MODE, message, [](zint_symbol&) {});
  });
  // libdmtx's best scheme choice, drawn at one pixel a module without a margin (its encoder
  // always renders an image).
  benchmark::RegisterBenchmark((workload + "/libdmtx").c_str(), [message](benchmark::State& state) {
    for (auto _ : state) {
      DmtxEncode* encode = dmtxEncodeCreate();
      dmtxEncodeSetProp(encode, DmtxPropScheme, DmtxSchemeAutoBest);
      dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
      dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
      std::string copy = message;
      const bool ok =
          dmtxEncodeDataMatrix(encode, Length(copy), reinterpret_cast<unsigned char*>(copy.data())) == DmtxPass;
      dmtxEncodeDestroy(&encode);
      if (!ok) {
        state.SkipWithError("libdmtx cannot encode it");
        break;
      }
    }
  });
  benchmark::RegisterBenchmark((workload + "/zxing").c_str(), [message](benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::DataMatrix, Widened(message), -1, ZXing::CharacterSet::ISO8859_1);
  });
}

// ---- PDF417 ----

void RegisterPdf417(const std::string& workload, const std::string& message, int columns) {
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [message, columns](benchmark::State& state) {
    auto encoder = std::make_unique<tarn::Pdf417Encoder>();
    tarn::Pdf417Options options;
    options.Mode = 0;
    options.Columns = static_cast<int16_t>(columns);
    options.ErrorCorrectionLevel = 5;
    CountingAllocations(state, [&] {
      auto symbol = encoder->Encode(message, options);
      if (!symbol) state.SkipWithError("no symbol");
      benchmark::DoNotOptimize(symbol);
    });
  });
  benchmark::RegisterBenchmark((workload + "/zint").c_str(), [message, columns](benchmark::State& state) {
    ZintEncode(state, BARCODE_PDF417, DATA_MODE, message, [columns](zint_symbol& s) {
      s.option_1 = 5;
      s.option_2 = columns;
    });
  });
  benchmark::RegisterBenchmark((workload + "/zxing").c_str(), [message](benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::PDF417, Widened(message), 5, ZXing::CharacterSet::ISO8859_1);
  });
}

// ---- Hexmark ----

void RegisterHex(const std::string& workload, const std::string& message) {
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [message](benchmark::State& state) {
    auto encoder = std::make_unique<tarn::HexEncoder>();
    CountingAllocations(state, [&] {
      auto symbol = encoder->Encode(message, tarn::HexOptions{});
      if (!symbol) state.SkipWithError("no symbol");
      benchmark::DoNotOptimize(symbol);
    });
  });
  benchmark::RegisterBenchmark((workload + "/zint").c_str(), [message](benchmark::State& state) {
    ZintEncode(state, BARCODE_MAXICODE, DATA_MODE, message, [](zint_symbol& s) { s.option_1 = 4; });
  });
}

// ---- File exports ----

struct ExportCase {
  std::string Symbology;  // `tarn save` name
  std::string Label;
  int ZintSymbology;
  const std::string* Message;
  float ZintScale;  // zint's raster draws 2 x scale pixels a module
  std::function<void(zint_symbol&)> ZintSetup;
};

std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tarn_peer_bench_" + name)).string();
}

// The BMP row measures the controls' SaveAsBMP into the box `tarn save` fits to the symbol (one
// pipeline run a call); PNG and SVG measure `tarn save`'s drawing and file (fitting included).
std::string ExportWorkload(const std::string& label, tarn::library::ImageFormat format, const std::string& extension) {
  return format == tarn::library::ImageFormat::Bmp ? "SaveAsBMP " + label : "save " + label + " " + extension;
}

void RegisterExport(const ExportCase& c, const std::string& extension, tarn::library::ImageFormat format) {
  const std::string workload = ExportWorkload(c.Label, format, extension);
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [c, extension, format](benchmark::State& state) {
    const tarn::FixedDevice screen(96, 96);
    std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl(c.Symbology);
    if (!control) {
      state.SkipWithError("no such symbology");
      return;
    }
    control->SetScreen(&screen);
    if (tarn::library::PutMessageBytes(*control, *c.Message) != tarn::kOk) state.SkipWithError("message refused");
    const std::string path = TempFile("tarn." + extension);
    if (format == tarn::library::ImageFormat::Bmp) {
      if (!tarn::library::FitBoxToSymbol(*control, true)) state.SkipWithError("not drawn");
      const std::u16string widePath = std::filesystem::path(path).u16string();
      for (auto _ : state) {
        if (control->SaveAsBMP(widePath) != tarn::kOk) {
          state.SkipWithError("not saved");
          break;
        }
      }
      std::filesystem::remove(path);
      return;
    }
    for (auto _ : state) {
      const auto image = tarn::library::Draw(tarn::library::Encode(*control, tarn::EntryPoint::Export), format, {});
      if (!image || image->Drawn != tarn::kOk || tarn::WriteFileReplacing(path, {image->Bytes}) != tarn::kOk) {
        state.SkipWithError("not drawn");
        break;
      }
    }
    std::filesystem::remove(path);
  });
  benchmark::RegisterBenchmark((workload + "/zint").c_str(), [c, extension](benchmark::State& state) {
    const std::string path = TempFile("zint." + extension);
    for (auto _ : state) {
      ZintSymbol symbol = NewZint(c.ZintSymbology, DATA_MODE);
      symbol->scale = c.ZintScale;
      c.ZintSetup(*symbol);
      std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
      if (ZBarcode_Encode_and_Print(symbol.get(), Unsigned(*c.Message), Length(*c.Message), 0) >= ZINT_ERROR) {
        state.SkipWithError(symbol->errtxt);
        break;
      }
    }
    std::filesystem::remove(path);
  });
}

void RegisterExports(std::vector<std::string>& order) {
  // 0.07 cm at 96 dpi draws 3-pixel modules: zint's scale 1.5.
  const std::vector<ExportCase> cases = {
      {"datamatrix", "DM 144x144", BARCODE_DATAMATRIX, &kDmBytes, 1.5f, [](zint_symbol&) {}},
      {"qrcode", "QR v40-M", BARCODE_QRCODE, &kQrExport, 1.5f,
       [](zint_symbol& s) { s.option_1 = 2; }},
      {"pdf417", "PDF417 900cw", BARCODE_PDF417, &kPdfBytes, 1.5f,
       [](zint_symbol& s) {
         s.option_1 = 5;
         s.option_2 = 30;
       }},
      {"hexmark", "Hexmark mode 4", BARCODE_MAXICODE, &kHexFull, 1.0f, [](zint_symbol& s) { s.option_1 = 4; }},
  };
  for (const ExportCase& c : cases) {
    RegisterExport(c, "bmp", tarn::library::ImageFormat::Bmp);
    RegisterExport(c, "png", tarn::library::ImageFormat::Png);
    RegisterExport(c, "svg", tarn::library::ImageFormat::Svg);
    order.push_back(ExportWorkload(c.Label, tarn::library::ImageFormat::Bmp, "bmp"));
    order.push_back(ExportWorkload(c.Label, tarn::library::ImageFormat::Png, "png"));
    order.push_back(ExportWorkload(c.Label, tarn::library::ImageFormat::Svg, "svg"));
  }
}

// ---- Whole processes ----

// Runs the program with its output to /dev/null and returns the CPU (user and system) the child
// took, in nanoseconds; -1 when it could not run or failed.
double ChildCpuNanoseconds(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto ns = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3; };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The VmHWM line of /proc/PID/status in kilobytes, 0 when missing.
long HighWaterKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The peak resident memory of the program's own image, in kilobytes (0 when it could not run):
// read as it exits, stopped there by ptrace. The child's rusage cannot tell it, as it counts the
// memory of the process that started it too.
long ChildPeakKilobytes(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    execv(args[0], args.data());
    _exit(127);
  }
  long peak = 0;
  int status = 0;
  bool first = true;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = 0;
    if (first) {  // stopped at the exec
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
      first = false;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = HighWaterKilobytes(pid);
    } else {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : 0;
}

// The wall-clock time `work` took, in nanoseconds.
template <typename Work>
double WallNanoseconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// The wall-clock time the program took, in nanoseconds; -1 when it could not run or failed.
double ChildWallNanoseconds(const std::vector<std::string>& argv) {
  double cpu = 0;
  const double wall = WallNanoseconds([&] { cpu = ChildCpuNanoseconds(argv); });
  return cpu < 0 ? -1 : wall;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Both programs in one benchmark, alternating run by run: the load of a shared machine, which
// drifts over seconds, falls on both alike. Each is reported as its median run, which a process
// now and then delayed by the machine does not move.
void RegisterProcess(const std::string& workload, std::vector<std::string> ours, std::vector<std::string> zint,
                     int runs = 200) {
  benchmark::RegisterBenchmark((workload + "/tarn").c_str(), [ours, zint](benchmark::State& state) {
    std::vector<double> ourTimes, zintTimes;
    for (auto _ : state) {
      const double theirs = ChildCpuNanoseconds(zint);
      const double mine = ChildCpuNanoseconds(ours);
      if (theirs < 0 || mine < 0) {
        state.SkipWithError("a program failed");
        return;
      }
      zintTimes.push_back(theirs);
      ourTimes.push_back(mine);
    }
    state.counters[tarn::bench::kOwnTimeCounter] = Median(ourTimes);
    state.counters[std::string("zint") + tarn::bench::kPeerTimeSuffix] = Median(zintTimes);
  })->Iterations(runs);
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

// The same symbol by both programs, at 3 pixels a module (zint's scale 1.5), in PNG files.
struct ProcessCase {
  std::string Workload;
  std::vector<std::string> Tarn;
  std::vector<std::string> Zint;
  int Runs;
};

// The scratch folder of the batch case: its input files, and outputs named tarn*.png and zint*.png.
std::filesystem::path BatchFolder() { return std::filesystem::temp_directory_path() / "tarn_peer_bench_batch"; }

// 2,000 URL labels: one QR Code (level M, quiet zone) in a PNG file a line, by `tarn batch` on one
// thread and by `zint --batch`, into a scratch folder.
ProcessCase BatchCase(int jobs = 1) {
  const std::filesystem::path folder = BatchFolder();
  std::filesystem::create_directories(folder);
  std::ofstream labels(folder / "labels.tsv"), lines(folder / "labels.txt");
  for (int i = 0; i < 2000; ++i) {
    char url[80];
    std::snprintf(url, sizeof url, "https://example.com/item/%06d?ref=label&batch=2026", i);
    char name[32];
    std::snprintf(name, sizeof name, "tarn%05d.png", i + 1);
    labels << (folder / name).string() << '\t' << url << '\n';
    lines << url << '\n';
  }
  return {"process: batch qrcode 2000 URLs png",
          {TARN_TOOL_PATH, "batch", "qrcode", "--jobs", std::to_string(jobs), (folder / "labels.tsv").string()},
          {"/usr/bin/zint", "-b", "58", "--secure=2", "--scale=1.5", "--quietzones", "--batch", "-i",
           (folder / "labels.txt").string(), "--filetype=PNG", "-o", (folder / "zint~~~~~.png").string()},
          10};
}

std::vector<ProcessCase> SaveCases() {
  return {
      {"process: save DM 144x144 png",
       {TARN_TOOL_PATH, "save", "datamatrix", "--hex", Hex(kDmBytes), "-o", TempFile("process_tarn.png")},
       {"/usr/bin/zint", "-b", "71", "--binary", "--scale=1.5", "--quietzones", "-d", kDmBytes, "-o",
        TempFile("process_zint.png")},
       50},
      {"process: save QR v40-M png",
       {TARN_TOOL_PATH, "save", "qrcode", kQrExport, "-o", TempFile("process_tarn.png")},
       {"/usr/bin/zint", "-b", "58", "--secure=2", "--scale=1.5", "--quietzones", "-d", kQrExport, "-o",
        TempFile("process_zint.png")},
       50},
  };
}

// The peak resident memory of both programs, median of a few runs each, printed after the table.
void PrintPeakMemory(const std::vector<ProcessCase>& cases) {
  std::printf("\nPeak resident memory of the whole process (kB, median of 5 runs)\n");
  std::printf("%-44s %10s %10s\n", "workload", "tarn", "zint");
  for (const ProcessCase& c : cases) {
    std::vector<double> ours, theirs;
    for (int run = 0; run < 5; ++run) {
      ours.push_back(static_cast<double>(ChildPeakKilobytes(c.Tarn)));
      theirs.push_back(static_cast<double>(ChildPeakKilobytes(c.Zint)));
    }
    std::printf("%-44s %10.0f %10.0f\n", c.Workload.c_str(), Median(ours), Median(theirs));
  }
}

// Registers every benchmark; the workloads in the order the table lists them (the runs themselves
// come in random order).
std::vector<std::string> RegisterAll(const std::vector<ProcessCase>& processes) {
  std::vector<std::string> order;
  auto listed = [&order](std::string workload) {
    order.push_back(workload);
    return workload;
  };
  for (int level = 0; level < 4; ++level)
    RegisterQr(listed(std::string("QR v40-") + kQrLevelName[level] + " auto mask"), QrText(kQrCapacity[level]), level);
  RegisterQr(listed("QR HELLO WORLD-M"), kHello, 1);
  RegisterDm(listed("DM 120x120 1998 digits"), kDmDigits);
  RegisterDm(listed("DM 144x144 text (C40)"), kDmText);
  RegisterDm(listed("DM 144x144 bytes (Base256)"), kDmBytes);
  RegisterDm(listed("DM HELLO WORLD"), kHello);
  RegisterPdf417(listed("PDF417 900 codewords"), kPdfBytes, 30);
  RegisterPdf417(listed("PDF417 HELLO WORLD"), kHello, 4);
  RegisterHex(listed("Hexmark mode 4 full"), kHexFull);
  RegisterHex(listed("Hexmark mode 4 HELLO WORLD"), kHello);
  RegisterExports(order);
  const std::vector<std::string> tarnProcess{TARN_TOOL_PATH, "pattern", "datamatrix", "12"};
  const std::vector<std::string> zintProcess{"/usr/bin/zint", "-b", "71", "-d", "12", "--dump"};
  RegisterProcess(listed("process: pattern datamatrix 12"), tarnProcess, zintProcess);
  for (const ProcessCase& c : processes) RegisterProcess(listed(c.Workload), c.Tarn, c.Zint, c.Runs);
  return order;
}

std::map<std::string, Goal> Goals() {
  std::map<std::string, Goal> goals;
  for (char level : kQrLevelName)
    goals[std::string("QR v40-") + level + " auto mask"] = Goal{0.05, "libqrencode"};
  for (const char* dm : {"DM 120x120 1998 digits", "DM 144x144 text (C40)", "DM 144x144 bytes (Base256)"})
    goals[dm] = Goal{0.5, "zint"};
  goals["PDF417 900 codewords"] = Goal{0.25, "zint"};
  goals["Hexmark mode 4 full"] = Goal{0.5, "zint"};
  goals["Hexmark mode 4 HELLO WORLD"] = Goal{0.5, "zint"};
  goals["SaveAsBMP DM 144x144"] = Goal{0.25, "zint"};
  goals["SaveAsBMP PDF417 900cw"] = Goal{0.25, "zint"};
  goals["SaveAsBMP Hexmark mode 4"] = Goal{0.5, "zint"};
  goals["save DM 144x144 png"] = Goal{0.5, "zint"};
  goals["save DM 144x144 svg"] = Goal{0.25, "zint"};
  goals["process: save DM 144x144 png"] = Goal{0.25, "zint"};
  goals["process: batch qrcode 2000 URLs png"] = Goal{0.5, "zint"};
  goals["process: pattern datamatrix 12"] = Goal{0.6, "zint"};
  return goals;
}

// The wall clock of `threads` threads each running the same arithmetic loop (about 50 ms alone),
// in nanoseconds: what a machine whose cores are shared (hyperthreads, a virtual machine's host)
// gives several busy threads, against one.
double ParallelLoopNanoseconds(unsigned threads) {
  auto loop = [] {
    uint64_t x = 88172645463325252u;
    for (int i = 0; i < 40'000'000; ++i) x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    benchmark::DoNotOptimize(x);
  };
  return WallNanoseconds([&] {
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(loop);
  });
}

// How much sooner `tarn batch` ends on every core than on one: the wall-clock times of the batch
// case with --jobs N and --jobs 1, alternating, median of 7 runs each, printed after the table.
// Each run writes new files, as a batch usually does: the outputs of the run before are removed
// first. (Replacing files makes ext4 start writing each one out as it is renamed over the old,
// which bounds the wall clock of both alike.)
void PrintBatchScaling() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const ProcessCase one = BatchCase(1), all = BatchCase(static_cast<int>(cores));
  auto fresh = [&](const ProcessCase& c) {
    for (const auto& entry : std::filesystem::directory_iterator(BatchFolder()))
      if (entry.path().filename().string().rfind("tarn", 0) == 0) std::filesystem::remove(entry.path());
    return ChildWallNanoseconds(c.Tarn);
  };
  std::vector<double> oneTimes, allTimes, loopOne, loopAll;
  for (int run = 0; run < 7; ++run) {
    oneTimes.push_back(fresh(one));
    allTimes.push_back(fresh(all));
    loopOne.push_back(ParallelLoopNanoseconds(1));
    loopAll.push_back(ParallelLoopNanoseconds(cores));
  }
  const double oneMedian = Median(oneTimes), allMedian = Median(allTimes);
  std::printf("\n`tarn batch` of the batch case, wall clock (ms, median of 7 runs)\n");
  std::printf("--jobs 1: %.1f   --jobs %u: %.1f   %.2f times as fast (goal %.1f on %u cores)\n", oneMedian / 1e6, cores,
              allMedian / 1e6, oneMedian / allMedian, 0.9 * cores, cores);
  // The same work on every core at once against one core: 1 when the cores share everything, the
  // core count when they share nothing.
  std::printf("the machine: %u threads of one arithmetic loop each do %.2f times the work of one in the same time\n",
              cores, static_cast<double>(cores) * Median(loopOne) / Median(loopAll));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<ProcessCase> processes = SaveCases();
  processes.push_back(BatchCase());
  const std::vector<std::string> order = RegisterAll(processes);
  // Several repetitions of every benchmark, in random order across the whole run so that ours and
  // the peers' share the machine's changing load; the table takes their medians.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string minTime = "--benchmark_min_time=0.05";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), aggregates.data(), minTime.data(), interleaving.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  tarn::bench::PeerTableReporter reporter(Goals(), order);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintPeakMemory(processes);
  PrintBatchScaling();
  return 0;
}
