#pragma once
// Extended Channel Interpretation designators as the encoders take them (MessageEncoding::Eci).
#include <cstdint>

namespace tarn {

inline constexpr int32_t kNoEci = -1;
inline constexpr int32_t kMaxEciDesignator = 999999;
// UTF-8: what a Unicode message announces.
inline constexpr int32_t kEciUtf8 = 26;

// 0 to 999999, or kNoEci: the values an encoder option may hold.
constexpr bool IsEciOption(int32_t eci) { return eci == kNoEci || (eci >= 0 && eci <= kMaxEciDesignator); }

}  // namespace tarn
