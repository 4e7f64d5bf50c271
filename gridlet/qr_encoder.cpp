#include "gridlet/qr_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "gridlet/qr_bit_stream.h"
#include "gridlet/qr_error_correction.h"
#include "gridlet/qr_matrix.h"

namespace tarn {

// Not cleared as a whole (see QrMatrix): each encode writes what it reads.
struct QrEncoder::Storage {
  gridlet::QrBitStream Stream;
  std::array<uint8_t, gridlet::kMaxDataCodewords> Data;
  std::array<uint8_t, gridlet::kMaxTotalCodewords> Codewords;
  // The codewords widened for the result, whose codewords are 16-bit for every symbology.
  std::array<uint16_t, gridlet::kMaxTotalCodewords> Words;
  gridlet::QrMaskWorkspace Masking;
  ModuleGrid<gridlet::kMaxCells> Pattern;
};

namespace {

EncodeFailure CheckOptions(const QrEncodeOptions& options) {
  if (options.Version < 0 || options.Version > gridlet::kMaxVersion) return EncodeFailure::VersionOutOfRange;
  if (options.Level < 0 || options.Level >= gridlet::kLevelCount) return EncodeFailure::LevelOutOfRange;
  if (options.Mask > 8) return EncodeFailure::MaskOutOfRange;
  if (!IsEciOption(options.Eci)) return EncodeFailure::EciOutOfRange;
  return EncodeFailure::None;
}

// The message bytes up to the first NUL, at most limit of them.
std::span<const uint8_t> MessageBytes(std::string_view message, int32_t limit) {
  std::string_view text = message.substr(0, static_cast<size_t>(limit));
  text = text.substr(0, text.find('\0'));
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// P(i, j) = M(n - 1 - j, i): the matrix turned a quarter turn clockwise. Plain pointers, because
// through the byte-wide At() every store could alias the sizes and forces them to be reloaded.
void TurnQuarter(const gridlet::QrMatrix& matrix, ModuleGrid<gridlet::kMaxCells>& pattern) {
  const int32_t n = matrix.Size;
  pattern.Resize(n, n);
  const uint8_t* const lastRow = matrix.Dark.data() + (n - 1) * n;
  uint8_t* out = &pattern.At(0, 0);
  const std::ptrdiff_t up = n;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* source = lastRow + i;  // M(n - 1, i), walking up column i
    int32_t j = 0;
    // Four modules a step: the loop overhead is most of the cost of a one-byte copy.
    for (; j + 4 <= n; j += 4, out += 4, source -= 4 * up) {
      out[0] = source[0];
      out[1] = source[-up];
      out[2] = source[-2 * up];
      out[3] = source[-3 * up];
    }
    for (; j < n; ++j, source -= up) *out++ = *source;
  }
}

}  // namespace

QrEncoder::QrEncoder() : storage_(std::make_unique_for_overwrite<Storage>()) {}
QrEncoder::~QrEncoder() = default;
QrEncoder::QrEncoder(QrEncoder&&) noexcept = default;
QrEncoder& QrEncoder::operator=(QrEncoder&&) noexcept = default;

EncodeResult QrEncoder::Encode(std::string_view message, const QrEncodeOptions& options) {
  if (const EncodeFailure failure = CheckOptions(options); failure != EncodeFailure::None) return EncodeFailed(failure);
  const std::span<const uint8_t> bytes = MessageBytes(message, kMaxMessageBytes);
  const int32_t level = options.Level;

  const gridlet::QrMode mode = gridlet::AnalyseMode(bytes, options.Gs1);
  const int32_t length = gridlet::CharacterCount(bytes, mode, options.Gs1);
  const gridlet::QrStreamOpening opening{.Eci = options.Eci, .Gs1 = options.Gs1};
  const int32_t version = gridlet::FitVersion(length, mode, options.Version, level, opening);
  if (version == 0) return EncodeFailed(EncodeFailure::NoSymbolFits);
  Storage& s = *storage_;
  gridlet::BuildBitStream(bytes, mode, version, level, s.Stream, opening);
  const int32_t dataCount = gridlet::MakeDataCodewords(s.Stream, version, level, s.Data);
  const gridlet::QrVersionInfo& info = gridlet::VersionInfo(version);
  const std::span<const uint8_t> data(s.Data.data(), static_cast<size_t>(dataCount));
  const std::span<uint8_t> codewords(s.Codewords.data(), static_cast<size_t>(info.TotalCodewords));
  gridlet::AddErrorCorrection(data, info.Levels[level], codewords);
  const gridlet::QrMaskChoice choice = gridlet::ChooseMask(codewords, version, level, options.Mask, s.Masking);
  TurnQuarter(*choice.Matrix, s.Pattern);
  std::copy(codewords.begin(), codewords.end(), s.Words.begin());

  EncodeResult result;
  result.Symbol = s.Pattern.View();
  result.Codewords = std::span<const uint16_t>(s.Words.data(), codewords.size());
  result.Chosen.Version = version;
  result.Chosen.Mask = choice.Mask;
  result.Chosen.ErrorCorrection = level;
  return result;
}

}  // namespace tarn
