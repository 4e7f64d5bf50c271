#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "files/file_output.h"

namespace tarn::cli {

std::string WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  std::error_code reason;
  if (path == "-") {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return {};
    reason = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return "cannot write to standard output: " + reason.message();
  }
  if (WriteFileReplacing(path, {bytes}, &reason) == kOk) return {};
  return "cannot write " + path + ": " + reason.message();
}

std::string SaveImage(SymbolControl& control, library::ImageFormat format, const library::Image& image,
                      const ImageRequest& request, const std::string& output, bool force) {
  const std::string fault = library::ImageFault(control, format, image, request.Box, request.PixelsPerModule);
  if (!fault.empty() && (!force || image.Bytes.empty())) return fault + "; " + output + " is not written";
  if (std::string failed = WriteOutput(output, image.Bytes); !failed.empty()) return failed;
  return fault.empty() ? fault : fault + "; " + output + " is written as drawn";
}

}  // namespace tarn::cli
