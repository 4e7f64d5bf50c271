#pragma once
// Runs the tarn tool this build made, as a shell runs it, for the tool's tests.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tarn::testing {

struct ToolRun {
  int ExitStatus = -1;
  std::string Out;
  std::string Err;
};

// Runs the tool with a shell-quoted argument string (which may redirect standard input or
// output), capturing standard output, and standard error through errFile: one file per test,
// since CTest runs the tests of a program in parallel processes.
inline ToolRun RunTool(const std::string& arguments, const std::string& errFile) {
  const std::string command = std::string(TARN_TOOL) + " " + arguments + " 2>" + errFile;
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buffer.data(), 1, buffer.size(), err)) > 0) run.Err.append(buffer.data(), n);
    fclose(err);
  }
  return run;
}

}  // namespace tarn::testing
