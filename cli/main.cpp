// tarn: drives the barcode controls from the command line.
#include "cli/tool.h"

int main(int argc, char** argv) { return tarn::cli::RunTool(argc, argv); }
