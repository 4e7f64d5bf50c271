#include "cli/output.h"

#include <cstdio>

#include "render/file_output.h"

namespace tarn::cli {

Status WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  if (path != "-") return WriteFileReplacing(path, {bytes});
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? kOk : kWriteFault;
}

}  // namespace tarn::cli
