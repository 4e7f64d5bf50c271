#pragma once
// QR Code model 2 encoder of the Gridlet control: message bytes and the Version, Level and Mask
// options in, a square module pattern out.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/eci.h"
#include "core/encode_result.h"
#include "core/module_pattern.h"

namespace tarn {

// The symbol options exactly as the control stores them (any 16-bit value may arrive).
struct QrEncodeOptions {
  int16_t Version = 0;  // 0 = automatic, 1-40 = smallest version to use; others fail
  int16_t Level = 1;    // error correction level 0 = L, 1 = M, 2 = Q, 3 = H; others fail
  int16_t Mask = 0;     // below 1 = automatic, 1-8 = mask pattern 0-7; above 8 fails
  bool Gs1 = false;     // GS1 element data: FNC1 in first position, each GS byte a separator
  int32_t Eci = kNoEci; // ECI designator 0-999999 announced before the data, -1 none; others fail
};

class QrEncoder {
 public:
  // The encoder copy of the message holds 8000 bytes including the terminator.
  static constexpr int32_t kMaxMessageBytes = 7999;

  // Allocates the fixed working storage once; Encode allocates nothing.
  QrEncoder();
  ~QrEncoder();
  QrEncoder(const QrEncoder&) = delete;
  QrEncoder& operator=(const QrEncoder&) = delete;
  // A moved-from encoder may only be assigned to or destroyed.
  QrEncoder(QrEncoder&&) noexcept;
  QrEncoder& operator=(QrEncoder&&) noexcept;

  // Encodes the bytes of message up to its first NUL (at most kMaxMessageBytes are read) in one
  // mode, after an ECI header when options.Eci is a designator, in the smallest version from
  // options.Version up that holds it at options.Level.
  // The symbol is n x n modules (n = 17 + 4 * version) turned a quarter turn clockwise from the
  // standard orientation, so the finder patterns are at the top-left, top-right and bottom-right
  // corners; its codewords are the interleaved data and error correction codewords. Fails when
  // an option is out of range or the message fits no version up to 40.
  EncodeResult Encode(std::string_view message, const QrEncodeOptions& options);

 private:
  struct Storage;
  std::unique_ptr<Storage> storage_;
};

}  // namespace tarn
