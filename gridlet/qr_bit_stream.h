#pragma once
// First stage of the QR Code encoder: one mode for the whole message, the version, the bit stream
// and the data codewords.
#include <array>
#include <cstdint>
#include <span>

#include "core/eci.h"
#include "gridlet/qr_tables.h"

namespace tarn::gridlet {

// Numeric when every byte is a digit (also for an empty message), else Alphanumeric when every
// byte is one of the 45 alphanumeric characters, else Byte.
QrMode AnalyseMode(std::span<const uint8_t> message);

// Bits of the ECI header that opens the stream: the ECI mode indicator and the designator in one,
// two or three bytes; 0 for kNoEci. eci is kNoEci or 0 to 999999.
int32_t EciHeaderBits(int32_t eci);

// Bits the message needs in a version (1-40): the ECI header when eci is a designator, mode
// indicator, character count and data, without the terminator. length is the message length in
// bytes (0 or more).
int32_t MessageBitLength(int32_t length, QrMode mode, int32_t version, int32_t eci = kNoEci);

// The smallest version, starting at requestedVersion (0 meaning 1), whose data capacity at level
// (0-3) holds the message; 0 when none up to 40 does or requestedVersion is above 40.
int32_t FitVersion(int32_t length, QrMode mode, int32_t requestedVersion, int32_t level, int32_t eci = kNoEci);

// A bit stream, most significant bit of each byte first; bits past BitCount are 0.
struct QrBitStream {
  std::array<uint8_t, kMaxDataCodewords> Bytes{};
  int32_t BitCount = 0;
};

// Writes the ECI header (unless eci is kNoEci), mode indicator, character count, data and
// terminator for a message that FitVersion accepted for this version, level and eci.
void BuildBitStream(std::span<const uint8_t> message, QrMode mode, int32_t version, int32_t level,
                    QrBitStream& stream, int32_t eci = kNoEci);

// Cuts the stream into codewords and appends the pad codewords 236, 17, ... up to the data
// capacity of the version and level. out must hold that capacity; returns the number written.
int32_t MakeDataCodewords(const QrBitStream& stream, int32_t version, int32_t level,
                          std::span<uint8_t> out);

}  // namespace tarn::gridlet
