#pragma once
// `tarn batch`: one symbol file per input line, written by all cores.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/control_state.h"
#include "library/image_files.h"

namespace tarn::cli {

struct BatchSettings {
  std::string Symbology;
  // The state every line starts from: the control after --properties, --set and
  // --structured-append.
  ControlState Prototype;
  int32_t Dpi = 96;
  library::BoxSize Box;
  // Pixels per module (--scale); 0 sizes by the properties.
  int32_t Scale = 0;
  // Every file in this format; without it each output's extension names its format.
  std::optional<library::ImageFormat> Format;
  // Write each line's drawing even when it is no barcode to print (`--force`).
  bool Force = false;
  // The input is CSV with a header line; else OUTPUT<TAB>MESSAGE lines.
  bool Csv = false;
  // Worker threads; 0 is one per core.
  unsigned Threads = 0;
  // Text messages are Unicode (`--utf8`): their UTF-8 bytes under ECI 26 when not ASCII.
  bool Utf8 = false;
  // A progress bar on `errors` while the files are written (for a terminal).
  bool Progress = false;
};

// Writes the files of every line of input and reports each failed line on errors as
// "tarn: line N: reason", in line order. Returns the exit status: 0 when every line succeeded,
// 1 when any line failed, 2 when the CSV header cannot be used (nothing written).
//
// Tab-separated lines: OUTPUT, a tab, then the message as UTF-8 text (the rest of the line, tabs
// included); empty lines are skipped. CSV: a header naming the columns "output" (required),
// "message" (UTF-8 text) or "hex" (raw bytes), and property names whose non-empty cells are
// written like --set NAME=VALUE.
int RunBatch(const BatchSettings& settings, std::string_view input, std::ostream& errors);

}  // namespace tarn::cli
