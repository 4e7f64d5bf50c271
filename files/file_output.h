#pragma once
// Writing a whole file so that a failure never costs the file that was there before.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <system_error>

#include "core/status.h"

namespace tarn {

// Writes the pieces one after another into a new file beside `path` and renames it onto `path`,
// replacing any existing file only once the new one is complete (where nothing is there yet, the
// new file is written unnamed and linked as `path` once complete). Returns kOk, kAccessDenied when
// the folder or file may not be written, kWriteFault for any other failure (empty name, missing
// folder, full disk); after a failure the old file is unchanged, no temporary file is left and
// `reason` (when given) holds the system's error.
// A symbolic link is followed: its final target is replaced (the temporary file made in the
// target's folder) and the link stays. A path naming something other than a regular file (a
// FIFO, a terminal, /dev/stdout) is written in place, as no rename can stand in for it. A file
// that is replaced keeps its permission bits.
// On Windows the path reaches the wide file API unchanged (file_output_windows.cpp).
Status WriteFileReplacing(const std::filesystem::path& path, std::initializer_list<std::span<const uint8_t>> pieces,
                          std::error_code* reason = nullptr);

}  // namespace tarn
