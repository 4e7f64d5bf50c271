// tarn: drives the barcode controls from the command line.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "cli/batch.h"
#include "cli/help.h"
#include "cli/listing.h"
#include "cli/message_input.h"
#include "cli/output.h"
#include "cli/properties.h"
#include "cli/shell_commands.h"
#include "core/code_page.h"
#include "core/eci.h"
#include "library/image_files.h"
#include "library/message_intake.h"
#include "library/pixel_scale.h"
#include "library/symbologies.h"
#include "render/symbol_control.h"

namespace tarn::cli {
namespace {

// The tool writes through the C streams: the C++ standard streams would be set up at every start,
// for every command, though only `batch` reports through a stream.
void Put(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Standard error as a stream buffer, for the reports of `batch`.
class StandardErrorBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, stderr) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<size_t>(count), stderr));
  }
};

constexpr int kExitNoSymbol = 1;
constexpr int kExitUsage = 2;

std::string JoinedSymbologies() {
  std::string names;
  for (auto name : library::SymbologyNames()) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

void PrintHelp() {
  Put(stdout, std::string(
      "Usage:\n" + UsageLines() + R"(
Commands:
  pattern    Prints the module pattern that GetPatternData returns: one line per row,
             top row first, "1" for a dark module and "0" for a light one.
  codewords  Prints the final codeword sequence (data, then error correction) of the
             symbol that a paint or an export draws, decimal, space separated.
  save       Draws the symbol as the exports do and writes FILE in the format of its
             extension:
)" + FormatLines(13) + R"(             --size WxH is the drawing box (SetSize); without it the box just
             fits the symbol plus the standard quiet zone. --scale N draws N pixels a
             module (a narrow bar; Hexmark: between hexagon centres) in that fitted box
             instead of the size properties; --dpi is then only the file's stated
             resolution. --dpi N is the screen's resolution (96). --format FMT
             ()" + library::FormatNames() + R"() overrides the extension;
             "-o -" writes the file to standard output (needs --format).
             A save that fails (no symbol, a --size box smaller than the symbol, a
             setting that draws no module) writes nothing; --force writes the drawing
             as the controls' SaveAsBMP does (the exit status is still 1).
  batch      Writes one file per line of FILE ("-": standard input), with all cores
             (--jobs N: N threads): "OUTPUT<TAB>MESSAGE" lines, or with --csv (or a FILE
             ending in .csv) CSV whose header names the columns: output, message (UTF-8)
             or hex (bytes), and property names whose non-empty cells are written like
             --set. OPTIONS apply to every line before its own columns. Each failed line
             is reported on stderr with its line number and the others still run; a
             progress bar is shown when stderr is a terminal.
  properties Writes the control's persisted state after the options: --write-bag as
             "Key = Value" lines (the property bag keys, "_cx" and "_cy" included, the form
             --properties reads), --write-stream as the bytes of its stream save.
  registry   Prints the registry script of a control library (CONTROL is a SYMBOLOGY, a
             library name such as Tessera, or a ProgID, versioned or not) as registry editor
             text for the module at PATH; --unregister prints what unregistration removes.
  demo       Prints a sample symbol, then writes image files of every symbology into DIR
             (default "out").
  list       Prints the symbologies, the linear control's 91 entries and the image formats;
             "properties SYMBOLOGY --list" every property with its values and meaning.

SYMBOLOGY: )" + JoinedSymbologies() +
                     R"(

Options:
  --properties FILE           Loads the control's properties from FILE, "Key = Value" lines
                              with the property bag keys (Data, Orientation, ..., and the
                              extent _cx, _cy; '#' starts a comment line), before the other
                              options.
  --set NAME=VALUE            Writes a property by its interface name before encoding
                              (Mode, PreferredFormat, HandleTilde, ModuleSize, ...).
                              Booleans are -1 (true) or 0 (false); colours decimal or 0x-hex.
                              FieldVal=TEXT gives the message: no MESSAGE or --hex then.
                              Methods that only set options take their arguments
                              comma-separated: SetMicroQrOptions=3,2 (linear).
                              linear: Symbology=1..91 picks the barcode (9 Code 39,
                              14 EAN 13, ...), BarHeight and NarrowBarWidth in cm.
  --structured-append ID/COUNT
                              SetStructuredAppend(-1, ID, COUNT); datamatrix and hexmark.
  --hex HEX                   The message as raw bytes in hex (either case; '' is the empty
                              message), taken into the message buffer unconverted; the message
                              ends at the first 00 byte.
  --eci N                     Announces ECI designator N (0 to 999999) before the message, whose
                              bytes the encoder takes as they are (give them with --hex).
                              (-1: none). Not on linear.
  --utf8                      MESSAGE (or "-") is Unicode text: its UTF-8 bytes are encoded as
                              they are, under ECI 26 when any byte is 0x80 or above (ASCII
                              text gets no ECI). Invalid UTF-8 is a usage error. Not on linear;
                              batch: every line's message.
  --gs1                       MESSAGE is a GS1 element string, [AI]data as in
                              [01]09501101530003[17]251231[10]AB12: the AIs, lengths,
                              characters, check digits and dates are checked, and the symbol
                              carries FNC1 in first position and between fields. datamatrix,
                              qrcode, and linear on its GS1 entries (Symbology 13, 18 to 30).
  MESSAGE                     UTF-8 text, converted like a write of Data. "-" reads the
                              message from standard input as bytes, exactly as given
                              (unconverted, like --hex; a trailing newline is part of it).

Exit status: 0 success; 1 no symbol fits or the control did not take the message (batch: a
line failed); 2 usage error.
)"));
}

int UsageError(const std::string& message) {
  Put(stderr, "tarn: " + message + "\n(try 'tarn --help')\n");
  return kExitUsage;
}

int Failure(const std::string& message) {
  Put(stderr, "tarn: " + message + "\n");
  return kExitNoSymbol;
}

// The tool's exit for a refusal: a message the control does not keep is a failure, any other
// refusal a usage error.
int Refused(const Error& error) {
  return error.Code == kNothingDone ? Failure(error.Sentence) : UsageError(error.Sentence);
}

// Whole decimal numbers as the options take them: digits with an optional '-', nothing else.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// "A<separator>B" as two whole numbers.
template <typename T>
bool ParsePair(std::string_view text, char separator, T& first, T& second) {
  const size_t at = text.find(separator);
  return at != std::string_view::npos && ParseWhole(text.substr(0, at), first) &&
         ParseWhole(text.substr(at + 1), second);
}

// The options of a symbol request as the command line gives them.
struct RequestOptions {
  std::vector<std::pair<std::string_view, std::string_view>> Settings;  // --set NAME=VALUE
  std::optional<std::pair<int16_t, int16_t>> StructuredAppend;         // ID, COUNT
  std::optional<std::string> HexMessage;
  std::optional<std::string_view> TextMessage;
  std::optional<std::string> PropertiesFile;
  bool Gs1 = false;  // the message is a GS1 element string
  std::optional<int32_t> Eci;  // --eci N
  bool Utf8 = false;           // --utf8
  bool MessageFromInput = false;  // MESSAGE "-": HexMessage holds standard input
};

// A symbol request parsed from the command line and applied to a fresh control.
struct Request {
  std::unique_ptr<tarn::SymbolControl> Symbol;
  // The host's extent of the control: a property file may give it, the persisted forms write it.
  automation::Extent Extent = automation::kInitialExtent;
  // --utf8: the messages are Unicode text (batch applies it to every line).
  bool Utf8 = false;
};

// Parses [OPTIONS] (--hex HEX | MESSAGE), the arguments after SYMBOLOGY. Returns an exit status
// other than 0 for a malformed command line.
int ParseRequestOptions(std::span<const std::string_view> args, RequestOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--properties") {
      if (!hasValue) return UsageError("--properties needs FILE");
      options.PropertiesFile = std::string(args[++i]);
    } else if (arg == "--set") {
      if (!hasValue) return UsageError("--set needs NAME=VALUE");
      const std::string_view setting = args[++i];
      const size_t equals = setting.find('=');
      if (equals == std::string_view::npos || equals == 0) return UsageError("--set needs NAME=VALUE");
      options.Settings.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (arg == "--structured-append") {
      int16_t id = 0, count = 0;
      if (!hasValue || !ParsePair(args[++i], '/', id, count)) return UsageError("--structured-append needs ID/COUNT");
      options.StructuredAppend.emplace(id, count);
    } else if (arg == "--hex") {
      if (!hasValue) return UsageError("--hex needs HEX");
      std::string bytes;
      if (const std::string problem = ParseHex(args[++i], bytes); !problem.empty()) return UsageError("--hex " + problem);
      options.HexMessage = std::move(bytes);
    } else if (arg == "--gs1") {
      options.Gs1 = true;
    } else if (arg == "--eci") {
      int32_t designator = 0;
      // The range is the library's to check, in the words every face gives.
      if (!hasValue || !ParseWhole(args[++i], designator)) return UsageError("--eci needs a designator");
      options.Eci = designator;
    } else if (arg == "--utf8") {
      options.Utf8 = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg.substr(0, 2) == "--") {
      return UsageError("unknown option " + std::string(arg));
    } else {
      if (options.TextMessage) return UsageError("more than one MESSAGE");
      options.TextMessage = arg;
    }
  }
  if (options.HexMessage && options.TextMessage) return UsageError("give either --hex or MESSAGE, not both");
  if (options.TextMessage == "-") {
    std::string bytes;
    if (const std::string problem = ReadStandardInput(kMessageInputLimit, bytes); !problem.empty())
      return Failure("the message on standard input " + problem);
    options.HexMessage = std::move(bytes);
    options.TextMessage.reset();
    options.MessageFromInput = true;
  }
  return 0;
}

// --eci and --utf8: a control that announces ECI, one of them, and --utf8 with text to read.
int CheckEncodingOptions(const RequestOptions& options, ControlKind kind, bool messageRequired) {
  if (!options.Eci && !options.Utf8) return 0;
  if (const std::optional<Error> refused = library::EciRefusal(kind)) return Refused(*refused);
  if (options.Eci && options.Utf8) return UsageError("give either --eci or --utf8, not both");
  if (options.Gs1 && options.Utf8) return UsageError("give either --gs1 or --utf8, not both");
  if (options.Utf8 && options.HexMessage && !options.MessageFromInput)
    return UsageError("--utf8 takes MESSAGE as UTF-8 text; --hex gives bytes (add --eci N to announce them)");
  if (options.Utf8 && messageRequired && !options.TextMessage && !options.MessageFromInput)
    return UsageError("--utf8 needs MESSAGE");
  return 0;
}

// Usage errors that depend on the control: options it has no member for, and a FieldVal write,
// which gives the message itself, beside a MESSAGE or --hex.
int CheckOptionsFitControl(const RequestOptions& options, ControlKind kind, bool messageRequired) {
  if (options.StructuredAppend && !HasStructuredAppend(kind))
    return UsageError("--structured-append: this symbology has no structured append");
  const bool fieldVal = std::any_of(options.Settings.begin(), options.Settings.end(),
                                    [kind](const auto& setting) { return IsFieldVal(kind, setting.first); });
  const bool message = options.HexMessage || options.TextMessage;
  if (fieldVal && message) return UsageError("--set FieldVal=TEXT gives the message: leave out MESSAGE and --hex");
  if (messageRequired && !options.PropertiesFile && !message && !fieldVal)
    return UsageError("missing MESSAGE (or --hex)");
  if (options.Gs1 && !message) return UsageError("--gs1 needs the element string as MESSAGE");
  return CheckEncodingOptions(options, kind, messageRequired);
}

// The message the options give, in the form the message intake takes: UTF-8 text, bytes (--hex and
// standard input), Unicode text (--utf8) or a GS1 element string (--gs1); nothing when the control
// keeps its Data.
std::optional<library::MessageInput> MessageOf(const RequestOptions& options, bool asControls) {
  const std::optional<std::string_view> given =
      options.TextMessage ? options.TextMessage
                          : options.HexMessage ? std::optional<std::string_view>(*options.HexMessage) : std::nullopt;
  if (!given) return std::nullopt;
  using library::MessageForm;
  const MessageForm form = options.Gs1                                                      ? MessageForm::Gs1
                           : options.Utf8 && (options.TextMessage || options.MessageFromInput) ? MessageForm::Unicode
                           : options.TextMessage                                               ? MessageForm::Text
                                                                                               : MessageForm::Bytes;
  return library::MessageInput{form, *given, asControls};
}

// Parses SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE) into a configured control. Returns an exit
// status other than 0 when the request cannot be built. The message may be left out when a
// property file gives the Data, when --set FieldVal gives it, or without messageRequired; the
// control keeps its Data then.
int BuildRequest(const std::vector<std::string_view>& args, Request& request, bool messageRequired = true,
                 bool asControls = false) {
  if (args.empty()) return UsageError("missing SYMBOLOGY");
  request.Symbol = library::CreateControl(args[0]);
  if (!request.Symbol)
    return UsageError("unknown symbology '" + std::string(args[0]) + "' (" + JoinedSymbologies() + ")");
  tarn::SymbolControl& control = *request.Symbol;
  RequestOptions options;
  if (int status = ParseRequestOptions(std::span(args).subspan(1), options)) return status;
  if (int status = CheckOptionsFitControl(options, control.Kind(), messageRequired)) return status;
  if (options.StructuredAppend && !asControls) {
    // The control would quietly leave structured append off; the user asked for it.
    const auto [id, count] = *options.StructuredAppend;
    const int16_t most = control.Rules().MaxStructuredAppendCount;
    if (count < 2 || count > most || id < 1 || id > count)
      return UsageError("--structured-append ID/COUNT needs COUNT 2 to " + std::to_string(most) + " and ID 1 to COUNT");
  }

  if (options.PropertiesFile) {
    const std::string error = LoadPropertiesFile(control, *options.PropertiesFile, request.Extent);
    if (!error.empty()) return Failure(error);
  }
  for (const auto& [name, value] : options.Settings) {
    const std::string error = WriteProperty(control, name, value, asControls);
    if (!error.empty()) return UsageError(error);
  }
  if (options.StructuredAppend)
    static_cast<void>(control.SetStructuredAppend(kTrue, options.StructuredAppend->first,
                                                  options.StructuredAppend->second));  // always taken
  if (options.Eci) {
    if (const Error refused = library::SetEci(control, *options.Eci)) return Refused(refused);
  }
  request.Utf8 = options.Utf8;
  if (const std::optional<library::MessageInput> message = MessageOf(options, asControls)) {
    if (const Error refused = library::PutMessage(control, *message)) return Refused(refused);
  }
  return 0;
}

int RunPattern(const std::vector<std::string_view>& args) {
  Request request;
  if (int status = BuildRequest(args, request)) return status;
  const auto rows = library::PatternRows(library::Encode(*request.Symbol, EntryPoint::PatternData));
  if (!rows) return Failure(rows.error().Sentence);
  for (const auto& row : *rows) Put(stdout, row + '\n');
  return 0;
}

int RunCodewords(const std::vector<std::string_view>& args) {
  Request request;
  if (int status = BuildRequest(args, request)) return status;
  const auto codewords = library::Codewords(library::Encode(*request.Symbol, EntryPoint::Paint));
  if (!codewords) return Failure(codewords.error().Sentence);
  std::string line;
  for (uint16_t codeword : *codewords) {
    if (!line.empty()) line += ' ';
    line += std::to_string(codeword);
  }
  Put(stdout, line + '\n');
  return 0;
}

// The drawing options `save` and `batch` share: --size, --scale, --dpi and --format.
struct DrawingChoice {
  library::BoxSize Box;
  int32_t Scale = 0;  // pixels per module; 0: by the size properties
  int32_t Dpi = kDefaultScreenResolution;
  std::optional<library::ImageFormat> Format;
  // Write the drawing even when it is no barcode to print (see SaveImage).
  bool Force = false;
};

// Takes args[i] (and its value) when it is a drawing option: 0 when taken, or the usage error's
// exit status; nothing when args[i] is something else.
std::optional<int> TakeDrawingOption(const std::vector<std::string_view>& args, size_t& i, DrawingChoice& choice) {
  const bool hasValue = i + 1 < args.size();
  if (args[i] == "--size") {
    int32_t width = 0, height = 0;
    if (!hasValue || !ParsePair(args[++i], 'x', width, height)) return UsageError("--size needs WxH");
    choice.Box.emplace(width, height);
  } else if (args[i] == "--scale") {
    if (!hasValue || !ParseWhole(args[++i], choice.Scale) || !library::IsPixelScale(choice.Scale))
      return UsageError("--scale needs pixels per module, 1 to " + std::to_string(library::kMostPixelsPerModule));
  } else if (args[i] == "--dpi") {
    int32_t dpi = 0;
    if (!hasValue || !ParseWhole(args[++i], dpi) || dpi <= 0 || dpi > 100000)
      return UsageError("--dpi needs a positive resolution");
    choice.Dpi = dpi;
  } else if (args[i] == "--force") {
    choice.Force = true;
  } else if (args[i] == "--format") {
    choice.Format = hasValue ? library::FormatNamed(args[++i]) : std::nullopt;
    if (!choice.Format) return UsageError("--format needs one of " + library::FormatNames());
  } else {
    return std::nullopt;
  }
  return 0;
}

// The drawing options that only make sense together, once all are read. A box of 0 or less has
// no image; with --force it goes to the control as given, as a host's SetSize does.
int CheckDrawingChoice(const DrawingChoice& choice) {
  if (choice.Box && choice.Scale != 0) return UsageError("give either --size or --scale, not both");
  if (choice.Box && !choice.Force && (choice.Box->first <= 0 || choice.Box->second <= 0))
    return UsageError("--size needs WxH, both above 0");
  return 0;
}

int RunSave(const std::vector<std::string_view>& args) {
  std::vector<std::string_view> rest;
  DrawingChoice choice;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    if (const std::optional<int> taken = TakeDrawingOption(args, i, choice)) {
      if (*taken != 0) return *taken;
    } else if (args[i] == "-o") {
      if (i + 1 >= args.size()) return UsageError("-o needs FILE");
      output = std::string(args[++i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (int status = CheckDrawingChoice(choice)) return status;
  if (output.empty()) return UsageError("missing -o FILE");
  const std::optional<library::ImageFormat> format = choice.Format ? choice.Format : library::FormatOfPath(output);
  if (!format)
    return UsageError(output == "-" ? "-o - needs --format" : "FILE must end in ." + library::FormatNames() + " (or give --format)");

  Request request;
  if (int status = BuildRequest(rest, request, true, choice.Force)) return status;
  const auto image = library::Draw(library::Encode(*request.Symbol, EntryPoint::Export), *format,
                                   {choice.Box, choice.Scale, choice.Dpi});
  if (const std::string failed = SaveImage(image, output, choice.Force); !failed.empty())
    return Failure(failed);
  return 0;
}

// The most bytes a batch input may have: a bound on what an endless input can take, far beyond
// any real list of symbols (a million lines of 200 bytes).
constexpr size_t kBatchInputLimit = size_t{256} << 20;

// The input of `tarn batch` into text: the FILE's bytes, or standard input for "-". Returns why it
// cannot be used, or "".
std::string ReadBatchInput(const std::string& path, std::string& text) {
  if (path == "-") {
    const std::string problem = ReadStandardInput(kBatchInputLimit, text);
    return problem.empty() ? problem : "standard input " + problem;
  }
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return "cannot read " + path + ": " + std::generic_category().message(errno);
  if (std::string problem = ReadInput(file.get(), kBatchInputLimit, text); !problem.empty()) return path + " " + problem;
  return {};
}

int RunBatch(const std::vector<std::string_view>& args) {
  if (args.size() < 2) return UsageError("batch needs SYMBOLOGY and FILE");
  const std::string input(args.back());
  if (input.size() > 1 && input[0] == '-') return UsageError("batch needs FILE (or - for standard input) last");
  std::vector<std::string_view> rest;
  DrawingChoice choice;
  BatchSettings settings;
  settings.Csv = input.ends_with(".csv") || input.ends_with(".CSV");
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (const std::optional<int> taken = TakeDrawingOption(args, i, choice)) {
      if (*taken != 0) return *taken;
    } else if (args[i] == "--csv") {
      settings.Csv = true;
    } else if (args[i] == "--jobs") {
      int jobs = 0;
      if (i + 2 >= args.size() || !ParseWhole(args[++i], jobs) || jobs <= 0 || jobs > 1024)
        return UsageError("--jobs needs a number of threads");
      settings.Threads = static_cast<unsigned>(jobs);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (int status = CheckDrawingChoice(choice)) return status;
  // Each line's message would have to be an element string of its own.
  if (std::find(rest.begin(), rest.end(), "--gs1") != rest.end()) return UsageError("batch does not take --gs1");
  Request request;
  if (int status = BuildRequest(rest, request, false, choice.Force)) return status;
  settings.Symbology = std::string(args[0]);
  settings.Prototype = request.Symbol->State();
  settings.Dpi = choice.Dpi;
  settings.Box = choice.Box;
  settings.Scale = choice.Scale;
  settings.Format = choice.Format;
  settings.Force = choice.Force;
  settings.Utf8 = request.Utf8;
  settings.Progress = isatty(STDERR_FILENO) != 0;
  std::string text;
  if (const std::string problem = ReadBatchInput(input, text); !problem.empty()) return Failure(problem);
  StandardErrorBuffer buffer;
  std::ostream errors(&buffer);
  return cli::RunBatch(settings, text, errors);
}

// `tarn properties SYMBOLOGY --list`.
int RunPropertyListing(const std::vector<std::string_view>& args) {
  if (args.size() != 2 || args[1] != "--list") return UsageError("properties SYMBOLOGY --list takes nothing else");
  const std::optional<std::string> listing = PropertyListing(args[0]);
  if (!listing) return UsageError("unknown symbology '" + std::string(args[0]) + "' (" + JoinedSymbologies() + ")");
  Put(stdout, *listing);
  return 0;
}

int RunProperties(const std::vector<std::string_view>& args) {
  if (std::find(args.begin(), args.end(), "--list") != args.end()) return RunPropertyListing(args);
  std::vector<std::string_view> rest;
  std::string bagFile, streamFile;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--write-bag" || args[i] == "--write-stream") {
      if (!hasValue) return UsageError(std::string(args[i]) + " needs FILE");
      std::string& file = args[i] == "--write-bag" ? bagFile : streamFile;
      file = std::string(args[++i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (bagFile.empty() == streamFile.empty()) return UsageError("give one of --write-bag FILE or --write-stream FILE");
  Request request;
  if (int status = BuildRequest(rest, request, false)) return status;
  std::string failed;
  if (!bagFile.empty()) {
    const std::optional<std::string> text = PropertiesText(*request.Symbol, request.Extent);
    if (!text) return Failure("the control could not save its properties");
    failed = WriteOutput(bagFile, std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
  } else {
    const std::optional<std::vector<uint8_t>> bytes = StreamBytes(*request.Symbol, request.Extent);
    if (!bytes) return Failure("the control could not save its properties");
    failed = WriteOutput(streamFile, *bytes);
  }
  if (!failed.empty()) return Failure(failed);
  return 0;
}

// The main job of `make run`: a sample symbol on the terminal, then image files of every
// symbology in DIR.
int RunDemo(const std::vector<std::string_view>& args) {
  if (args.size() > 1) return UsageError("demo takes at most one DIR");
  const std::string directory = args.empty() ? "out" : std::string(args[0]);
  Put(stdout, "Data Matrix symbol of \"Tarn\" (1 = dark module):\n");
  if (int status = RunPattern({"datamatrix", "Tarn"})) return status;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Failure("cannot create " + directory);
  Put(stdout, "\nImage files:\n");
  for (std::string_view symbology : library::SymbologyNames()) {
    for (const char* extension : {"png", "bmp", "wmf", "svg"}) {
      const std::string path = directory + "/" + std::string(symbology) + "." + extension;
      if (int status = RunSave({symbology, "-o", path, "Tarn barcode controls 0123456789"})) return status;
      Put(stdout, "  " + path + "\n");
    }
  }
  return 0;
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
  if (command == "--version") {
    Put(stdout, VersionText());
    return 0;
  }
  if (AsksForHelp(args)) {
    if (const std::optional<std::string> help = CommandHelp(command)) {
      Put(stdout, *help);
      return 0;
    }
  }
  if (command == "list") {
    if (!args.empty()) return UsageError("list takes no arguments");
    Put(stdout, SymbologyListing());
    return 0;
  }
  if (command == "pattern") return RunPattern(args);
  if (command == "codewords") return RunCodewords(args);
  if (command == "save") return RunSave(args);
  if (command == "batch") return RunBatch(args);
  if (command == "properties") return RunProperties(args);
  if (command == "registry") return RunRegistry(args);
  if (command == "demo") return RunDemo(args);
  return UsageError("unknown command '" + std::string(command) + "'");
}

}  // namespace
}  // namespace tarn::cli

int main(int argc, char** argv) {
  // The tool's one answer to an exhausted allocator, wherever a command ran out.
  try {
    return tarn::cli::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    tarn::cli::Put(stderr, "tarn: out of memory\n");
    return 1;
  }
}
