#pragma once
// PNG output of a raster (8-bit RGB), for the command-line tool. Kept in its own library because
// it needs libpng; the rest of the rendering uses the standard library only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status.h"
#include "render/raster_surface.h"

namespace tarn {

// The PNG file of `raster`; empty when the raster is empty or libpng fails.
std::vector<uint8_t> EncodePng(const RasterSurface& raster);

// Writes EncodePng(raster) to `path` (the old file is kept on failure). Returns kOk, kFailed when
// the raster cannot be encoded, or the status of WriteFileReplacing.
Status WritePng(const std::string& path, const RasterSurface& raster);

}  // namespace tarn
