#include "cli/help.h"

#include <algorithm>

#include "library/image_formats.h"
#include "library/symbologies.h"

namespace tarn::cli {
namespace {

struct Command {
  std::string_view Name;
  std::string_view Usage;  // the line `tarn --help` shows for the command
  std::string_view Text;
};

// The options every symbol request takes.
constexpr std::string_view kRequestOptions = R"(
Options:
  --properties FILE       Loads a property bag file ("Key = Value" lines, '#' comments) first.
  --set NAME=VALUE        Writes a property by its interface name (repeatable); booleans -1 / 0,
                          colours decimal or 0x-hex (0x00BBGGRR). Methods that only set options
                          take comma-separated arguments. See tarn properties SYMBOLOGY --list.
  --structured-append ID/COUNT
                          Symbol ID of COUNT (datamatrix, hexmark).
  --hex HEX               The message as raw bytes in hex; it ends at the first 00 byte.
  --eci N                 Announces ECI designator N (0 to 999999) before the message's bytes,
                          taken as they are (give them with --hex). Not on linear.
  --utf8                  MESSAGE (or "-") is Unicode: its UTF-8 bytes are encoded unconverted,
                          under ECI 26 when not ASCII. Not on linear; batch: every line.
  --gs1                   MESSAGE is a GS1 element string such as [01]09501101530003[10]AB12;
                          it is checked and carried with FNC1 (datamatrix, qrcode, and linear
                          on Symbology 13, 18 to 30).
  MESSAGE                 UTF-8 text, converted like a write of Data; "-" reads the bytes of
                          standard input unconverted.
)";

constexpr std::string_view kDrawingOptions = R"(  --size WxH              The drawing box in pixels; without it the box fits the symbol and its
                          quiet zone.
  --scale N               Exactly N pixels a module (a narrow bar of pdf417 and linear; hexmark:
                          the distance of hexagon centres), the box fitted; not with --size.
                          --dpi then only sets the resolution the file states.
  --dpi N                 The screen's resolution (96). Above 200, or with a box over 1000
                          pixels both ways, modules are drawn 15 times as large (as for a printer).
)";

// After --format, whose line names the formats of the table.
constexpr std::string_view kForceOption = R"(  --force                 A save that fails (no symbol, a --size box smaller than the symbol, a
                          setting that draws no module) writes nothing; with --force it writes
                          the drawing as the controls' SaveAsBMP does. The exit status stays 1.
                          It also takes what a host may give the controls: text the code page
                          lacks (stored as '?'), a --size of 0 or less, a structured append
                          the control turns off.
)";

constexpr Command kCommands[] = {
    {"pattern", "tarn pattern   SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)",
     "Prints the module pattern that GetPatternData returns: one line per row, top row first,\n"
     "\"1\" for a dark module and \"0\" for a light one.\n"},
    {"codewords", "tarn codewords SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)",
     "Prints the final codeword sequence (data, then error correction) of the symbol that a paint\n"
     "or an export draws, decimal, space separated.\n"},
    {"save",
     "tarn save      SYMBOLOGY [OPTIONS] [--size WxH | --scale N] [--dpi N] [--format FMT] [--force] -o FILE (--hex HEX | MESSAGE)",
     "Draws the symbol as the exports do and writes FILE (\"-\": standard output, give --format) in\n"
     "the format of its extension:\n"},
    {"batch",
     "tarn batch     SYMBOLOGY [OPTIONS] [--size WxH | --scale N] [--dpi N] [--format FMT] [--force] [--csv] [--jobs N] FILE",
     "Writes one file per line of FILE (\"-\": standard input): \"OUTPUT<TAB>MESSAGE\" lines, or with\n"
     "--csv (or a FILE ending in .csv) CSV whose header names the columns output, message or hex,\n"
     "and property names. A failed line is reported as \"tarn: line N: reason\" and the others run.\n"
     "  --csv                   Reads FILE as CSV.\n"
     "  --jobs N                N worker threads (default: one per core).\n"},
    {"properties",
     "tarn properties SYMBOLOGY [OPTIONS] [--hex HEX | MESSAGE] (--write-bag FILE | --write-stream FILE)",
     "Writes the control's persisted state after the options: --write-bag as \"Key = Value\" lines\n"
     "(the form --properties reads), --write-stream as the bytes of its stream save.\n"
     "tarn properties SYMBOLOGY --list prints every property --set writes: its type, unit, values,\n"
     "initial value and meaning.\n"},
    {"registry", "tarn registry  CONTROL --module PATH [--unregister]",
     "Prints the registry script of a control library (CONTROL: a SYMBOLOGY, a library name such as\n"
     "Tessera, or a ProgID) as registry editor text for the module at PATH; --unregister prints\n"
     "what unregistration removes.\n"},
    {"demo", "tarn demo [DIR]",
     "Prints a sample symbol, then writes png, bmp, wmf and svg files of every symbology into DIR\n"
     "(default \"out\").\n"},
    {"list", "tarn list",
     "Prints the symbologies, the 91 entries of the linear control's Symbology and the image\n"
     "formats.\n"},
};

bool TakesRequestOptions(std::string_view command) {
  return command == "pattern" || command == "codewords" || command == "save" || command == "batch" ||
         command == "properties";
}

std::string SymbologyChoices() {
  std::string text;
  for (const library::Symbology& symbology : library::kSymbologies) {
    if (!text.empty()) text += ", ";
    text += symbology.Name;
  }
  return text;
}

bool TakesDrawingOptions(std::string_view command) { return command == "save" || command == "batch"; }

}  // namespace

std::string UsageLines() {
  std::string text;
  for (const Command& command : kCommands) {
    text += "  " + std::string(command.Usage) + "\n";
    if (command.Name == "properties") text += "  tarn properties SYMBOLOGY --list\n";
  }
  return text + "  tarn --help | --version\n  tarn COMMAND --help\n";
}

std::string FormatLines(size_t indent) {
  std::string text;
  for (const library::ImageFormatRow& row : library::kImageFormats)
    text += std::string(indent, ' ') + "." + std::string(row.Name) + "  " + std::string(row.Description) + "\n";
  return text;
}

std::string VersionText() { return "tarn " TARN_PROJECT_VERSION "\n"; }

bool AsksForHelp(const std::vector<std::string_view>& args) {
  return std::find(args.begin(), args.end(), "--help") != args.end() || (!args.empty() && args[0] == "-h");
}

std::optional<std::string> CommandHelp(std::string_view name) {
  const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [name](const Command& c) { return c.Name == name; });
  if (command == std::end(kCommands)) return std::nullopt;
  std::string text = "Usage: " + std::string(command->Usage) + "\n\n" + std::string(command->Text);
  if (name == "save") text += FormatLines(2);
  if (TakesRequestOptions(name)) text += kRequestOptions;
  if (TakesDrawingOptions(name))
    text += std::string(kDrawingOptions) + "  --format FMT            " + library::FormatNames(" or ") +
            ", whatever the file name.\n" + std::string(kForceOption);
  if (TakesRequestOptions(name) || name == "registry")
    text += "\nSYMBOLOGY: " + SymbologyChoices() + " (tarn list).\n";
  return text;
}

}  // namespace tarn::cli
