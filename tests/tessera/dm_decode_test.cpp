// Symbols read back by decoders written outside this project.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tessera/dm_encoder.h"
#include "tests/support/decoders.h"

namespace tarn::tessera {
namespace {

using tarn::testing::DecodeWithDmtx;
using tarn::testing::DecodeWithZxing;
using tarn::testing::Hex;
using tarn::testing::RasterizePattern;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A message of exactly `length` characters drawn from `alphabet` (no NUL), reproducible by seed.
std::string RandomMessage(std::mt19937& rng, size_t length, std::string_view alphabet) {
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i) s.push_back(alphabet[pick(rng)]);
  return s;
}

std::string AllBytesFrom1() {
  std::string s;
  for (int v = 1; v < 256; ++v) s.push_back(static_cast<char>(v));
  return s;
}

class DmDecodeTest : public ::testing::Test {
 protected:
  std::unique_ptr<DmEncoder> encoder_ = std::make_unique<DmEncoder>();

  // Encodes and checks that zxing (and dmtx, where asked) reads the message back.
  void ExpectRoundTrip(const std::string& message, const DmEncodeOptions& options, bool withDmtx = true,
                       int expectedSize = -2) {
    const auto symbol = encoder_->Encode(std::string_view(message), options);
    ASSERT_TRUE(symbol) << "no symbol for " << Hex(message);
    if (expectedSize != -2) {
      EXPECT_EQ(symbol->SizeIndex, expectedSize);
    }
    const auto image = RasterizePattern(symbol->Pattern, 3, 2);
    const auto zx = DecodeWithZxing(image, "DataMatrix");
    ASSERT_TRUE(zx) << "zxing could not read size " << symbol->SizeIndex << " mode " << options.Mode << " "
                    << Hex(message);
    EXPECT_EQ(Hex(zx->Bytes), Hex(message)) << "size " << symbol->SizeIndex << " mode " << options.Mode;
    if (withDmtx) {
      const auto dm = DecodeWithDmtx(image);
      ASSERT_TRUE(dm) << "dmtx could not read size " << symbol->SizeIndex << " mode " << options.Mode;
      EXPECT_EQ(Hex(dm->Bytes), Hex(message)) << "size " << symbol->SizeIndex << " mode " << options.Mode;
    }
  }
};

// Every size, filled to its capacity with ASCII codewords so that every data and error codeword
// and every corner shape carries information.
TEST_F(DmDecodeTest, EverySizeFilledToCapacity) {
  std::mt19937 rng(7);
  for (int32_t index = 0; index < kDmSizeCount; ++index) {
    SCOPED_TRACE(index);
    const std::string message = RandomMessage(rng, kDmSizeTable[index].DataCodewords, "ABCDEFGHIJKLMNOPQRSTUVWXYZ!#+");
    DmEncodeOptions options;
    options.Mode = 1;
    options.SizeIndex = static_cast<int16_t>(index);
    // libdmtx 0.7.7 does not read the 144 x 144 symbol's error correction order (its two short
    // blocks lead every round); zxing-cpp does.
    ExpectRoundTrip(message, options, index != kDmLargestSquare, index);
  }
}

}  // namespace
}  // namespace tarn::tessera
