// tarn: drives the barcode controls from the command line.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/properties.h"
#include "cli/symbologies.h"
#include "core/code_page.h"

namespace tarn::cli {
namespace {

constexpr int kExitNoSymbol = 1;
constexpr int kExitUsage = 2;

std::string JoinedSymbologies() {
  std::string names;
  for (auto name : SymbologyNames()) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

void PrintHelp() {
  std::cout <<
      R"(Usage:
  tarn pattern   SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)
  tarn codewords SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)
  tarn demo [DIR]
  tarn --help

Commands:
  pattern    Prints the module pattern that GetPatternData returns: one line per row,
             top row first, "1" for a dark module and "0" for a light one.
  codewords  Prints the final codeword sequence (data, then error correction) of the
             symbol that a paint or an export draws, decimal, space separated.
  demo       Prints a sample symbol.

SYMBOLOGY: )" << JoinedSymbologies()
            << R"(

Options:
  --set NAME=VALUE            Writes a property by its interface name before encoding
                              (Mode, PreferredFormat, HandleTilde, ModuleSize, ...).
                              Booleans are -1 (true) or 0 (false); colours decimal or 0x-hex.
  --structured-append ID/COUNT
                              SetStructuredAppend(-1, ID, COUNT).
  --hex HEX                   The message as raw bytes in hex (either case; '' is the empty
                              message), taken into the message buffer unconverted; the message
                              ends at the first 00 byte.
  MESSAGE                     UTF-8 text, converted like a write of Data.

Exit status: 0 success; 1 no symbol fits or the control did not take the message; 2 usage error.
)";
}

int UsageError(const std::string& message) {
  std::cerr << "tarn: " << message << "\n(try 'tarn --help')\n";
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::cerr << "tarn: " << message << "\n";
  return kExitNoSymbol;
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

// A symbol request parsed from the command line and applied to a fresh control.
struct Request {
  std::unique_ptr<tarn::Control> Symbol;
};

// Parses SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE) into a configured control. Returns an exit
// status other than 0 when the request cannot be built.
int BuildRequest(const std::vector<std::string_view>& args, Request& request) {
  if (args.empty()) return UsageError("missing SYMBOLOGY");
  request.Symbol = CreateControl(args[0]);
  if (!request.Symbol) return UsageError("unknown symbology '" + std::string(args[0]) + "' (" + JoinedSymbologies() + ")");
  tarn::Control& control = *request.Symbol;

  std::vector<std::pair<std::string_view, std::string_view>> settings;
  bool haveStructuredAppend = false;
  int16_t symbolID = 0, symbolCount = 0;
  std::optional<std::string> hexMessage;
  std::optional<std::string_view> textMessage;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--set") {
      if (!hasValue) return UsageError("--set needs NAME=VALUE");
      const std::string_view setting = args[++i];
      const size_t equals = setting.find('=');
      if (equals == std::string_view::npos || equals == 0) return UsageError("--set needs NAME=VALUE");
      settings.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (arg == "--structured-append") {
      if (!hasValue) return UsageError("--structured-append needs ID/COUNT");
      const std::string value(args[++i]);
      int id = 0, count = 0;
      char extra = 0;
      if (std::sscanf(value.c_str(), "%d/%d%c", &id, &count, &extra) != 2 || id < -32768 || id > 32767 ||
          count < -32768 || count > 32767)
        return UsageError("--structured-append needs ID/COUNT");
      haveStructuredAppend = true;
      symbolID = static_cast<int16_t>(id);
      symbolCount = static_cast<int16_t>(count);
    } else if (arg == "--hex") {
      if (!hasValue) return UsageError("--hex needs HEX");
      std::string bytes;
      if (!ParseHex(args[++i], bytes)) return UsageError("--hex needs an even number of hex digits");
      hexMessage = std::move(bytes);
    } else if (arg.size() > 1 && arg[0] == '-' && arg.substr(0, 2) == "--") {
      return UsageError("unknown option " + std::string(arg));
    } else {
      if (textMessage) return UsageError("more than one MESSAGE");
      textMessage = arg;
    }
  }
  if (hexMessage && textMessage) return UsageError("give either --hex or MESSAGE, not both");
  if (!hexMessage && !textMessage) return UsageError("missing MESSAGE (or --hex)");

  for (const auto& [name, value] : settings) {
    const std::string error = WriteProperty(control, name, value);
    if (!error.empty()) return UsageError(error);
  }
  if (haveStructuredAppend) control.SetStructuredAppend(kTrue, symbolID, symbolCount);

  if (textMessage) {
    if (control.PutData(std::u16string_view(Utf8ToUtf16(*textMessage))) != kOk)
      return Failure("the control does not take a message this long");
  } else {
    // Raw bytes go into the message buffer unconverted; the buffer ends at the first NUL.
    std::string bytes = *hexMessage;
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (static_cast<int64_t>(bytes.size()) > LimitsOf(control.Kind()).DataBytes)
      return Failure("the control does not take a message this long");
    control.MutableState().Data = bytes;
    control.MutableState().Message = bytes;
  }
  return 0;
}

int RunPattern(const std::vector<std::string_view>& args) {
  Request request;
  if (int status = BuildRequest(args, request)) return status;
  Status status = kOk;
  const auto rows = PatternRows(*request.Symbol, status);
  if (!rows) return Failure("no symbol fits the message");
  for (const auto& row : *rows) std::cout << row << '\n';
  return 0;
}

int RunCodewords(const std::vector<std::string_view>& args) {
  Request request;
  if (int status = BuildRequest(args, request)) return status;
  const PaintedCodewords painted = PaintCodewords(*request.Symbol);
  if (!painted.HasSymbol)
    return Failure(painted.Reason.empty() ? "no symbol fits the message" : painted.Reason);
  std::string line;
  for (int32_t codeword : painted.Codewords) line += (line.empty() ? "" : " ") + std::to_string(codeword);
  std::cout << line << '\n';
  return 0;
}

int RunDemo(const std::vector<std::string_view>&) {
  std::cout << "Data Matrix symbol of \"Tarn\" (1 = dark module):\n";
  return RunPattern({"datamatrix", "Tarn"});
}

int Main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("missing command");
  const std::string_view command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    PrintHelp();
    return 0;
  }
  if (command == "pattern") return RunPattern(args);
  if (command == "codewords") return RunCodewords(args);
  if (command == "demo") return RunDemo(args);
  return UsageError("unknown command '" + std::string(command) + "'");
}

}  // namespace
}  // namespace tarn::cli

int main(int argc, char** argv) { return tarn::cli::Main(argc, argv); }
