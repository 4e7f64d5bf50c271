#pragma once
// The symbol queries of the square-module controls (Data Matrix, QR Code) and the
// GetPatternData buffer contract shared by every control that hands out a module pattern.
#include <cstdint>

#include "core/control_rules.h"
#include "core/control_state.h"
#include "core/device.h"
#include "core/module_pattern.h"
#include "core/status.h"

namespace tarn {

// pattern is null when no symbol fits.
Status AnswerActualRC(const ModulePattern* pattern, NoSymbolAnswer noSymbol, int32_t* rows, int32_t* columns);

// Recomputes state.ModulePixels from ModuleSize at the device's resolution (its vertical one at
// Orientation 0 and 2, its horizontal one otherwise; a null device reports 0) and reports the
// symbol's size at Orientation 0.
Status AnswerActualSize(const ModulePattern* pattern, NoSymbolAnswer noSymbol, ControlState& state,
                        const Device* device, int32_t* width, int32_t* height);

// The buffer contract: with *size below N = Rows x Columns only the counts are reported
// (Result 0); otherwise N elements of 49 (dark) or 48 (light) are written row by row from the
// top (Result -1). No symbol: Size, Rows, Columns 0, Result -1 and noSymbolStatus.
Status CopyPatternData(const ModulePattern* pattern, Status noSymbolStatus, uint16_t* buffer, int32_t* size,
                       int16_t* rows, int16_t* columns, InterfaceBool* result);

}  // namespace tarn
