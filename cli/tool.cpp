#include "cli/tool.h"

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
#include "cli/options.h"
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

int UsageError(const std::string& message) {
  Put(stderr, "tarn: " + message + "\n(try 'tarn --help')\n");
  return kExitUsage;
}

// "--size needs WxH": the option's value is missing or malformed.
int NeedsValue(const Option& option) { return UsageError(std::string(option.Name) + " needs " + std::string(option.Value)); }

// The value of the option at args[i], which i then moves to; nothing for a flag or when the
// command line ends before the value.
std::optional<std::string_view> TakeValue(const Option& option, std::span<const std::string_view> args, size_t& i) {
  if (option.Value.empty() || i + 1 >= args.size()) return std::nullopt;
  return args[++i];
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

// Takes one request option with its value (nothing when the command line ends before it).
int TakeRequestOption(const Option& option, std::optional<std::string_view> value, RequestOptions& options) {
  switch (option.Id) {
    case OptionId::Properties:
      if (!value) return NeedsValue(option);
      options.PropertiesFile = std::string(*value);
      break;
    case OptionId::Set: {
      const size_t equals = value ? value->find('=') : std::string_view::npos;
      if (equals == std::string_view::npos || equals == 0) return NeedsValue(option);
      options.Settings.emplace_back(value->substr(0, equals), value->substr(equals + 1));
      break;
    }
    case OptionId::StructuredAppend: {
      int16_t id = 0, count = 0;
      if (!value || !ParsePair(*value, '/', id, count)) return NeedsValue(option);
      options.StructuredAppend.emplace(id, count);
      break;
    }
    case OptionId::Hex: {
      if (!value) return NeedsValue(option);
      std::string bytes;
      if (const std::string problem = ParseHex(*value, bytes); !problem.empty()) return UsageError("--hex " + problem);
      options.HexMessage = std::move(bytes);
      break;
    }
    case OptionId::Eci: {
      int32_t designator = 0;
      // The range is the library's to check, in the words every face gives.
      if (!value || !ParseWhole(*value, designator)) return UsageError("--eci needs a designator");
      options.Eci = designator;
      break;
    }
    case OptionId::Gs1:
      options.Gs1 = true;
      break;
    case OptionId::Utf8:
      options.Utf8 = true;
      break;
    default:
      break;
  }
  return 0;
}

// Parses [OPTIONS] (--hex HEX | MESSAGE), the arguments after SYMBOLOGY. Returns an exit status
// other than 0 for a malformed command line.
int ParseRequestOptions(std::span<const std::string_view> args, RequestOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const Option* option = FindOption(kRequestOptions, arg);
    if (option == nullptr) {
      if (arg.starts_with("--")) return UsageError("unknown option " + std::string(arg));
      if (options.TextMessage) return UsageError("more than one MESSAGE");
      options.TextMessage = arg;
      continue;
    }
    if (int status = TakeRequestOption(*option, TakeValue(*option, args, i), options)) return status;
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
    return UsageError("unknown symbology '" + std::string(args[0]) + "' (" + SymbologyChoices() + ")");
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

// The drawing options `save` and `batch` share: --size, --scale, --dpi, --format and --force.
struct DrawingChoice {
  library::BoxSize Box;
  int32_t Scale = 0;  // pixels per module; 0: by the size properties
  int32_t Dpi = kDefaultScreenResolution;
  std::optional<library::ImageFormat> Format;
  // Write the drawing even when it is no barcode to print (see SaveImage).
  bool Force = false;
};

// Takes one drawing option with its value (nothing when the command line ends before it).
int TakeDrawingOption(const Option& option, std::optional<std::string_view> value, DrawingChoice& choice) {
  switch (option.Id) {
    case OptionId::Size: {
      int32_t width = 0, height = 0;
      if (!value || !ParsePair(*value, 'x', width, height)) return NeedsValue(option);
      choice.Box.emplace(width, height);
      break;
    }
    case OptionId::Scale:
      if (!value || !ParseWhole(*value, choice.Scale) || !library::IsPixelScale(choice.Scale))
        return UsageError("--scale needs pixels per module, 1 to " + std::to_string(library::kMostPixelsPerModule));
      break;
    case OptionId::Dpi: {
      int32_t dpi = 0;
      if (!value || !ParseWhole(*value, dpi) || dpi <= 0 || dpi > 100000)
        return UsageError("--dpi needs a positive resolution");
      choice.Dpi = dpi;
      break;
    }
    case OptionId::Force:
      choice.Force = true;
      break;
    case OptionId::Format:
      choice.Format = value ? library::FormatNamed(*value) : std::nullopt;
      if (!choice.Format) return UsageError("--format needs one of " + library::FormatNames());
      break;
    default:
      break;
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

// `tarn properties SYMBOLOGY --list`.
int RunPropertyListing(const Arguments& args) {
  if (args.size() != 2 || !IsOption(args[1], kPropertiesOptions, OptionId::List))
    return UsageError("properties SYMBOLOGY --list takes nothing else");
  const std::optional<std::string> listing = PropertyListing(args[0]);
  if (!listing) return UsageError("unknown symbology '" + std::string(args[0]) + "' (" + SymbologyChoices() + ")");
  Put(stdout, *listing);
  return 0;
}

int Main(int argc, char** argv) {
  Arguments args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("missing command");
  const std::string_view name = args[0];
  args.erase(args.begin());
  if (name == "--help" || name == "-h" || name == "help") {
    Put(stdout, OverviewHelp());
    return 0;
  }
  if (name == "--version") {
    Put(stdout, VersionText());
    return 0;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) return UsageError("unknown command '" + std::string(name) + "'");
  if (AsksForHelp(args)) {
    Put(stdout, CommandHelp(*command));
    return 0;
  }
  if (const std::string unknown = UnknownOption(*command, args); !unknown.empty()) return UsageError(unknown);
  return command->Run(args);
}

}  // namespace

int RunPattern(const Arguments& args) {
  Request request;
  if (int status = BuildRequest(args, request)) return status;
  const auto rows = library::PatternRows(library::Encode(*request.Symbol, EntryPoint::PatternData));
  if (!rows) return Failure(rows.error().Sentence);
  for (const auto& row : *rows) Put(stdout, row + '\n');
  return 0;
}

int RunCodewords(const Arguments& args) {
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

int RunSave(const Arguments& args) {
  std::vector<std::string_view> rest;
  DrawingChoice choice;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = FindOption(kDrawingOptions | kOutputOption, args[i]);
    if (option == nullptr) {
      rest.push_back(args[i]);
    } else if (option->Id != OptionId::Output) {
      if (int status = TakeDrawingOption(*option, TakeValue(*option, args, i), choice)) return status;
    } else if (const std::optional<std::string_view> value = TakeValue(*option, args, i)) {
      output = std::string(*value);
    } else {
      return NeedsValue(*option);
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

int RunBatch(const Arguments& args) {
  if (args.size() < 2) return UsageError("batch needs SYMBOLOGY and FILE");
  const std::string input(args.back());
  if (input.size() > 1 && input[0] == '-') return UsageError("batch needs FILE (or - for standard input) last");
  const std::span<const std::string_view> options(args.data(), args.size() - 1);
  std::vector<std::string_view> rest;
  DrawingChoice choice;
  BatchSettings settings;
  settings.Csv = input.ends_with(".csv") || input.ends_with(".CSV");
  for (size_t i = 0; i < options.size(); ++i) {
    const Option* option = FindOption(kDrawingOptions | kBatchOptions, options[i]);
    if (option == nullptr) {
      // Each line's message would have to be an element string of its own.
      if (IsOption(options[i], kRequestOptions, OptionId::Gs1)) return UsageError("batch does not take --gs1");
      rest.push_back(options[i]);
    } else if (option->Id == OptionId::Csv) {
      settings.Csv = true;
    } else if (option->Id == OptionId::Jobs) {
      const std::optional<std::string_view> value = TakeValue(*option, options, i);
      int jobs = 0;
      if (!value || !ParseWhole(*value, jobs) || jobs <= 0 || jobs > 1024)
        return UsageError("--jobs needs a number of threads");
      settings.Threads = static_cast<unsigned>(jobs);
    } else if (int status = TakeDrawingOption(*option, TakeValue(*option, options, i), choice)) {
      return status;
    }
  }
  if (int status = CheckDrawingChoice(choice)) return status;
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
  return RunBatch(settings, text, errors);
}

int RunProperties(const Arguments& args) {
  if (std::any_of(args.begin(), args.end(),
                  [](std::string_view arg) { return IsOption(arg, kPropertiesOptions, OptionId::List); }))
    return RunPropertyListing(args);
  std::vector<std::string_view> rest;
  std::string bagFile, streamFile;
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = FindOption(kPropertiesOptions, args[i]);
    if (option == nullptr) {
      rest.push_back(args[i]);
      continue;
    }
    const std::optional<std::string_view> value = TakeValue(*option, args, i);
    if (!value) return NeedsValue(*option);
    (option->Id == OptionId::WriteBag ? bagFile : streamFile) = std::string(*value);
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
int RunDemo(const Arguments& args) {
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

int RunList(const Arguments& args) {
  if (!args.empty()) return UsageError("list takes no arguments");
  Put(stdout, SymbologyListing());
  return 0;
}

int RunTool(int argc, char** argv) {
  // The tool's one answer to an exhausted allocator, wherever a command ran out.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    Put(stderr, "tarn: out of memory\n");
    return 1;
  }
}

}  // namespace tarn::cli
