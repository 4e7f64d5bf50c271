#include "tessera/dm_encodation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tessera/dm_preparation.h"

namespace tarn::tessera {
namespace {

constexpr bool IsAsciiFunctionValue(uint8_t byte) {
  return byte == 232 || byte == 234 || byte == 236 || byte == 237;
}

void AppendAsciiSingle(uint8_t byte, CodewordStream& stream) {
  if (byte < 128) {
    stream.Append(byte + 1);
  } else {
    stream.Append(kUpperShift);
    stream.Append(byte - 127);
  }
}

// Look-ahead weights as the control has always used them: decimal 0.66, 1.33 and 2.66 rather than
// exact thirds, which decides some ties differently.
constexpr double kOneValueCost = 0.66;
constexpr double kShiftedCost = 1.33;
constexpr double kUpperShiftedCost = 2.66;

constexpr double C40Cost(uint8_t byte) {
  if (kC40Table[byte].Count == 1) return kOneValueCost;
  return byte >= 128 ? kUpperShiftedCost : kShiftedCost;
}

// What each byte adds to the look-ahead counters, worked out once: the look-ahead runs from every
// byte of a Base256 field.
struct ByteCosts {
  bool Digit = false;
  double AsciiStep = 0;  // added to the rounded-up ASCII counter when the byte is not a digit
  double C40 = 0;
  double Text = 0;
};

constexpr std::array<ByteCosts, 256> BuildByteCosts() {
  std::array<ByteCosts, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    table[b] = {IsDigit(byte), byte >= 128 ? 2.0 : 1.0, C40Cost(byte), C40Cost(TextCaseSwap(byte))};
  }
  return table;
}
constexpr std::array<ByteCosts, 256> kByteCosts = BuildByteCosts();

// Truncates and adds 1 when the dropped fraction is at least one half (counters are never negative).
int64_t RoundCounter(double counter) {
  const double whole = std::trunc(counter);
  return static_cast<int64_t>(whole) + (counter - whole >= 0.5 ? 1 : 0);
}

struct Counters {
  double Ascii;
  double C40;
  double Text;
  double Base256;
};

Counters InitialCounters(DmScheme current) {
  if (current == DmScheme::Ascii) return {0.0, 1.0, 1.0, 1.25};
  Counters n{1.0, 2.0, 2.0, 2.25};
  if (current == DmScheme::C40) n.C40 = 0.0;
  if (current == DmScheme::Text) n.Text = 0.0;
  if (current == DmScheme::Base256) n.Base256 = 0.0;
  return n;
}

void AddByteCosts(uint8_t byte, Counters& n) {
  const ByteCosts& costs = kByteCosts[byte];
  n.Ascii = costs.Digit ? n.Ascii + 0.5 : std::ceil(n.Ascii) + costs.AsciiStep;
  n.C40 += costs.C40;
  n.Text += costs.Text;
  n.Base256 += 1.0;
}

// The decision tested from the fifth byte on; Auto means "no decision yet".
DmScheme EarlyDecision(const Counters& n) {
  if (n.C40 >= n.Ascii + 1 && n.Text >= n.Ascii + 1 && n.Base256 >= n.Ascii + 1) return DmScheme::Ascii;
  if (n.Ascii >= n.Base256 + 1 || (n.Text > n.Base256 + 1 && n.C40 > n.Base256 + 1)) return DmScheme::Base256;
  if (n.Ascii > n.Text + 1 && n.C40 > n.Text + 1 && n.Base256 > n.Text + 1) return DmScheme::Text;
  if (n.Ascii > n.C40 + 1 && n.Text > n.C40 + 1 && n.Base256 > n.C40 + 1) return DmScheme::C40;
  return DmScheme::Auto;
}

DmScheme EndDecision(const Counters& n) {
  const int64_t a = RoundCounter(n.Ascii);
  const int64_t c = RoundCounter(n.C40);
  const int64_t t = RoundCounter(n.Text);
  const int64_t b = RoundCounter(n.Base256);
  if (a <= c && a <= t && a <= b) return DmScheme::Ascii;
  if (a > t && c > t && b > t) return DmScheme::Text;
  if (a > b && t > b && c > b) return DmScheme::Base256;
  return DmScheme::C40;
}

void AppendTriplet(const std::array<int32_t, 3>& w, CodewordStream& stream) {
  const int32_t value = 1600 * w[0] + 40 * w[1] + w[2] + 1;
  stream.Append(value / 256);
  stream.Append(value % 256);
}

}  // namespace

void EncodeAscii(std::span<const uint8_t> run, CodewordStream& stream) {
  const size_t k = run.size();
  size_t j = 0;
  while (j < k) {
    const bool last = j + 1 == k;
    if (!last && IsDigit(run[j]) && IsDigit(run[j + 1])) {
      stream.Append(130 + 10 * (run[j] - 48) + (run[j + 1] - 48));
      j += 2;
    } else if (!last && IsAsciiFunctionValue(run[j])) {
      stream.Append(run[j]);
      j += 1;
    } else {
      AppendAsciiSingle(run[j], stream);
      j += 1;
    }
  }
}

void EncodeC40Text(std::span<const uint8_t> run, bool text, bool latch, CodewordStream& stream) {
  if (latch) stream.Append(text ? kLatchText : kLatchC40);
  std::array<int32_t, 3> triplet{};
  int32_t held = 0;
  for (const uint8_t byte : run) {
    const C40Values& values = kC40Table[text ? TextCaseSwap(byte) : byte];
    for (int32_t v = 0; v < values.Count; ++v) {
      triplet[held++] = values.Values[v];
      if (held == 3) {
        AppendTriplet(triplet, stream);
        held = 0;
      }
    }
  }
  if (held == 2) {
    triplet[2] = 0;  // shift 1 completes the triplet and is never acted on
    AppendTriplet(triplet, stream);
    stream.Append(kUnlatch);
  } else if (held == 1) {
    // The leftover value cannot form a triplet: the last byte goes again, whole, in ASCII.
    stream.Append(kUnlatch);
    AppendAsciiSingle(run.back(), stream);
  } else {
    stream.Append(kUnlatch);
  }
}

int32_t EncodeBase256(std::span<const uint8_t> message, int32_t start, bool lookAhead, CodewordStream& stream) {
  const auto n = static_cast<int32_t>(message.size());
  int32_t end = n;
  if (lookAhead) {
    for (int32_t p = start; p < n; ++p) {
      if (LookAhead(message, DmScheme::Base256, p + 1) != DmScheme::Base256) {
        end = p + 1;
        break;
      }
    }
  }
  const int32_t length = end - start;
  stream.Append(kLatchBase256);
  auto appendRandomised = [&stream](int32_t value) { stream.Append(Randomise255(value, stream.NextPosition())); };
  if (length < 250) {
    appendRandomised(length);
  } else {
    appendRandomised(length / 250 + 249);
    appendRandomised(length % 250);
  }
  for (int32_t p = start; p < end && !stream.Overflowed(); ++p) appendRandomised(message[p]);
  return end;
}

DmScheme LookAhead(std::span<const uint8_t> message, DmScheme current, int32_t start) {
  Counters n = InitialCounters(current);
  const auto size = static_cast<int32_t>(message.size());
  for (int32_t p = start, m = 1; p < size; ++p, ++m) {
    AddByteCosts(message[p], n);
    if (m >= 5) {
      const DmScheme decision = EarlyDecision(n);
      if (decision != DmScheme::Auto) return decision;
    }
  }
  return EndDecision(n);
}

void EncodeAuto(std::span<const uint8_t> message, CodewordStream& stream) {
  const auto n = static_cast<int32_t>(message.size());
  DmScheme scheme = DmScheme::Ascii;
  int32_t i = 0;
  while (i < n && !stream.Overflowed()) {
    switch (scheme) {
      case DmScheme::C40:
      case DmScheme::Text:
        // Automatic selection never leaves C40 or Text once entered.
        EncodeC40Text(message.subspan(i), scheme == DmScheme::Text, true, stream);
        i = n;
        break;
      case DmScheme::Base256:
        i = EncodeBase256(message, i, true, stream);
        scheme = LookAhead(message, DmScheme::Base256, i);
        break;
      default:
        if (i + 1 < n && IsDigit(message[i]) && IsDigit(message[i + 1])) {
          EncodeAscii(message.subspan(i, 2), stream);
          i += 2;
          break;
        }
        scheme = LookAhead(message, DmScheme::Ascii, i);
        if (scheme == DmScheme::Ascii) {
          EncodeAscii(message.subspan(i, 1), stream);
          i += 1;
        }
        break;
    }
  }
}

void EncodeWithMode(std::span<const uint8_t> message, int32_t mode, CodewordStream& stream) {
  // Compared as plain numbers: Mode is stored unchecked, and every value that names no scheme
  // (including ones that alias a scheme in their low bits) encodes automatically.
  if (mode == static_cast<int32_t>(DmScheme::Ascii)) {
    EncodeAscii(message, stream);
  } else if (mode == static_cast<int32_t>(DmScheme::C40)) {
    EncodeC40Text(message, false, true, stream);
  } else if (mode == static_cast<int32_t>(DmScheme::Text)) {
    EncodeC40Text(message, true, true, stream);
  } else if (mode == static_cast<int32_t>(DmScheme::Base256)) {
    // An empty Base256 field would carry the length 0, which readers take as "to the end of the
    // symbol" and so return the padding as data: an empty message encodes to nothing instead.
    if (!message.empty()) EncodeBase256(message, 0, false, stream);
  } else {
    EncodeAuto(message, stream);
  }
}

void EncodeGs1(std::span<const uint8_t> message, int32_t mode, CodewordStream& stream) {
  constexpr uint8_t kGroupSeparator = 0x1D;
  stream.Append(kFnc1);
  for (auto start = message.begin(); !stream.Overflowed();) {
    const auto end = std::find(start, message.end(), kGroupSeparator);
    if (end != start) EncodeWithMode(std::span<const uint8_t>(start, end), mode, stream);
    if (end == message.end()) return;
    stream.Append(kFnc1);
    start = end + 1;
  }
}

}  // namespace tarn::tessera
