#pragma once
// First stage of the QR Code encoder: one mode for the whole message, the version, the bit stream
// and the data codewords.
#include <array>
#include <cstdint>
#include <span>

#include "core/eci.h"
#include "gridlet/qr_tables.h"

namespace tarn::gridlet {

// With gs1 the message is GS1 element data: the stream starts with the FNC1 in first position
// indicator, and in Alphanumeric mode each GS byte (0x1D) is written as '%' and a '%' as "%%"
// (Byte mode keeps the GS bytes as they are).

// Numeric when every byte is a digit (also for an empty message), else Alphanumeric when every
// byte is one of the 45 alphanumeric characters (or, with gs1, a GS byte), else Byte.
QrMode AnalyseMode(std::span<const uint8_t> message, bool gs1 = false);

// The character count the mode's count indicator carries: the byte count, except for GS1 data in
// Alphanumeric mode, where each '%' counts twice.
int32_t CharacterCount(std::span<const uint8_t> message, QrMode mode, bool gs1);

// What opens the stream before the data segment: an ECI header, then the FNC1 in first position
// indicator for GS1 data.
struct QrStreamOpening {
  int32_t Eci = kNoEci;  // kNoEci or 0 to 999999
  bool Gs1 = false;
};

// Bits of the ECI header: the ECI mode indicator and the designator in one, two or three bytes;
// 0 for kNoEci.
int32_t EciHeaderBits(int32_t eci);

// Bits the message needs in a version (1-40): the opening, mode indicator, character count and
// data, without the terminator. length is the character count (0 or more).
int32_t MessageBitLength(int32_t length, QrMode mode, int32_t version, const QrStreamOpening& opening = {});

// The smallest version, starting at requestedVersion (0 meaning 1), whose data capacity at level
// (0-3) holds the message of length characters; 0 when none up to 40 does or requestedVersion is
// above 40.
int32_t FitVersion(int32_t length, QrMode mode, int32_t requestedVersion, int32_t level,
                   const QrStreamOpening& opening = {});

// A bit stream, most significant bit of each byte first; bits past BitCount are 0.
struct QrBitStream {
  std::array<uint8_t, kMaxDataCodewords> Bytes{};
  int32_t BitCount = 0;
};

// Writes the ECI header (unless eci is kNoEci), mode indicator, character count, data and
// terminator for a message that FitVersion accepted for this version, level and eci.
void BuildBitStream(std::span<const uint8_t> message, QrMode mode, int32_t version, int32_t level,
                    QrBitStream& stream, const QrStreamOpening& opening = {});

// Cuts the stream into codewords and appends the pad codewords 236, 17, ... up to the data
// capacity of the version and level. out must hold that capacity; returns the number written.
int32_t MakeDataCodewords(const QrBitStream& stream, int32_t version, int32_t level,
                          std::span<uint8_t> out);

}  // namespace tarn::gridlet
