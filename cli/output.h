#pragma once
// Where the tool puts a file it made: a path, or "-" for standard output.
#include <cstdint>
#include <span>
#include <string>

#include "library/image_files.h"

namespace tarn::cli {

// Writes bytes to path, replacing a file only once the new one is complete (links followed,
// FIFOs and devices written in place); "-" is standard output. Returns "" when written, else
// "cannot write PATH: the system's reason".
std::string WriteOutput(const std::string& path, std::span<const uint8_t> bytes);

// Writes the image library::Draw drew to output when it is a barcode to print. When it is not
// (its Fault), nothing is written unless `force` asks for the drawing as it is (what the
// controls' SaveAsBMP writes; a box without any file stays unwritten). Returns "" on success,
// else the sentence to report, which says whether output was written.
std::string SaveImage(const Result<library::Image>& image, const std::string& output, bool force);

}  // namespace tarn::cli
