#pragma once
// The tool's commands and options, each written once: `tarn --help`, `tarn COMMAND --help`, the
// manual page, the shell completions, the dispatch and the check for unknown options all read
// these tables, so adding an option is one row here and its parsing in the command that takes it.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarn::cli {

using Arguments = std::vector<std::string_view>;

// The commands' entry points, given the arguments after the command's name. Each returns the
// tool's exit status.
int RunPattern(const Arguments& args);
int RunCodewords(const Arguments& args);
int RunSave(const Arguments& args);
int RunBatch(const Arguments& args);
int RunProperties(const Arguments& args);
int RunRegistry(const Arguments& args);
int RunDemo(const Arguments& args);
int RunList(const Arguments& args);

// Groups of options: a command takes the options of its groups.
enum OptionGroup : uint8_t {
  kRequestOptions = 1 << 0,     // what builds the symbol: --set, --hex, --gs1, ...
  kDrawingOptions = 1 << 1,     // how it is drawn: --size, --scale, --dpi, --format, --force
  kOutputOption = 1 << 2,       // -o FILE
  kBatchOptions = 1 << 3,       // --csv, --jobs
  kPropertiesOptions = 1 << 4,  // --write-bag, --write-stream, --list
  kRegistryOptions = 1 << 5,    // --module, --unregister
};

// What an option's value or a command's first operand is, for the completions and the help.
enum class ValueKind : uint8_t { None, Text, File, Directory, Symbology, Format };

enum class OptionId : uint8_t {
  Properties,
  Set,
  StructuredAppend,
  Hex,
  Eci,
  Utf8,
  Gs1,
  Size,
  Scale,
  Dpi,
  Format,
  Force,
  Output,
  Csv,
  Jobs,
  WriteBag,
  WriteStream,
  List,
  Module,
  Unregister,
};

struct Option {
  OptionId Id;
  std::string_view Name;
  std::string_view Value;  // the placeholder of its value; empty for a flag
  ValueKind Kind;          // what the value is
  uint8_t Groups;
  bool Repeats;
  std::string_view Help;  // one paragraph, plain text
};

struct Command {
  std::string_view Name;
  // The forms of its command line after "tarn ", one a line.
  std::string_view Usage;
  std::string_view Description;  // one paragraph, plain text
  uint8_t Groups;                // the options it takes
  ValueKind Operand;             // what its first operand is
  int (*Run)(const Arguments& args);
};

inline constexpr Option kOptions[] = {
    {OptionId::Properties, "--properties", "FILE", ValueKind::File, kRequestOptions, false,
     "Loads the control's properties from FILE before the other options: \"Key = Value\" lines with "
     "the property bag keys (Data, Orientation, ..., and the extent _cx, _cy); '#' starts a comment line."},
    {OptionId::Set, "--set", "NAME=VALUE", ValueKind::Text, kRequestOptions, true,
     "Writes a property by its interface name before encoding (Mode, PreferredFormat, HandleTilde, "
     "ModuleSize, ...; tarn properties SYMBOLOGY --list names them all). Booleans are -1 (true) or 0 "
     "(false); colours decimal or 0x-hex (0x00BBGGRR). FieldVal=TEXT gives the message: no MESSAGE "
     "or --hex then. Methods that only set options take comma-separated arguments: "
     "SetMicroQrOptions=3,2 (linear). linear: Symbology=1..91 picks the barcode (9 Code 39, 14 EAN 13, "
     "...), BarHeight and NarrowBarWidth in cm."},
    {OptionId::StructuredAppend, "--structured-append", "ID/COUNT", ValueKind::Text, kRequestOptions, false,
     "Makes the symbol part ID of COUNT, as SetStructuredAppend(-1, ID, COUNT) does; datamatrix and "
     "hexmark."},
    {OptionId::Hex, "--hex", "HEX", ValueKind::Text, kRequestOptions, false,
     "The message as raw bytes in hex (either case; '' is the empty message), taken into the message "
     "buffer unconverted; the message ends at the first 00 byte."},
    {OptionId::Eci, "--eci", "N", ValueKind::Text, kRequestOptions, false,
     "Announces ECI designator N (0 to 999999) before the message, whose bytes the encoder takes as "
     "they are (give them with --hex). Not on linear."},
    {OptionId::Utf8, "--utf8", "", ValueKind::None, kRequestOptions, false,
     "MESSAGE (or \"-\") is Unicode text: its UTF-8 bytes are encoded as they are, under ECI 26 when "
     "any byte is 0x80 or above (ASCII text gets no ECI). Invalid UTF-8 is a usage error. Not on "
     "linear, not with --eci or --hex; batch: every line's message."},
    {OptionId::Gs1, "--gs1", "", ValueKind::None, kRequestOptions, false,
     "MESSAGE is a GS1 element string, [AI]data as in [01]09501101530003[17]251231[10]AB12: the AIs, "
     "lengths, characters, check digits and dates are checked, and the symbol carries FNC1 in first "
     "position and after each variable-length field. datamatrix, qrcode, and linear on its GS1 "
     "entries (Symbology 13, 18 to 30). Not with batch."},
    {OptionId::Size, "--size", "WxH", ValueKind::Text, kDrawingOptions, false,
     "The drawing box in pixels (SetSize); without it the box just fits the symbol and its quiet zone."},
    {OptionId::Scale, "--scale", "N", ValueKind::Text, kDrawingOptions, false,
     "Exactly N pixels a module (1 to 1000; a narrow bar of pdf417 and linear, the distance of hexagon "
     "centres of hexmark) in a box fitted to the symbol, instead of the size properties; --dpi then "
     "only sets the resolution the file states. Not with --size."},
    {OptionId::Dpi, "--dpi", "N", ValueKind::Text, kDrawingOptions, false,
     "The screen's resolution (96). Above 200, or in a box of more than 1000 pixels both ways, the "
     "drawing is made at 15 times the resolution, as for a printer: modules take 15 times as many "
     "pixels."},
    {OptionId::Format, "--format", "FMT", ValueKind::Format, kDrawingOptions, false,
     "The image format, whatever the file name's extension; needed to write standard output."},
    {OptionId::Force, "--force", "", ValueKind::None, kDrawingOptions, false,
     "A save that fails (no symbol, a --size box smaller than the symbol, a setting that draws no "
     "module) writes nothing; with --force it writes the drawing as the controls' SaveAsBMP does, and "
     "the exit status stays 1. It also takes what a host may give the controls: text the code page "
     "lacks (stored as '?'), a --size of 0 or less, a structured append the control turns off."},
    {OptionId::Output, "-o", "FILE", ValueKind::File, kOutputOption, false,
     "The file to write; its extension names the format unless --format is given. \"-\" writes "
     "standard output."},
    {OptionId::Csv, "--csv", "", ValueKind::None, kBatchOptions, false,
     "Reads FILE as CSV (a FILE ending in .csv is read so without it)."},
    {OptionId::Jobs, "--jobs", "N", ValueKind::Text, kBatchOptions, false,
     "N worker threads (default: one per core)."},
    {OptionId::WriteBag, "--write-bag", "FILE", ValueKind::File, kPropertiesOptions, false,
     "Writes the properties as \"Key = Value\" lines, the property bag keys with _cx and _cy: the form "
     "--properties reads."},
    {OptionId::WriteStream, "--write-stream", "FILE", ValueKind::File, kPropertiesOptions, false,
     "Writes the bytes of the control's stream save."},
    {OptionId::List, "--list", "", ValueKind::None, kPropertiesOptions, false,
     "Prints every property --set writes, with its type, unit, values, initial value and meaning, and "
     "the methods --set calls; alone after SYMBOLOGY."},
    {OptionId::Module, "--module", "PATH", ValueKind::File, kRegistryOptions, false,
     "The path of the control library's module that the script registers."},
    {OptionId::Unregister, "--unregister", "", ValueKind::None, kRegistryOptions, false,
     "Prints what unregistration removes instead."},
};

inline constexpr Command kCommands[] = {
    {"pattern", "pattern SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)",
     "Prints the module pattern that GetPatternData returns: one line per row, top row first, \"1\" for "
     "a dark module and \"0\" for a light one.",
     kRequestOptions, ValueKind::Symbology, RunPattern},
    {"codewords", "codewords SYMBOLOGY [OPTIONS] (--hex HEX | MESSAGE)",
     "Prints the final codeword sequence (data, then error correction) of the symbol that a paint or "
     "an export draws, decimal, space separated.",
     kRequestOptions, ValueKind::Symbology, RunCodewords},
    {"save",
     "save SYMBOLOGY [OPTIONS] [--size WxH | --scale N] [--dpi N] [--format FMT] [--force] -o FILE "
     "(--hex HEX | MESSAGE)",
     "Draws the symbol as the exports do and writes FILE (\"-\": standard output, give --format) in "
     "the format its extension names (Formats below).",
     kRequestOptions | kDrawingOptions | kOutputOption, ValueKind::Symbology, RunSave},
    {"batch",
     "batch SYMBOLOGY [OPTIONS] [--size WxH | --scale N] [--dpi N] [--format FMT] [--force] [--csv] "
     "[--jobs N] FILE",
     "Writes one file per line of FILE (\"-\": standard input), on all cores: \"OUTPUT<TAB>MESSAGE\" "
     "lines, or with --csv (or a FILE ending in .csv) CSV whose header names the columns: output, "
     "message (UTF-8 text) or hex (bytes), and property names whose non-empty cells are written like "
     "--set. OPTIONS apply to every line before its own columns. A failed line is reported on standard "
     "error as \"tarn: line N: reason\" and the others still run; a progress bar is shown when standard "
     "error is a terminal.",
     kRequestOptions | kDrawingOptions | kBatchOptions, ValueKind::Symbology, RunBatch},
    {"properties",
     "properties SYMBOLOGY [OPTIONS] [--hex HEX | MESSAGE] (--write-bag FILE | --write-stream FILE)\n"
     "properties SYMBOLOGY --list",
     "Writes the control's persisted state after the options: --write-bag as \"Key = Value\" lines, "
     "--write-stream as the bytes of its stream save. With --list it prints every property --set "
     "writes instead.",
     kRequestOptions | kPropertiesOptions, ValueKind::Symbology, RunProperties},
    {"registry", "registry CONTROL --module PATH [--unregister]",
     "Prints the registry script of a control library (CONTROL is a SYMBOLOGY, a library name such as "
     "Tessera, or a ProgID, versioned or not) as registry editor text for the module at PATH.",
     kRegistryOptions, ValueKind::Symbology, RunRegistry},
    {"demo", "demo [DIR]",
     "Prints a sample symbol, then writes png, bmp, wmf and svg files of every symbology into DIR "
     "(default \"out\").",
     0, ValueKind::Directory, RunDemo},
    {"list", "list",
     "Prints the symbologies, the 91 entries of the linear control's Symbology and the image formats.",
     0, ValueKind::None, RunList},
};

// The command of that name, or null.
const Command* FindCommand(std::string_view name);

// The option of that name in one of the groups (a command's Groups: the options it takes), or null.
const Option* FindOption(uint8_t groups, std::string_view name);

// Whether the argument is the option with that id among the groups' options.
bool IsOption(std::string_view arg, uint8_t groups, OptionId id);

// The options the command takes, in table order.
std::vector<const Option*> OptionsOf(const Command& command);

// "unknown option X" for the first argument that looks like an option ("--" first) and is not one
// of the command's; values of its options are skipped. Empty when there is none.
std::string UnknownOption(const Command& command, const Arguments& args);

}  // namespace tarn::cli
