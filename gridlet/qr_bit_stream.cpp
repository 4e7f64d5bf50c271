/*
 * Turns a message into QR Code data codewords in steps the encoder calls in order. AnalyseMode
 * picks one mode for the whole message, and FitVersion finds the smallest version whose capacity
 * at the level holds the MessageBitLength bits. BuildBitStream then writes the opening, mode
 * indicator, count, data and terminator into a QrBitStream through a BitWriter, and
 * MakeDataCodewords copies those bytes and pads them to capacity. CharacterCount feeds both the
 * fitting and the writing, so the bits counted when fitting match the bits written.
 */
#include "gridlet/qr_bit_stream.h"

#include <cassert>
#include <algorithm>
#include <cstring>

namespace tarn::gridlet {
namespace {

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Under gs1 this byte counts as one alphanumeric character and is written as the value of '%'.
constexpr uint8_t kGroupSeparator = 0x1D;
// Four-bit indicators that open the stream before the data segment's own mode indicator.
constexpr uint32_t kFnc1FirstIndicator = 0b0101;
constexpr uint32_t kEciModeIndicator = 0b0111;

// The designator's bytes: 0bbbbbbb up to 127, 10bbbbbb bbbbbbbb up to 16383, else 110bbbbb and
// two more bytes.
struct EciField {
  uint32_t Value = 0;
  int32_t Bits = 0;
};

// The prefix bits mark the field's width; for example 26 gives {26, 8}, 1000 gives {0x83E8, 16},
// and 100000 gives {0xC186A0, 24}.
constexpr EciField EciDesignatorField(int32_t eci) {
  const auto designator = static_cast<uint32_t>(eci);
  if (eci < 128) return {designator, 8};
  if (eci < 16384) return {0x8000u | designator, 16};
  return {0xC00000u | designator, 24};
}

int32_t OpeningBits(const QrStreamOpening& opening) { return EciHeaderBits(opening.Eci) + (opening.Gs1 ? 4 : 0); }

// Appends fields of up to 24 bits to a stream, most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(QrBitStream& stream) : stream_(stream) { stream_.BitCount = 0; }

  // Fewer than 8 bits stay pending between calls, so adding up to 24 more fits in 32 bits; higher
  // bits of value are masked off. For example, 3 pending bits plus 6 new ones make 9: one byte
  // goes out and 1 bit stays.
  void Write(uint32_t value, int32_t bits) {
    pending_ = (pending_ << bits) | (value & ((1u << bits) - 1u));
    pendingBits_ += bits;
    while (pendingBits_ >= 8) {
      pendingBits_ -= 8;
      stream_.Bytes[stream_.BitCount >> 3] = static_cast<uint8_t>(pending_ >> pendingBits_);
      stream_.BitCount += 8;
    }
    // Keeps only the leftover bits, so earlier bytes never reach the high end on later shifts.
    pending_ &= (1u << pendingBits_) - 1u;
  }

  // Writes the bits still held, left-aligned in a last byte completed with 0 bits.
  void Flush() {
    if (pendingBits_ == 0) return;
    // BitCount grows by the pending bits only, so it stays the exact bit length; for example,
    // pending 101 becomes 10100000 and BitCount grows by 3.
    stream_.Bytes[stream_.BitCount >> 3] = static_cast<uint8_t>(pending_ << (8 - pendingBits_));
    stream_.BitCount += pendingBits_;
    pendingBits_ = 0;
    pending_ = 0;
  }

  // Counts the bits still pending, so the terminator room is right before Flush.
  int32_t BitsWritten() const { return stream_.BitCount + pendingBits_; }

 private:
  QrBitStream& stream_;
  uint32_t pending_ = 0;
  int32_t pendingBits_ = 0;
};

// For example, "12345" gives 123 in 10 bits and 45 in 7 bits: 17 bits, as MessageBitLength
// reckons.
void WriteNumericData(std::span<const uint8_t> message, BitWriter& writer) {
  size_t i = 0;
  for (; i + 3 <= message.size(); i += 3)
    writer.Write((message[i] - '0') * 100u + (message[i + 1] - '0') * 10u + (message[i + 2] - '0'), 10);
  if (message.size() - i == 2)
    writer.Write((message[i] - '0') * 10u + (message[i + 1] - '0'), 7);
  else if (message.size() - i == 1)
    writer.Write(message[i] - '0', 4);
}

void WriteAlphanumericData(std::span<const uint8_t> message, BitWriter& writer) {
  size_t i = 0;
  for (; i + 2 <= message.size(); i += 2)
    writer.Write(45u * static_cast<uint32_t>(kAlphanumericValue[message[i]]) +
                     static_cast<uint32_t>(kAlphanumericValue[message[i + 1]]),
                 11);
  if (i < message.size()) writer.Write(static_cast<uint32_t>(kAlphanumericValue[message[i]]), 6);
}

// GS1 data in Alphanumeric mode: a GS byte as '%', a '%' as "%%", the values paired as usual.
void WriteGs1AlphanumericData(std::span<const uint8_t> message, BitWriter& writer) {
  const auto percent = static_cast<uint32_t>(kAlphanumericValue['%']);
  // The first value of a pair still waiting for its partner, or -1 when none is.
  int32_t held = -1;
  auto put = [&writer, &held](uint32_t value) {
    if (held < 0) {
      held = static_cast<int32_t>(value);
    } else {
      writer.Write(45u * static_cast<uint32_t>(held) + value, 11);
      held = -1;
    }
  };
  for (const uint8_t byte : message) {
    if (byte == kGroupSeparator) {
      put(percent);
    } else {
      put(static_cast<uint32_t>(kAlphanumericValue[byte]));
      // For example, "A%" gives the values A, % and %: one 11-bit pair and a last 6-bit value,
      // matching its character count of 3.
      if (byte == '%') put(percent);
    }
  }
  if (held >= 0) writer.Write(static_cast<uint32_t>(held), 6);
}

}  // namespace

QrMode AnalyseMode(std::span<const uint8_t> message, bool gs1) {
  if (std::all_of(message.begin(), message.end(), IsDigit)) return QrMode::Numeric;
  // Under gs1, digits with a GS byte among them fall through to Alphanumeric.
  if (std::all_of(message.begin(), message.end(),
                  [gs1](uint8_t byte) { return kAlphanumericValue[byte] >= 0 || (gs1 && byte == kGroupSeparator); }))
    return QrMode::Alphanumeric;
  return QrMode::Byte;
}

int32_t CharacterCount(std::span<const uint8_t> message, QrMode mode, bool gs1) {
  const auto length = static_cast<int32_t>(message.size());
  if (!gs1 || mode != QrMode::Alphanumeric) return length;
  return length + static_cast<int32_t>(std::count(message.begin(), message.end(), uint8_t{'%'}));
}

// For example, ECI 26 takes 12 bits and ECI 1000 takes 20.
int32_t EciHeaderBits(int32_t eci) { return eci == kNoEci ? 0 : 4 + EciDesignatorField(eci).Bits; }

int32_t MessageBitLength(int32_t length, QrMode mode, int32_t version, const QrStreamOpening& opening) {
  int32_t dataBits = 0;
  switch (mode) {
    case QrMode::Numeric:
      // A remainder of one or two digits takes 4 or 7 bits.
      dataBits = 10 * (length / 3) + std::array<int32_t, 3>{0, 4, 7}[length % 3];
      break;
    case QrMode::Alphanumeric:
      dataBits = 11 * (length / 2) + 6 * (length % 2);
      break;
    case QrMode::Byte:
      dataBits = 8 * length;
      break;
  }
  return OpeningBits(opening) + 4 + CountIndicatorBits(version, mode) + dataBits;
}

int32_t FitVersion(int32_t length, QrMode mode, int32_t requestedVersion, int32_t level,
                   const QrStreamOpening& opening) {
  // A requested version of 0 starts at kMinVersion; one above kMaxVersion skips the loop and
  // yields 0.
  for (int32_t version = std::max(requestedVersion, kMinVersion); version <= kMaxVersion; ++version) {
    // Within the capacities the count always fits its indicator; the check keeps the count
    // field well-formed whatever the tables say.
    if (length >= (int32_t{1} << CountIndicatorBits(version, mode))) continue;
    if (MessageBitLength(length, mode, version, opening) <= VersionInfo(version).DataBits(level)) return version;
  }
  return 0;
}

void BuildBitStream(std::span<const uint8_t> message, QrMode mode, int32_t version, int32_t level,
                    QrBitStream& stream, const QrStreamOpening& opening) {
  BitWriter writer(stream);
  if (opening.Eci != kNoEci) {
    const EciField field = EciDesignatorField(opening.Eci);
    writer.Write(kEciModeIndicator, 4);
    writer.Write(field.Value, field.Bits);
  }
  // The FNC1 indicator follows any ECI header.
  if (opening.Gs1) writer.Write(kFnc1FirstIndicator, 4);
  // The mode's enum value is itself its 4-bit indicator.
  writer.Write(static_cast<uint32_t>(mode), 4);
  writer.Write(static_cast<uint32_t>(CharacterCount(message, mode, opening.Gs1)), CountIndicatorBits(version, mode));
  switch (mode) {
    case QrMode::Numeric:
      WriteNumericData(message, writer);
      break;
    case QrMode::Alphanumeric:
      if (opening.Gs1)
        WriteGs1AlphanumericData(message, writer);
      else
        WriteAlphanumericData(message, writer);
      break;
    case QrMode::Byte:
      for (uint8_t byte : message) writer.Write(byte, 8);
      break;
  }
  // The terminator is up to four 0 bits, shortened to what capacity is left: with 152 bits of
  // capacity and 150 written it is 2 bits, and with none left it is skipped.
  const int32_t room = VersionInfo(version).DataBits(level) - writer.BitsWritten();
  if (room > 0) writer.Write(0, std::min(room, 4));
  writer.Flush();
}

int32_t MakeDataCodewords(const QrBitStream& stream, int32_t version, int32_t level,
                          std::span<uint8_t> out) {
  assert(static_cast<int32_t>(out.size()) >= VersionInfo(version).DataCodewords(level));
  const int32_t capacity = VersionInfo(version).DataCodewords(level);
  const int32_t used = (stream.BitCount + 7) / 8;  // a last partial byte is already 0-completed
  std::memcpy(out.data(), stream.Bytes.data(), static_cast<size_t>(used));
  // Pads alternate starting with 236; with 19 codewords of capacity and 5 used, codewords 5 to 18
  // run 236, 17, ... and end on 17.
  for (int32_t i = used; i < capacity; ++i) out[i] = ((i - used) % 2 == 0) ? 236 : 17;
  return capacity;
}

}  // namespace tarn::gridlet
