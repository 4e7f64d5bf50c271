/*
 * Sends finished bytes either to standard output or to a file replaced whole, and turns a drawn
 * image result into the sentence to report. SaveImage decides from the image's Fault and the force
 * flag whether anything is written, then hands the write to WriteOutput and passes on its reason
 * unchanged.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "files/file_output.h"

namespace tarn::cli {

std::string WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  std::error_code reason;
  if (path == "-") {
    // Cleared so that a failed write which sets no errno is reported as EIO rather than as an
    // older error.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return {};
    reason = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return "cannot write to standard output: " + reason.message();
  }
  if (WriteFileReplacing(path, {bytes}, &reason) == kOk) return {};
  return "cannot write " + path + ": " + reason.message();
}

std::string SaveImage(const Result<library::Image>& image, const std::string& output, bool force) {
  if (!image) return image.error().Sentence + "; " + output + " is not written";
  const std::string& fault = image->Fault.Sentence;
  // A Fault stops the write unless force is set and there are bytes: force with empty Bytes still
  // writes nothing.
  if (image->Fault && (!force || image->Bytes.empty())) return fault + "; " + output + " is not written";
  if (std::string failed = WriteOutput(output, image->Bytes); !failed.empty()) return failed;
  // A forced write still reports the fault, saying the file holds the drawing as drawn.
  return image->Fault ? fault + "; " + output + " is written as drawn" : std::string();
}

}  // namespace tarn::cli
