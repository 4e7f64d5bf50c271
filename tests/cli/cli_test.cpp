// The tarn tool as a user runs it: output formats, exit statuses, option handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "library/image_formats.h"
#include "tool_run.h"

namespace {

using tarn::testing::ToolRun;

// Runs the tool with a shell-quoted argument string, capturing stdout and stderr.
ToolRun Tarn(const std::string& arguments) {
  return tarn::testing::RunTool(arguments, ::testing::TempDir() + "tarn_cli_stderr_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                               ".txt");
}

TEST(TarnTool, CodewordsPrintTheFinalStreamOnOneLine) {
  struct Case {
    std::string arguments;
    std::string line;
  };
  for (const Case& c : {
           Case{"codewords datamatrix 12", "142 129 70 199 165 81 164 113\n"},
           Case{"codewords datamatrix 123456", "142 164 186 114 25 5 88 102\n"},
           Case{"codewords datamatrix --hex 313233343536", "142 164 186 114 25 5 88 102\n"},
           // The hex message ends at its first 00 byte.
           Case{"codewords datamatrix --hex 3132003334", "142 129 70 199 165 81 164 113\n"},
           Case{"codewords qrcode --set Version=1 01234567",
                "16 32 12 86 97 128 236 17 236 17 236 17 236 17 236 17 165 36 212 193 237 54 199 135 44 85\n"},
           Case{"codewords pdf417 12", "4 901 49 50 927 827 662 519 846 850 132 724\n"},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, 0) << c.arguments << run.Err;
    EXPECT_EQ(run.Out, c.line) << c.arguments;
  }
}

TEST(TarnTool, PatternAndCodewordsFollowTheirOwnEntryPoints) {
  // Base256 "12": the pattern (GetPatternData) is 12 x 12, a paint draws 18 x 18.
  const ToolRun pattern = Tarn("pattern datamatrix --set Mode=4 12");
  ASSERT_EQ(pattern.ExitStatus, 0);
  EXPECT_EQ(pattern.Out.size(), 12u * 13u);
  EXPECT_EQ(pattern.Out.substr(0, 13), "101010101010\n");
  const ToolRun codewords = Tarn("codewords datamatrix --set Mode=4 12");
  EXPECT_EQ(codewords.Out.substr(0, 16), "231 46 242 137 1");
}

TEST(TarnTool, StructuredAppendOpensTheStream) {
  const ToolRun run = Tarn("codewords datamatrix --structured-append 1/2 12");
  EXPECT_EQ(run.Out.substr(0, 15), "233 15 1 1 142 ");
  // GetPatternData leaves the header out: the 10 x 10 symbol of "12".
  EXPECT_EQ(Tarn("pattern datamatrix --structured-append 1/2 12").Out.size(), 10u * 11u);
}

TEST(TarnTool, FailuresGoToStderrWithTheirExitStatus) {
  struct Case {
    std::string arguments;
    int status;
  };
  const std::string tooLong(1559 * 2, '9');  // 1559 digit pairs: one codeword more than 144 x 144 holds
  for (const Case& c : {
           Case{"codewords datamatrix " + tooLong, 1},
           Case{"pattern datamatrix " + tooLong, 1},
           Case{"pattern datamatrix " + std::string(2000, 'A'), 1},  // not taken by the control
           Case{"pattern", 2},
           Case{"pattern nosuch 12", 2},
           Case{"pattern datamatrix", 2},
           Case{"pattern datamatrix --set Mode 12", 2},
           Case{"pattern datamatrix --set Version=3 12", 2},  // not a Data Matrix property
           Case{"pattern datamatrix --set Mode=x 12", 2},
           Case{"pattern datamatrix --hex 4 ", 2},
           Case{"pattern datamatrix --hex 41 A", 2},
           Case{"pattern datamatrix --hex 4G", 2},
           Case{"frobnicate", 2},
           Case{"codewords qrcode --set Level=4 12", 1},
           Case{"pattern qrcode " + std::string(4000, '1'), 1},  // Data takes at most 3999 bytes
           Case{"codewords pdf417 --set ErrorCorrectionLevel=9 12", 1},
           Case{"codewords hexmark --set Mode=5 12", 1},
           Case{"pattern hexmark --set Mode=1 --set ZipCode=ab1 12", 1},  // mode 3 postal codes are code set A
           Case{"save datamatrix 12", 2},
           Case{"save datamatrix -o x.gif 12", 2},
           // Only the Data Matrix and Hexmark controls have structured append.
           Case{"codewords qrcode --structured-append 1/2 12", 2},
           Case{"pattern pdf417 --structured-append 1/2 12", 2},
           // FieldVal gives the message itself.
           Case{"codewords datamatrix --set FieldVal=123456 12", 2},
           Case{"codewords qrcode --set fieldval=123456 --hex 3132", 2},
           Case{"properties hexmark --set FieldVal=1 Hi --write-bag x.txt", 2},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, c.status) << c.arguments.substr(0, 60);
    EXPECT_TRUE(run.Out.empty()) << c.arguments.substr(0, 60);
    EXPECT_FALSE(run.Err.empty()) << c.arguments.substr(0, 60);
    if (c.status == 1) {
      EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    }
  }
}

// Each refusal names its own cause, and endless inputs are refused at their bound.
TEST(TarnTool, RefusalsNameTheirCause) {
  struct Case {
    std::string arguments;
    int status;
    std::string cause;
  };
  for (const Case& c : {
           Case{"pattern datamatrix --hex 4G", 2, "hex digits only"},
           Case{"pattern datamatrix --hex 414", 2, "even number of hex digits"},
           Case{"pattern datamatrix - < /dev/zero", 1, "longer than 1 MiB"},
           Case{"registry Tessera --module \"$(printf 'C:\\\\a\\nb.dll')\"", 2, "control character"},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, c.status) << c.arguments;
    EXPECT_TRUE(run.Out.empty()) << c.arguments << run.Out;
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << c.arguments << ": " << run.Err;
  }
}

TEST(TarnTool, NumericOptionsTakeWholeNumbersOnly) {
  struct Case {
    std::string options;
    int status;
  };
  const std::string path = ::testing::TempDir() + "tarn_numeric_options.bmp";
  for (const Case& c : {
           Case{"--size 40x30 --dpi 120", 0},
           Case{"--size -5x0", 2},  // no image has a side of 0 or less
           Case{"--size 0x30", 2},
           Case{"--size 40x", 2},
           Case{"--size x30", 2},
           Case{"--size 40x30x", 2},
           Case{"--size 40X30", 2},
           Case{"--size 99999999999x30", 2},
           Case{"--dpi 96dpi", 2},
           Case{"--dpi ''", 2},
           Case{"--dpi 0", 2},
           Case{"--dpi 100001", 2},
           Case{"--scale 3", 0},
           Case{"--scale 600 --dpi 300", 0},
           Case{"--scale 1000", 1},  // a box beyond the drawing budget
           Case{"--scale 0", 2},
           Case{"--scale -2", 2},
           Case{"--scale 1001", 2},
           Case{"--scale 3px", 2},
           Case{"--scale", 2},
           Case{"--scale 3 --size 40x30", 2},  // the box either fits N pixels a module or is given
           Case{"--size 40x30 --scale 3", 2},
           Case{"--structured-append 1/2", 0},
           Case{"--structured-append 1/", 2},
           Case{"--structured-append /2", 2},
           Case{"--structured-append 1/2/3", 2},
           Case{"--structured-append 1/40000", 2},
           // Outside the control's range it would quietly draw no structured append.
           Case{"--structured-append 16/16", 0},
           Case{"--structured-append 3/2", 2},
           Case{"--structured-append 0/2", 2},
           Case{"--structured-append 1/1", 2},
           Case{"--structured-append 1/17", 2},
           // --force takes them as a host gives them to the control.
           Case{"--force --size -5x0", 0},
           Case{"--force --structured-append 3/2", 0},
       }) {
    const ToolRun run = Tarn("save datamatrix " + c.options + " -o " + path + " 12");
    EXPECT_EQ(run.ExitStatus, c.status) << c.options << run.Err;
  }
  remove(path.c_str());
}

TEST(TarnTool, FieldValWithoutAMessageIsTheMessage) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark"}) {
    const ToolRun run = Tarn(std::string("codewords ") + symbology + " --set FieldVal=0123456789");
    EXPECT_EQ(run.ExitStatus, 0) << symbology << run.Err;
    EXPECT_EQ(run.Out, Tarn(std::string("codewords ") + symbology + " 0123456789").Out) << symbology;
    EXPECT_NE(run.Out, Tarn(std::string("codewords ") + symbology + " --set Data=12 12").Out) << symbology;
  }
  // Hexmark takes structured append too.
  EXPECT_EQ(Tarn("codewords hexmark --structured-append 1/2 12").ExitStatus, 0);
}

TEST(TarnTool, HexmarkPrintsItsGridAndItsSymbolWords) {
  const ToolRun pattern = Tarn("pattern hexmark ABC");
  ASSERT_EQ(pattern.ExitStatus, 0);
  EXPECT_EQ(pattern.Out.size(), 33u * 31u);
  EXPECT_EQ(pattern.Out.substr(26, 5), "0111\n");  // row 0 ends in the two always-dark modules
  const ToolRun codewords = Tarn("codewords hexmark ABC");
  EXPECT_EQ(std::count(codewords.Out.begin(), codewords.Out.end(), ' '), 143);
}

TEST(TarnTool, SaveWritesEveryFormat) {
  for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
    const std::string extension(row.Name);
    const std::string path = ::testing::TempDir() + "tarn_save." + extension;
    const ToolRun run = Tarn(std::string("save qrcode -o ") + path + " Hello");
    EXPECT_EQ(run.ExitStatus, 0) << extension << run.Err;
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << extension;
    fseek(file, 0, SEEK_END);
    EXPECT_GT(ftell(file), 20) << extension;
    fclose(file);
    remove(path.c_str());
  }
  // No symbol: nothing is written unless --force asks for the empty box, and the tool says so.
  const std::string path = ::testing::TempDir() + "tarn_empty.bmp";
  remove(path.c_str());
  const ToolRun empty = Tarn("save qrcode --set Level=9 --size 40x40 -o " + path + " Hello");
  EXPECT_EQ(empty.ExitStatus, 1);
  EXPECT_NE(empty.Err.find(path + " is not written"), std::string::npos) << empty.Err;
  EXPECT_EQ(fopen(path.c_str(), "rb"), nullptr);
  const ToolRun forced = Tarn("save qrcode --set Level=9 --size 40x40 --force -o " + path + " Hello");
  EXPECT_EQ(forced.ExitStatus, 1);
  EXPECT_NE(forced.Err.find(path + " is written as drawn"), std::string::npos) << forced.Err;
  FILE* file = fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  if (file) fclose(file);
  remove(path.c_str());
}

// --gs1: the element string is checked before anything is drawn; the symbol starts with FNC1.
TEST(TarnTool, Gs1ElementStringsAreCheckedThenCarriedWithFnc1) {
  // FNC1, "10", A, B, FNC1 ending the variable-length lot number, "17", "25" ...
  const ToolRun dm = Tarn("codewords datamatrix --gs1 '[10]AB[17]251231'");
  EXPECT_EQ(dm.ExitStatus, 0) << dm.Err;
  EXPECT_EQ(dm.Out.substr(0, 24), "232 140 66 67 232 147 15");
  const ToolRun qr = Tarn("codewords qrcode --gs1 '[01]09501101530003'");
  EXPECT_EQ(qr.ExitStatus, 0) << qr.Err;
  EXPECT_EQ(qr.Out.substr(0, 3), "81 ");  // 0101 (FNC1 first), then 0001 (Numeric)
  // Linear: the symbol of the bracketed text that libzint reads itself.
  const ToolRun linear = Tarn("pattern linear --set Symbology=13 --gs1 '[01]09501101530003[10]AB'");
  EXPECT_EQ(linear.ExitStatus, 0) << linear.Err;
  EXPECT_EQ(linear.Out, Tarn("pattern linear --set Symbology=13 '[01]09501101530003[10]AB'").Out);

  struct Case {
    std::string arguments;
    std::string cause;
  };
  for (const Case& c : {
           Case{"codewords datamatrix --gs1 '[01]09501101530004'", "tarn: the GS1 element string: AI (01): the check digit is 3, not 4"},
           Case{"codewords qrcode --gs1 '[17]25123'", "tarn: the GS1 element string: AI (17): 6 digits expected, 5 given"},
           Case{"codewords qrcode --gs1 '[99x]1'", "tarn: the GS1 element string: unknown AI (99x)"},
           Case{"codewords qrcode --gs1 '[10]ÄB'", "tarn: the GS1 element string: AI (10): 'Ä' at position 1"},
           Case{"save datamatrix --gs1 -o x.png 01095011015300", "must start with an AI in brackets"},
           Case{"codewords pdf417 --gs1 '[01]09501101530003'", "need datamatrix, qrcode or linear"},
           Case{"codewords hexmark --gs1 '[01]09501101530003'", "need datamatrix, qrcode or linear"},
           Case{"codewords linear --set Symbology=9 --gs1 '[01]09501101530003'", "GS1 entry of the linear control"},
           Case{"codewords linear --set Symbology=18 --gs1 '[10]A'", "a GTIN alone"},
           Case{"codewords linear --set Symbology=26 --set 'SetSecondaryMessage=[17]25123' --gs1 '[01]98898765432106'",
                "the secondary message: AI (17): 6 digits expected, 5 given"},
           Case{"codewords datamatrix --gs1", "missing MESSAGE"},
           Case{"properties datamatrix --gs1 --write-bag x.txt", "--gs1 needs the element string as MESSAGE"},
           Case{"batch datamatrix --gs1 lines.txt", "batch does not take --gs1"},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, 2) << c.arguments;
    EXPECT_TRUE(run.Out.empty()) << c.arguments;
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << c.arguments << ": " << run.Err;
  }
  EXPECT_FALSE(std::filesystem::exists("x.png"));
  // A 00 byte ends the element string as it ends every message given with --hex.
  const ToolRun cut = Tarn("codewords qrcode --gs1 --hex 5b31305d41004242");
  EXPECT_EQ(cut.ExitStatus, 0) << cut.Err;
  EXPECT_EQ(cut.Out, Tarn("codewords qrcode --gs1 '[10]A'").Out);
}

TEST(TarnTool, HelpDocumentsCommandsAndOptions) {
  const ToolRun run = Tarn("--help");
  EXPECT_EQ(run.ExitStatus, 0);
  for (const char* word :
       {"pattern", "codewords", "--set", "--hex", "--structured-append", "--gs1", "--eci", "--utf8", "datamatrix"})
    EXPECT_NE(run.Out.find(word), std::string::npos) << word;
}

// The help and the list name every format of the table: the overview and `save --help` with its
// description, `batch --help` and `tarn list` by name.
TEST(TarnTool, HelpAndListNameEveryFormat) {
  const std::string overview = Tarn("--help").Out, save = Tarn("save --help").Out;
  for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
    // Built by appending: a chain of operator+ from a literal makes GCC 12 warn falsely (-Wrestrict).
    // ".pdf", padded to the options' column (28), then what the file holds.
    std::string line = "\n  .";
    line.append(row.Name).append(28 - 3 - row.Name.size(), ' ').append(row.Description).append("\n");
    EXPECT_NE(overview.find(line), std::string::npos) << line;
    EXPECT_NE(save.find(line), std::string::npos) << line;
  }
  const std::string names = tarn::library::FormatNames(", ");
  EXPECT_NE(save.find("FMT: " + names + "."), std::string::npos) << save;
  EXPECT_NE(Tarn("batch --help").Out.find(names), std::string::npos);
  EXPECT_NE(Tarn("list").Out.find("Image formats (tarn save --format): " + tarn::library::FormatNames() + "\n"),
            std::string::npos);
}

// What a user types to find their way: the version, each command's help, the lists. Each answers on
// standard output with exit 0 and nothing on stderr; a malformed request is a usage error.
TEST(TarnTool, DiscoveryCommandsAnswerOnStandardOutput) {
  struct Case {
    std::string arguments;
    std::string begins;  // the start of standard output; the exit status is 2 when empty
  };
  for (const Case& c : {
           Case{"--version", "tarn " TARN_PROJECT_VERSION "\n"},
           Case{"pattern --help", "Usage: tarn pattern "},
           Case{"codewords --help", "Usage: tarn codewords "},
           Case{"save --help", "Usage: tarn save "},
           Case{"batch --help", "Usage: tarn batch "},
           Case{"properties --help", "Usage: tarn properties "},
           Case{"registry --help", "Usage: tarn registry "},
           Case{"demo --help", "Usage: tarn demo "},
           Case{"list --help", "Usage: tarn list"},
           // Anywhere on a command line that would otherwise be a usage error.
           Case{"save qrcode -o x.png --help", "Usage: tarn save "},
           Case{"pattern -h", "Usage: tarn pattern "},
           Case{"list", "Symbologies:\n  datamatrix "},
           Case{"properties qrcode --list", "Properties of qrcode (--set NAME=VALUE):\nBarColor "},
           Case{"properties linear --list", "Properties of linear (--set NAME=VALUE):\nBarColor "},
           Case{"frobnicate --help", ""},
           Case{"list datamatrix", ""},
           Case{"properties nosuch --list", ""},
           Case{"properties qrcode --list --set Level=1", ""},
           Case{"properties --list", ""},
       }) {
    const ToolRun run = Tarn(c.arguments);
    if (c.begins.empty()) {
      EXPECT_EQ(run.ExitStatus, 2) << c.arguments;
      EXPECT_EQ(run.Out, "") << c.arguments;
      continue;
    }
    EXPECT_EQ(run.ExitStatus, 0) << c.arguments << run.Err;
    EXPECT_EQ(run.Out.substr(0, c.begins.size()), c.begins) << c.arguments;
    EXPECT_EQ(run.Err, "") << c.arguments;
  }
  EXPECT_EQ(Tarn("--version").Out, "tarn " TARN_PROJECT_VERSION "\n");
}

// A command's help shows the same usage line as the overview, so the two cannot drift apart.
TEST(TarnTool, EachCommandsUsageIsTheOverviewsLine) {
  const std::string overview = Tarn("--help").Out;
  for (const char* command : {"pattern", "codewords", "save", "batch", "properties", "registry", "demo", "list"}) {
    const std::string help = Tarn(std::string(command) + " --help").Out;
    const std::string usage = help.substr(7, help.find('\n') - 7);  // after "Usage: "
    EXPECT_NE(overview.find("  " + usage + "\n"), std::string::npos) << usage;
  }
}

TEST(TarnTool, ListNamesEveryLinearEntryByNumber) {
  const std::string out = Tarn("list").Out;
  size_t lines = 0;
  for (int number = 1; number <= 91; ++number) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "\n%4d  ", number);
    lines += out.find(prefix) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(lines, 91u);
  for (const char* entry : {"\n   9  Code 39\n", "\n  14  EAN 13\n", "\n  82  USPS PLANET\n", "\n  91  Micro QRCode\n"})
    EXPECT_NE(out.find(entry), std::string::npos) << entry;
  EXPECT_NE(out.find("bmp, wmf, emf, png, svg, eps"), std::string::npos);
}

TEST(TarnTool, PropertyListGivesTypeUnitValuesAndInitialValue) {
  const std::string out = Tarn("properties datamatrix --list").Out;
  for (const char* line : {
           "\nModuleSize            number (cm) above 0; initial 0.07\n",
           "\nMode                  integer 0-4: Auto, Ascii, C40, Text, Base256; initial 0\n",
           "\nPreferredFormat       integer 0-30: Auto, 10*10, ..., 16*48; initial 0\n",
           "\nData                  text up to ",
           "BackColor             colour (0x00BBGGRR) ",
       })
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  // Properties the control lacks are not listed; methods --set calls are, after the properties.
  EXPECT_EQ(out.find("\nVersion "), std::string::npos);
  const std::string linear = Tarn("properties linear --list").Out;
  EXPECT_LT(linear.find("\nSymbology "), linear.find("\nSetMicroQrOptions     method Version 0-4, Level 0-3\n"));
}

TEST(TarnTool, EmptyHexMessageIsTheEmptyMessage) {
  const ToolRun run = Tarn("codewords datamatrix --hex ''");
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Out.substr(0, 11), "129 175 70 ");
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), file)) > 0) bytes.append(buffer.data(), n);
    fclose(file);
  }
  return bytes;
}

TEST(TarnTool, PropertiesWrittenAsABagLoadBackIntoTheSameSymbol) {
  const std::string bag = ::testing::TempDir() + "tarn_properties.txt";
  const ToolRun written = Tarn("properties datamatrix --set Mode=4 --set Orientation=1 -o - Hello --write-bag " + bag);
  // "-o -" is not an option of this command.
  EXPECT_EQ(written.ExitStatus, 2);
  ASSERT_EQ(Tarn("properties datamatrix --set Mode=4 --set Orientation=1 Hello --write-bag " + bag).ExitStatus, 0);
  const std::string text = ReadFile(bag);
  for (const char* line : {"Data = \"Hello\"\n", "Mode = 4\n", "Orientation = 1\n", "_cx = "})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  const std::string expected = Tarn("codewords datamatrix --set Mode=4 Hello").Out;
  EXPECT_EQ(Tarn("codewords datamatrix --properties " + bag).Out, expected);
  // The file comes first: a message and --set on the command line override it.
  EXPECT_EQ(Tarn("codewords datamatrix --set Mode=1 --properties " + bag + " 12").Out,
            Tarn("codewords datamatrix 12").Out);
  remove(bag.c_str());
}

TEST(TarnTool, PropertiesFileErrorsAndStreamOutput) {
  const std::string bad = ::testing::TempDir() + "tarn_bad_properties.txt";
  if (FILE* file = fopen(bad.c_str(), "wb")) {
    fputs("# a comment\nData = \"unclosed\n", file);
    fclose(file);
  }
  const ToolRun run = Tarn("codewords qrcode --properties " + bad);
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_NE(run.Err.find("2"), std::string::npos) << run.Err;  // names the line
  EXPECT_EQ(Tarn("codewords qrcode --properties /nonexistent/tarn.txt").ExitStatus, 1);
  remove(bad.c_str());

  // The Hexmark stream of a fresh control: Mode is stored as written (4), Data "12" as 2 + 2 bytes.
  const std::string stream = ::testing::TempDir() + "tarn_stream.bin";
  ASSERT_EQ(Tarn("properties hexmark --write-stream " + stream).ExitStatus, 0);
  const std::string bytes = ReadFile(stream);
  EXPECT_GT(bytes.size(), 12u);
  EXPECT_NE(bytes.find(std::string("\x02\x00\x00\x00" "12", 6)), std::string::npos);
  EXPECT_EQ(Tarn("properties hexmark").ExitStatus, 2);
  remove(stream.c_str());
}

void WriteTextFile(const std::string& path, const std::string& text) {
  if (FILE* file = fopen(path.c_str(), "wb")) {
    fputs(text.c_str(), file);
    fclose(file);
  }
}

// Runs the tool like Tarn and also reports the most memory it held, measured by the kernel.
struct MeasuredRun {
  int ExitStatus = -1;
  std::string Err;
  uint64_t PeakBytes = 0;
};

MeasuredRun TarnMeasured(const std::string& arguments) {
  const std::string errFile = ::testing::TempDir() + "tarn_cli_measured_stderr.txt";
  const std::string command = std::string(TARN_TOOL) + " " + arguments + " >/dev/null 2>" + errFile;
  MeasuredRun run;
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.PeakBytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  run.Err = ReadFile(errFile);
  return run;
}

// Drawings beyond the budget are refused before any allocation: exit 1, the bound named, the old
// file kept, and the peak memory far below what the drawing would take (256 MiB at the least).
TEST(TarnTool, DrawingsBeyondTheBudgetAreRefusedWithTheirCause) {
  struct Case {
    std::string arguments;
    std::string file;
    std::string cause;
  };
  const std::string dir = ::testing::TempDir();
  const std::string largest = "--hex " + std::string(3116, '3');  // 1558 digit pairs: 144 x 144
  for (const Case& c : {
           Case{"--size 60000x60000 datamatrix 12", "budget.png", "needs 13.4 GiB of working pixels"},
           Case{"--size 2147483647x1 datamatrix 12", "budget.bmp", "more than the 256 MiB"},
           Case{"--dpi 600 datamatrix " + largest, "budget.bmp", "more than the 256 MiB"},
           Case{"datamatrix --set ModuleSize=100 12", "budget.png", "more than the 256 MiB"},
           Case{"--size 60000x60 qrcode 12", "budget.wmf", "beyond the 32767 pixels"},
           Case{"--size 10000000x10 pdf417 12", "budget.svg", "beyond the 32767 pixels"},
           Case{"--size 40000x40000 hexmark 12", "budget.eps", "beyond the 32767 pixels"},
           Case{"--size 100x32768 datamatrix 12", "budget.emf", "beyond the 32767 pixels"},
       }) {
    const std::string path = dir + c.file;
    WriteTextFile(path, "old");
    const MeasuredRun run = TarnMeasured("save -o " + path + " " + c.arguments);
    EXPECT_EQ(run.ExitStatus, 1) << c.arguments.substr(0, 60);
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(path + " is not written"), std::string::npos) << run.Err;
    EXPECT_TRUE(ReadFile(path) == "old") << path;
    EXPECT_LT(run.PeakBytes, uint64_t{64} << 20) << c.arguments.substr(0, 60);
    remove(path.c_str());
  }
}

// A setting that leaves a fitting symbol without a single module: the tool names the value, exits 1
// and leaves the file as it was; --force writes the drawing as the control made it.
TEST(TarnTool, ABlankedSymbolIsReportedWithTheValueThatBlankedIt) {
  struct Case {
    std::string arguments;
    std::string cause;
  };
  const std::string dir = ::testing::TempDir();
  const std::string bag = dir + "tarn_blank_ratio.txt";
  WriteTextFile(bag, "Data = \"12\"\nSizeRatio = 1e-30\n");  // bag loads skip the 0.7-3.0 rule
  for (const Case& c : {
           Case{"datamatrix --set ModuleSize=0 12", "ModuleSize 0 draws no module"},
           Case{"qrcode --set ModuleSize=-1 12", "ModuleSize -1 draws no module"},
           Case{"datamatrix --set ModuleSize=nan 12", "ModuleSize nan draws no module"},
           Case{"datamatrix --dpi 2 12", "at 2 dpi"},
           Case{"qrcode --set Orientation=5 12", "Orientation 5 draws no module"},
           Case{"datamatrix --set Orientation=7 --set BorderStyle=1 12", "Orientation 7 draws no module"},
           Case{"pdf417 --set NarrowBarWidth=-1 12", "NarrowBarWidth -1 draws no module"},
           Case{"pdf417 --set Y2XRatio=nan 12", "Y2XRatio nan draws no module"},
           Case{"hexmark --size 200x200 --properties " + bag + " 12", "Ratio 1e-30 draws no module"},
           Case{"pdf417 --set NarrowBarWidth=0 12", "NarrowBarWidth 0 draws no module"},
           Case{"pdf417 --set NarrowBarWidth=-0 12", "NarrowBarWidth -0 draws no module"},
       }) {
    for (const char* extension : {".png", ".svg"}) {
      const std::string path = dir + "tarn_blank" + extension;
      WriteTextFile(path, "old");
      const ToolRun run = Tarn("save -o " + path + " " + c.arguments);
      EXPECT_EQ(run.ExitStatus, 1) << c.arguments << extension;
      EXPECT_NE(run.Err.find(c.cause), std::string::npos) << run.Err;
      EXPECT_NE(run.Err.find(path + " is not written"), std::string::npos) << run.Err;
      EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
      EXPECT_EQ(ReadFile(path), "old") << c.arguments << extension;
      const ToolRun forced = Tarn("save --force -o " + path + " " + c.arguments);
      EXPECT_EQ(forced.ExitStatus, 1) << c.arguments << extension;
      EXPECT_NE(forced.Err.find(path + " is written as drawn"), std::string::npos) << forced.Err;
      EXPECT_NE(ReadFile(path), "old") << c.arguments << extension;
      remove(path.c_str());
    }
  }
  // The same controls with settings that draw: success. A Hexmark Ratio out of range is taken as
  // 1; the linear control draws NaN and infinite sizes at its own.
  for (const std::string arguments :
       {"datamatrix --set Orientation=3 12", "pdf417 --set NarrowBarWidth=0.02 12", "hexmark --set Ratio=2 12",
        "datamatrix --set BarColor=0xFFFFFF 12", "hexmark --set Ratio=1e38 12", "linear --set NarrowBarWidth=nan 12",
        "linear --set BarHeight=-inf 12"})
    EXPECT_EQ(Tarn("save -o " + dir + "tarn_drawn.png " + arguments).ExitStatus, 0) << arguments;
  remove((dir + "tarn_drawn.png").c_str());
  remove(bag.c_str());
}

TEST(TarnTool, AFailedPropertiesLoadNamesItsCause) {
  struct Case {
    std::string content;  // written to the file; "" for a path that is not a readable file
    std::string path;
    std::string cause;
  };
  const std::string file = ::testing::TempDir() + "tarn_load_cause.txt";
  for (const Case& c : {
           Case{"", "/nonexistent/tarn.txt", "No such file or directory"},
           Case{"", ::testing::TempDir(), "Is a directory"},  // a folder
           Case{"", "/dev/zero", "is longer than 1 MiB"},  // endless
           Case{"Data = \"Hi\"\nOrientation 1\n", file, "line 2: expected Key = Value"},
           Case{"Data = \"" + std::string(2000, 'A') + "\"\n", file, "the value of Data is too long"},
           Case{"Data = \"Hi\"\n_cy = -1\n", file, "_cy needs a whole number"},
       }) {
    if (!c.content.empty()) WriteTextFile(c.path, c.content);
    const ToolRun run = Tarn("codewords datamatrix --properties " + c.path);
    EXPECT_EQ(run.ExitStatus, 1) << c.cause;
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << run.Err;
  }
  remove(file.c_str());
}

TEST(TarnTool, PersistedFormsKeepTheExtentOfALoadedFile) {
  const std::string loaded = ::testing::TempDir() + "tarn_extent_in.txt";
  const std::string bag = ::testing::TempDir() + "tarn_extent_out.txt";
  const std::string stream = ::testing::TempDir() + "tarn_extent_out.bin";
  WriteTextFile(loaded, "Data = \"Hi\"\n_cx = 1234\n_cy = 777\n");
  ASSERT_EQ(Tarn("properties qrcode --properties " + loaded + " --write-bag " + bag).ExitStatus, 0);
  const std::string text = ReadFile(bag);
  EXPECT_NE(text.find("_cx = 1234\n_cy = 777\n"), std::string::npos) << text;
  // The stream ends in the version 0x0800 and the extent, little-endian.
  ASSERT_EQ(Tarn("properties qrcode --properties " + loaded + " --write-stream " + stream).ExitStatus, 0);
  const std::string bytes = ReadFile(stream);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("\x00\x08\x00\x00\xd2\x04\x00\x00\x09\x03\x00\x00", 12));
  // Without a file the framework's initial two inches square.
  ASSERT_EQ(Tarn("properties qrcode --write-bag " + bag).ExitStatus, 0);
  EXPECT_NE(ReadFile(bag).find("_cx = 5080\n_cy = 5080\n"), std::string::npos);
  for (const std::string& path : {loaded, bag, stream}) remove(path.c_str());
}

TEST(TarnTool, RegistryPrintsTheLibrarysScript) {
  const ToolRun run = Tarn("registry Tessera --module 'C:\\Tarn\\Tessera.dll'");
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);
  EXPECT_NE(run.Out.find("Tessera.TarnTessera.1"), std::string::npos);
  EXPECT_NE(run.Out.find("C:\\\\Tarn\\\\Tessera.dll"), std::string::npos) << run.Out;
  EXPECT_EQ(Tarn("registry qrcode --module x.dll").ExitStatus, 0);
  // The versioned and the version-independent ProgID name the same library.
  for (const char* name : {"Tessera.TarnTessera.1", "tessera.tarntessera"})
    EXPECT_EQ(Tarn(std::string("registry ") + name + " --module 'C:\\Tarn\\Tessera.dll'").Out, run.Out) << name;
  EXPECT_EQ(Tarn("registry Tessera").ExitStatus, 2);
  EXPECT_EQ(Tarn("registry nothing --module x.dll").ExitStatus, 2);
  const ToolRun removal = Tarn("registry Tessera --unregister");
  EXPECT_EQ(removal.ExitStatus, 0);
  EXPECT_NE(removal.Out.find("[-HKEY_CLASSES_ROOT\\"), std::string::npos);
}

// Where an output path is not a plain file: a link is written through and kept, a FIFO or a device
// is written in place, and a link to the tool's own standard output reaches it. All nodes are made
// in a scratch folder.
TEST(TarnTool, OutputsGoThroughLinksAndIntoFifosAndDevices) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "tarn_nodes";
  auto slurp = [](const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  auto isPng = [](const std::string& bytes) { return bytes.starts_with("\x89PNG"); };
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> make;  // makes the node, returns the arguments
    std::function<void(const fs::path&, const ToolRun&)> check;
  };
  const Case cases[] = {
      {"link to a file",
       [](const fs::path& d) {
         std::ofstream(d / "target.png") << "old";
         fs::permissions(d / "target.png", fs::perms(0640));
         fs::create_symlink("target.png", d / "link.png");
         return "save qrcode -o " + (d / "link.png").string() + " Hi";
       },
       [&](const fs::path& d, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_TRUE(fs::is_symlink(d / "link.png"));
         EXPECT_TRUE(isPng(slurp(d / "target.png")));
         EXPECT_EQ(fs::status(d / "target.png").permissions(), fs::perms(0640));
       }},
      {"dangling link into another folder",
       [](const fs::path& d) {
         fs::create_directory(d / "sub");
         fs::create_symlink("sub/new.png", d / "link.png");
         return "save qrcode -o " + (d / "link.png").string() + " Hi";
       },
       [&](const fs::path& d, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_TRUE(fs::is_symlink(d / "link.png"));
         EXPECT_TRUE(isPng(slurp(d / "sub" / "new.png")));
       }},
      {"link to standard output",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/fd/1", d / "stdout");
         return "save qrcode --format png -o " + (d / "stdout").string() + " Hi";
       },
       [&](const fs::path& d, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_TRUE(isPng(run.Out));
         EXPECT_TRUE(fs::is_symlink(d / "stdout"));
       }},
      {"property bag to standard output through a link",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/fd/1", d / "stdout");
         return "properties qrcode --write-bag " + (d / "stdout").string() + " Hi";
       },
       [&](const fs::path& d, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_NE(run.Out.find("Data = "), std::string::npos) << run.Out;
         EXPECT_TRUE(fs::is_symlink(d / "stdout"));
       }},
      {"property bag and stream to -",
       [](const fs::path&) { return std::string("properties qrcode --write-stream - Hi"); },
       [&](const fs::path&, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_FALSE(run.Out.empty());
       }},
      {"character device",
       [](const fs::path& d) {
         // Like /dev/null. Making it needs the right to make devices, and a folder mounted nodev
         // refuses to open it: either way the case is passed over.
         if (mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::string();
         const int probe = open((d / "null").c_str(), O_WRONLY);
         if (probe < 0) return std::string();
         close(probe);
         return "save qrcode -o " + (d / "null").string() + " --format png Hi";
       },
       [&](const fs::path& d, const ToolRun& run) {
         EXPECT_EQ(run.ExitStatus, 0) << run.Err;
         EXPECT_TRUE(fs::is_character_file(d / "null"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string arguments = c.make(dir);
    if (arguments.empty()) continue;
    const ToolRun run = Tarn(arguments);
    c.check(dir, run);
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }

  // A FIFO is written in place: its reader gets the file and the FIFO stays.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = slurp(fifo); });
  const ToolRun run = Tarn("save qrcode --format png -o " + fifo.string() + " Hi");
  reader.join();
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_TRUE(isPng(received));
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A folder that cannot be written: the system's reason.
  const ToolRun missing = Tarn("save qrcode -o " + (dir / "no" / "x.png").string() + " Hi");
  EXPECT_EQ(missing.ExitStatus, 1);
  EXPECT_NE(missing.Err.find("cannot write " + (dir / "no" / "x.png").string() + ": No such file or directory"),
            std::string::npos)
      << missing.Err;
  fs::remove_all(dir);
}

// The width and height a PNG file states (its IHDR chunk, big-endian).
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
  };
  return {word(16), word(20)};
}

// --scale N: N pixels a module in a box that fits the symbol and its quiet zone, in `save` and
// in every line of `batch`; --dpi then changes no pixel.
TEST(TarnTool, ScaleSizesImagesInPixelsPerModule) {
  const std::string dir = ::testing::TempDir() + "tarn_cli_scale_";
  struct Case {
    std::string Command;  // the output is dir + "x.png" (save) or dir + "b.png" (batch)
    std::string Output;
    uint32_t Width, Height;
  };
  const std::string batchInput = dir + "lines.txt";
  FILE* lines = fopen(batchInput.c_str(), "w");
  ASSERT_NE(lines, nullptr);
  fputs((dir + "b.png\t12\n").c_str(), lines);
  fclose(lines);
  for (const Case& c : {
           // Data Matrix 10 x 10, a quiet module on each side; QR Code version 1 with 4.
           Case{"save datamatrix --scale 3 -o " + dir + "x.png 12", "x.png", 36, 36},
           Case{"save datamatrix --scale 3 --dpi 300 -o " + dir + "x.png 12", "x.png", 36, 36},
           Case{"save qrcode --scale 2 --set ModuleSize=1.5 -o " + dir + "x.png 12", "x.png", 58, 58},
           Case{"save qrcode --scale 8 --set Version=40 -o " + dir + "x.png 12", "x.png", 1480, 1480},
           // Hexmark: 30 columns and a quiet module each side; turned, the sides change places.
           Case{"save hexmark --scale 4 --set Orientation=1 -o " + dir + "x.png 12", "x.png", 0, 128},
           Case{"batch datamatrix --scale 2 --dpi 600 " + batchInput, "b.png", 24, 24},
       }) {
    const ToolRun run = Tarn(c.Command);
    ASSERT_EQ(run.ExitStatus, 0) << c.Command << run.Err;
    const auto [width, height] = PngSize(ReadFile(dir + c.Output));
    if (c.Width != 0) {
      EXPECT_EQ(width, c.Width) << c.Command;
    }
    EXPECT_EQ(height, c.Height) << c.Command;
  }
  // The stated resolution still reaches the metafile's header (its units per inch).
  ASSERT_EQ(Tarn("save pdf417 --scale 2 --dpi 300 -o " + dir + "a.wmf 12").ExitStatus, 0);
  ASSERT_EQ(Tarn("save pdf417 --scale 2 -o " + dir + "b.wmf 12").ExitStatus, 0);
  const std::string at300 = ReadFile(dir + "a.wmf"), at96 = ReadFile(dir + "b.wmf");
  EXPECT_EQ(static_cast<unsigned char>(at300.at(14)) | (static_cast<unsigned char>(at300.at(15)) << 8), 300);
  EXPECT_EQ(at300.substr(22), at96.substr(22));
}

// Text the code page has no byte for is refused by its first character, never stored as '?'.
TEST(TarnTool, TextTheCodePageLacksIsRefusedByItsFirstCharacter) {
  struct Case {
    std::string arguments;
    std::string cause;
  };
  for (const Case& c : {
           Case{"codewords qrcode '日本語 Ελληνικά'", "the message's character 1 '日' (U+65E5) is not in the code page"},
           Case{"codewords qrcode 'ab 😀'", "the message's character 4 '😀' (U+1F600)"},
           Case{"codewords qrcode \"$(printf 'ab\\377')\"", "character 3 '\xEF\xBF\xBD' (U+FFFD)"},  // no UTF-8
           Case{"codewords pdf417 --set Data='Ω' 12", "Data: character 1 'Ω' (U+03A9)"},
           Case{"codewords hexmark --set ZipCode='Я' 12", "ZipCode: character 1 'Я' (U+042F)"},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, 2) << c.arguments;
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << c.arguments << ": " << run.Err;
  }
  // What Windows-1252 holds still converts; --force stores the rest as a host's write does.
  EXPECT_EQ(Tarn("codewords qrcode 'Prix: 5 € – ½'").ExitStatus, 0);
  const std::string path = ::testing::TempDir() + "tarn_forced_text.png";
  EXPECT_EQ(Tarn("save qrcode --force --set Data='名' -o " + path + " '日本'").ExitStatus, 0);
  EXPECT_EQ(Tarn("save linear --set SetSecondaryMessage='Ω' -o " + path + " 12").ExitStatus, 2);
  EXPECT_EQ(Tarn("save linear --force --set SetSecondaryMessage='Ω' -o " + path + " 12").ExitStatus, 0);
  remove(path.c_str());
}

// Colours as #RRGGBB (red first) beside the controls' 0x00BBGGRR, in --set and in property files;
// a property file's unknown key is named in a warning.
TEST(TarnTool, ColoursAlsoReadAsWebColours) {
  const std::string dir = ::testing::TempDir();
  for (const char* colour : {"'#3366CC'", "0xCC6633", "13395507"}) {
    const ToolRun run = Tarn(std::string("properties qrcode --set BarColor=") + colour + " --write-bag - x");
    EXPECT_EQ(run.ExitStatus, 0) << colour << run.Err;
    EXPECT_NE(run.Out.find("BarColor = 13395507\n"), std::string::npos) << colour << run.Out;
  }
  for (const char* bad : {"'#3366C'", "'#3366CCX'", "'#GG0000'", "red"})
    EXPECT_EQ(Tarn(std::string("codewords qrcode --set BarColor=") + bad + " x").ExitStatus, 2) << bad;
  const std::string bag = dir + "tarn_colour_bag.txt";
  WriteTextFile(bag, "Data = \"x\"\nBackColor = #FFEE00\nBarColour = 5\n");
  const ToolRun loaded = Tarn("properties qrcode --properties " + bag + " --write-bag -");
  EXPECT_EQ(loaded.ExitStatus, 0) << loaded.Err;
  EXPECT_NE(loaded.Out.find("BackColor = 61183\n"), std::string::npos) << loaded.Out;
  EXPECT_NE(loaded.Err.find("warning: " + bag + ": 'BarColour' is no property of this control"), std::string::npos)
      << loaded.Err;
  remove(bag.c_str());
}

// --utf8 keeps the text's UTF-8 bytes under ECI 26 (ASCII alone under none); --eci announces a
// designator before bytes given as they are. Both are usage errors where they cannot apply.
TEST(TarnTool, Utf8AndEciAnnounceTheDesignator) {
  const ToolRun unicode = Tarn("codewords qrcode --utf8 'Ωmega'");
  ASSERT_EQ(unicode.ExitStatus, 0) << unicode.Err;
  EXPECT_EQ(unicode.Out.substr(0, 8), "113 164 ");  // 0111, designator 00011010, byte mode 0100
  EXPECT_EQ(Tarn("codewords qrcode --eci 26 --hex CEA96D656761").Out, unicode.Out);
  const std::string input = ::testing::TempDir() + "tarn_utf8_input.txt";
  WriteTextFile(input, "Ωmega");
  EXPECT_EQ(Tarn("codewords qrcode --utf8 - < " + input).Out, unicode.Out);
  remove(input.c_str());
  EXPECT_EQ(Tarn("codewords pdf417 --utf8 Hello").Out, Tarn("codewords pdf417 Hello").Out);
  EXPECT_EQ(Tarn("codewords datamatrix --eci 16383 --hex 41").Out.substr(0, 15), "241 192 1 1 66 ");

  // batch takes every line's message as Unicode, with the file `save` writes for it.
  const std::string dir = ::testing::TempDir();
  const std::string lines = dir + "tarn_utf8_batch.tsv";
  WriteTextFile(lines, dir + "tarn_utf8_batch.png\tЖёлтый 42\n" + dir + "tarn_ascii_batch.png\tplain\n");
  const ToolRun batch = Tarn("batch datamatrix --utf8 " + lines);
  EXPECT_EQ(batch.ExitStatus, 0) << batch.Err;
  const std::string utf8Bytes = "D096D191D0BBD182D18BD0B9203432";  // Жёлтый 42
  EXPECT_EQ(Tarn("save datamatrix --eci 26 --hex " + utf8Bytes + " -o " + dir + "tarn_utf8_save.png").ExitStatus, 0);
  EXPECT_EQ(Tarn("save datamatrix -o " + dir + "tarn_ascii_save.png plain").ExitStatus, 0);
  EXPECT_EQ(ReadFile(dir + "tarn_utf8_batch.png"), ReadFile(dir + "tarn_utf8_save.png"));
  EXPECT_EQ(ReadFile(dir + "tarn_ascii_batch.png"), ReadFile(dir + "tarn_ascii_save.png"));
  for (const char* name : {"tarn_utf8_batch.tsv", "tarn_utf8_batch.png", "tarn_ascii_batch.png", "tarn_utf8_save.png",
                           "tarn_ascii_save.png"})
    remove((dir + name).c_str());

  struct Case {
    std::string arguments;
    std::string cause;
  };
  for (const Case& c : {
           Case{"codewords qrcode --eci 1000000 A", "the ECI designator 1000000 is out of range: 0 to 999999"},
           Case{"codewords qrcode --eci -2 A", "the ECI designator -2 is out of range"},
           Case{"codewords qrcode --eci 2x A", "--eci needs a designator"},
           Case{"codewords qrcode A --eci", "--eci needs a designator"},
           Case{"codewords linear --eci 3 A", "ECI is not offered by the linear control"},
           Case{"codewords linear --utf8 'Ω'", "ECI is not offered by the linear control"},
           Case{"codewords qrcode --eci 3 --utf8 'Ω'", "either --eci or --utf8"},
           Case{"codewords qrcode --utf8 --hex 41", "--utf8 takes MESSAGE"},
           Case{"codewords qrcode --utf8 \"$(printf 'ab\\377')\"", "not UTF-8: byte 3 (0xFF)"},
           Case{"codewords qrcode --utf8 \"$(printf '\\355\\240\\200')\"", "not UTF-8: byte 1 (0xED)"},
       }) {
    const ToolRun run = Tarn(c.arguments);
    EXPECT_EQ(run.ExitStatus, 2) << c.arguments;
    EXPECT_NE(run.Err.find(c.cause), std::string::npos) << c.arguments << ": " << run.Err;
  }
  // PDF417 reaches designator 811799 only: no symbol, with the reason.
  const ToolRun beyond = Tarn("codewords pdf417 --eci 811800 A");
  EXPECT_EQ(beyond.ExitStatus, 1);
  EXPECT_NE(beyond.Err.find("811799"), std::string::npos) << beyond.Err;
}

}  // namespace
