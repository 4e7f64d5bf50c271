// The tarn tool in pipelines and label runs: `tarn batch` against single `tarn save` calls, its
// reports of failed lines, CSV input, and messages and files through standard input and output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "library/image_files.h"
#include "library/symbologies.h"
#include "tool_run.h"

namespace {

using tarn::testing::ToolRun;

namespace fs = std::filesystem;

// A folder of the test's own: CTest runs the tests of this program in parallel processes.
fs::path Scratch() {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("tarn_batch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the tool with a shell-quoted argument string (which may redirect standard input or
// output), capturing standard output and standard error.
ToolRun Tarn(const std::string& arguments, const fs::path& scratch) {
  return tarn::testing::RunTool(arguments, (scratch / "stderr.txt").string());
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// The bytes `tarn save` writes without --size at 96 dpi, drawn in this process.
std::string ExpectedImage(std::string_view symbology, const std::string& path, const std::string& message) {
  const std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl(symbology);
  EXPECT_EQ(control->PutData(std::u16string_view(tarn::Utf8ToUtf16(message))), tarn::kOk);
  const tarn::library::ExportDrawing image = tarn::library::DrawOn(*control, *tarn::library::FormatOfPath(path), std::nullopt);
  return std::string(image.Bytes.begin(), image.Bytes.end());
}

// 10,000 labels in every format: each file equals what a single save writes (a sample through the
// tool itself, all of them against the same drawing in this process), whatever thread wrote it.
TEST(TarnBatch, TenThousandLinesWriteTheFilesOfSingleSaves) {
  const fs::path dir = Scratch();
  constexpr int kLines = 10000;
  // Every format of the table, one after another.
  auto extension = [](int line) {
    return std::string(tarn::library::kImageFormats[static_cast<size_t>(line) % std::size(tarn::library::kImageFormats)].Name);
  };
  std::string input;
  std::vector<std::pair<std::string, std::string>> jobs;
  for (int i = 0; i < kLines; ++i) {
    const std::string path = (dir / ("label" + std::to_string(i) + "." + extension(i))).string();
    const std::string message = "LBL" + std::to_string(100000 + i * 7);
    input += path + "\t" + message + "\n";
    jobs.emplace_back(path, message);
  }
  WriteFile(dir / "labels.tsv", input);
  const ToolRun run = Tarn("batch datamatrix --jobs 4 " + (dir / "labels.tsv").string(), dir);
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(run.Err, "");  // no progress bar when stderr is not a terminal

  for (int i = 0; i < kLines; i += 997) {
    const std::string single = (dir / ("single" + std::to_string(i) + "." + extension(i))).string();
    ASSERT_EQ(Tarn("save datamatrix -o " + single + " " + jobs[i].second, dir).ExitStatus, 0);
    EXPECT_EQ(ReadFile(jobs[i].first), ReadFile(single)) << "line " << i + 1;
  }
  int differing = 0;
  for (const auto& [path, message] : jobs) {
    if (ReadFile(path) != ExpectedImage("datamatrix", path, message) && ++differing <= 5) ADD_FAILURE() << path;
  }
  EXPECT_EQ(differing, 0);
  fs::remove_all(dir);
}

TEST(TarnBatch, FailedLinesAreReportedByNumberAndTheOthersStillRun) {
  const fs::path dir = Scratch();
  const std::string good1 = (dir / "good1.png").string(), good2 = (dir / "good2.svg").string();
  const std::string input = good1 + "\tfirst\n" +                                     // 1
                            "no tab on this line\n" +                                  // 2
                            "\n" +                                                     // 3: skipped
                            (dir / "missing" / "x.png").string() + "\tunwritable\n" +  // 4
                            (dir / "long.png").string() + "\t" + std::string(5000, 'A') + "\n" +  // 5
                            (dir / "x.gif").string() + "\tgif\n" +                     // 6
                            good2 + "\tsecond\r\n";                                    // 7
  WriteFile(dir / "jobs.tsv", input);
  const ToolRun run = Tarn("batch datamatrix " + (dir / "jobs.tsv").string(), dir);
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tarn: line 2: expected OUTPUT<TAB>MESSAGE\n"
                     "tarn: line 4: cannot write " + (dir / "missing" / "x.png").string() +
                         ": No such file or directory\n"
                     "tarn: line 5: the datamatrix control does not take a message this long: 5000 bytes, at most 1999\n"
                     "tarn: line 6: " + (dir / "x.gif").string() + ": the file name must end in ." +
                         tarn::library::FormatNames() + "\n");
  EXPECT_EQ(ReadFile(good1), ExpectedImage("datamatrix", good1, "first"));
  EXPECT_EQ(ReadFile(good2), ExpectedImage("datamatrix", good2, "second"));  // the CR is not message
  EXPECT_FALSE(fs::exists(dir / "long.png"));
  fs::remove_all(dir);
}

// Lines share the drawing budget and the blank-symbol report of `tarn save`: a refused or blanked
// drawing writes nothing (an older file stays), unless --force asks for the blanked drawing.
TEST(TarnBatch, LinesBeyondTheBudgetOrBlankedAreReported) {
  const fs::path dir = Scratch();
  const std::string good = (dir / "good.png").string(), blank = (dir / "blank.png").string(),
                    huge = (dir / "huge.png").string();
  WriteFile(huge, "old");
  WriteFile(blank, "old");
  WriteFile(dir / "jobs.csv", "output,message,ModuleSize\n" + good + ",12,0.07\n" + blank + ",12,0\n" + huge +
                                  ",12,100\n");
  const ToolRun run = Tarn("batch datamatrix " + (dir / "jobs.csv").string(), dir);
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_NE(run.Err.find("line 3: ModuleSize 0 draws no module; " + blank + " is not written\n"), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("line 4: a "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("more than the 256 MiB a drawing may take; " + huge + " is not written\n"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 2) << run.Err;
  EXPECT_FALSE(ReadFile(good).empty());
  EXPECT_EQ(ReadFile(blank), "old");
  EXPECT_EQ(ReadFile(huge), "old");
  const ToolRun forced = Tarn("batch datamatrix --force " + (dir / "jobs.csv").string(), dir);
  EXPECT_EQ(forced.ExitStatus, 1);
  EXPECT_NE(forced.Err.find("line 3: ModuleSize 0 draws no module; " + blank + " is written as drawn\n"),
            std::string::npos)
      << forced.Err;
  EXPECT_NE(ReadFile(blank), "old");
  EXPECT_EQ(ReadFile(huge), "old");
  fs::remove_all(dir);
}

TEST(TarnBatch, CsvColumnsGiveMessagesBytesAndProperties) {
  const fs::path dir = Scratch();
  const std::string a = (dir / "a.png").string(), b = (dir / "b.bmp").string(), c = (dir / "c.svg").string(),
                    d = (dir / "d.png").string();
  const std::string csv = "\xEF\xBB\xBFOutput,Message,Level,hex\n" +  // as spreadsheets save it
                          a + ",\"Hello, \"\"world\"\"\",3,\n" +     // line 2: quotes and a comma
                          b + ",\"two\nlines\",,\n" +                // line 3, ends on line 4
                          c + ",,0,48656c6c6f\n" +                  // line 5: bytes
                          d + ",x,9,\n" +                           // line 6: Level 9, no symbol
                          "only,three\n" +                          // line 7: too few fields
                          (dir / "e.png").string() + ",y,z,\n";     // line 8: Level not a number
  WriteFile(dir / "jobs.csv", csv);
  const ToolRun run = Tarn("batch qrcode --set BarColor=0x800000 " + (dir / "jobs.csv").string(), dir);
  EXPECT_EQ(run.ExitStatus, 1);
  const std::vector<std::string> reported = {"tarn: line 6: Level must be 0 to 3; " + d + " is not written",
                                             "tarn: line 7: 2 fields where the header has 4", "tarn: line 8: "};
  size_t at = 0;
  for (const std::string& line : reported) {
    at = run.Err.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << "\nin\n" << run.Err;
  }
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 3) << run.Err;

  // Each file is the single save of the same settings.
  struct Single {
    std::string path, arguments;
  };
  for (const Single& single : {Single{a, "--set Level=3 'Hello, \"world\"'"}, Single{b, "'two\nlines'"},
                               Single{c, "--set Level=0 --hex 48656c6c6f"}}) {
    const std::string again = single.path + ".single" + fs::path(single.path).extension().string();
    ASSERT_EQ(Tarn("save qrcode --set BarColor=0x800000 -o " + again + " " + single.arguments, dir).ExitStatus, 0)
        << single.arguments;
    EXPECT_EQ(ReadFile(single.path), ReadFile(again)) << single.path;
  }

  // A header the control cannot use stops the run before any file is written.
  WriteFile(dir / "bad.csv", "output,message,Columns\n" + (dir / "f.png").string() + ",x,3\n");
  const ToolRun bad = Tarn("batch qrcode " + (dir / "bad.csv").string(), dir);
  EXPECT_EQ(bad.ExitStatus, 2);
  EXPECT_NE(bad.Err.find("Columns"), std::string::npos) << bad.Err;
  EXPECT_FALSE(fs::exists(dir / "f.png"));
  fs::remove_all(dir);
}

// Outputs no file can take fail their line, and the others still run: a second line naming the same
// file (also spelt differently), a name with a NUL byte, and "-".
TEST(TarnBatch, LinesNamingAnOutputNoFileCanTakeFail) {
  const fs::path dir = Scratch();
  const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
  const std::string input = a + "\tfirst\n" +                                         // 1
                            b + "\tother\n" +                                         // 2
                            a + "\tsecond\n" +                                        // 3
                            (dir / "." / "a.png").string() + "\tthird\n" +            // 4
                            (dir / "x").string() + std::string("\0.png", 5) + "\tnul\n" +  // 5
                            "-\tout\n";                                              // 6
  WriteFile(dir / "jobs.tsv", input);
  const ToolRun run = Tarn("batch qrcode " + (dir / "jobs.tsv").string(), dir);
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tarn: line 3: output also written by line 1\n"
                     "tarn: line 4: output also written by line 1\n"
                     "tarn: line 5: the output name holds a NUL byte, which no file name can hold\n"
                     "tarn: line 6: '-' is no batch output: each line writes a file of its own\n");
  EXPECT_EQ(ReadFile(a), ExpectedImage("qrcode", a, "first"));
  EXPECT_EQ(ReadFile(b), ExpectedImage("qrcode", b, "other"));
  EXPECT_FALSE(fs::exists(dir / "x"));

  // Many lines naming one file take no longer than the file itself: the check is a lookup a line.
  std::string many = a + "\tonce\n";
  for (int i = 0; i < 200000; ++i) many += a + "\tagain\n";
  WriteFile(dir / "many.tsv", many);
  const ToolRun repeated = Tarn("batch qrcode " + (dir / "many.tsv").string() + " 2>/dev/null", dir);
  EXPECT_EQ(repeated.ExitStatus, 1);
  EXPECT_EQ(ReadFile(a), ExpectedImage("qrcode", a, "once"));
  fs::remove_all(dir);
}

// Standard input gives the message as bytes, exactly as --hex does; -o - writes the very file.
TEST(TarnBatch, StandardInputAndOutputRoundTripBytes) {
  const fs::path dir = Scratch();
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);  // CR, LF and the high half too
  bytes += "\r\n";
  WriteFile(dir / "message.bin", bytes);
  const std::string in = " < " + (dir / "message.bin").string();

  for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
    const std::string format(row.Name);
    const std::string file = (dir / ("ref." + format)).string();
    ASSERT_EQ(Tarn(std::string("save pdf417 -o ") + file + " --hex " + Hex(bytes), dir).ExitStatus, 0);
    const ToolRun piped = Tarn(std::string("save pdf417 --format ") + format + " -o - -" + in, dir);
    ASSERT_EQ(piped.ExitStatus, 0) << piped.Err;
    EXPECT_EQ(piped.Out, ReadFile(file)) << format;
  }
  EXPECT_EQ(Tarn("codewords pdf417 -" + in, dir).Out, Tarn("codewords pdf417 --hex " + Hex(bytes), dir).Out);
  // The message ends at the first NUL, as the buffer does.
  WriteFile(dir / "nul.bin", std::string("12\0" "34", 5));
  EXPECT_EQ(Tarn("codewords datamatrix - < " + (dir / "nul.bin").string(), dir).Out,
            "142 129 70 199 165 81 164 113\n");
  // The batch list itself from standard input.
  WriteFile(dir / "jobs.tsv", (dir / "piped.svg").string() + "\tfrom stdin\n");
  EXPECT_EQ(Tarn("batch hexmark - < " + (dir / "jobs.tsv").string(), dir).ExitStatus, 0);
  EXPECT_EQ(ReadFile(dir / "piped.svg"), ExpectedImage("hexmark", (dir / "piped.svg").string(), "from stdin"));

  EXPECT_EQ(Tarn("save qrcode -o - Hello", dir).ExitStatus, 2);  // no format for standard output
  EXPECT_EQ(Tarn("save qrcode --format gif -o - Hello", dir).ExitStatus, 2);
  fs::remove_all(dir);
}

// On a terminal the run shows its progress on stderr (the 10,000-line run above, with stderr a
// file, shows none). `script` gives the tool a pseudo-terminal.
TEST(TarnBatch, AProgressBarOnlyOnATerminal) {
  const fs::path dir = Scratch();
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
  std::string input;
  for (int i = 0; i < 3; ++i) input += (dir / ("t" + std::to_string(i) + ".svg")).string() + "\tterminal\n";
  WriteFile(dir / "jobs.tsv", input);
  const std::string command = "script -qec '" + std::string(TARN_TOOL) + " batch qrcode " +
                              (dir / "jobs.tsv").string() + "' /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string terminal;
  std::array<char, 4096> buffer{};
  for (size_t n = 0; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) terminal.append(buffer.data(), n);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(terminal.find("] 3/3"), std::string::npos) << terminal;
  EXPECT_TRUE(fs::exists(dir / "t2.svg"));
  fs::remove_all(dir);
}

}  // namespace
