#pragma once
// Where the tool puts a file it made: a path, or "-" for standard output.
#include <cstdint>
#include <span>
#include <string>

#include "core/status.h"

namespace tarn::cli {

// Writes bytes to path, replacing a file only once the new one is complete; "-" is standard
// output. kOk, or the failure status of the write.
Status WriteOutput(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace tarn::cli
