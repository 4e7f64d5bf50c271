#include "tessera/dm_preparation.h"

namespace tarn::tessera {
namespace {

constexpr uint8_t kTilde = 126;

// ~dNNN from the byte codes as they are: non-digits are not rejected, only the range is.
uint8_t DecimalEscapeValue(uint8_t d1, uint8_t d2, uint8_t d3) {
  const int32_t value = 100 * (d1 - 48) + 10 * (d2 - 48) + (d3 - 48);
  return (value < 0 || value > 255) ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

TildeResult ResolveTildes(std::span<uint8_t> message) {
  const size_t n = message.size();
  TildeResult result;
  size_t out = 0;  // never passes the input index, so resolving in place reads only unwritten bytes
  size_t i = 0;
  while (i < n) {
    const uint8_t byte = message[i];
    if (byte != kTilde || i + 4 >= n) {
      message[out++] = byte;
      i += 1;
      continue;
    }
    switch (message[i + 1]) {
      case 'd':
        message[out++] = DecimalEscapeValue(message[i + 2], message[i + 3], message[i + 4]);
        i += 5;
        break;
      case '1':
        message[out++] = kFnc1;
        result.EscapeFlag = true;
        i += 2;
        break;
      case '5':
      case '6':
        if (out == 0) message[out++] = message[i + 1] == '5' ? kMacro05 : kMacro06;
        result.EscapeFlag = true;
        i += 2;
        break;
      default:
        message[out++] = kTilde;
        i += 1;
        break;
    }
  }
  result.Count = static_cast<int32_t>(out);
  return result;
}

}  // namespace tarn::tessera
