#pragma once
// The tarn tool as a function, for its main() and for the harness that fuzzes its command line.

namespace tarn::cli {

// Runs `tarn` with the arguments of a main(): argv[0] is the program, the rest the command line.
// Returns the exit status.
int RunTool(int argc, char** argv);

}  // namespace tarn::cli
