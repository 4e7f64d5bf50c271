// Module-exact comparison with libdmtx's encoder. Given the same scheme and size, libdmtx and our
// encoder produce the same codewords wherever the standard leaves them no choice; then padding,
// Reed-Solomon, placement and the finder and timing patterns must agree module for module.
//
// Where they agree by design:
// - ASCII: digit pairs, upper shift for bytes of 128 and more, every other byte plus 1. (Our ASCII
//   run passes the bytes 232, 234, 236 and 237 through as function codewords, libdmtx upper-shifts
//   them; such messages are left out.)
// - Base256: latch, one- or two-codeword length field, 255-state randomisation by position, also
//   when the field fills the symbol exactly.
// - C40 and Text when the message's values end in whole triplets or leave one value over, and the
//   symbol has room behind the last triplet: both write the unlatch, and a single leftover
//   character follows it in ASCII.
// Where they differ:
// - Two values left over at the end of C40 or Text: we complete the triplet with a Shift 1 value,
//   libdmtx unlatches and writes the last two characters in ASCII. Both are valid endings.
// - A symbol that is exactly full after the last triplet: libdmtx leaves out the unlatch, as the
//   end of the symbol allows; we always write it and so may need the next size.
// - 144 x 144: libdmtx 0.7.7 interleaves the error correction codewords of its ten blocks plainly
//   round robin, which readers do not expect; the two short blocks lead every round in ours
//   (zxing-cpp reads ours, see dm_decode_test; dm_error_correction_test checks the order).
#include <dmtx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessera/dm_encoder.h"
#include "tests/support/decoders.h"

namespace tarn::tessera {
namespace {

using tarn::testing::Hex;

// Our Mode values and libdmtx's schemes for the four schemes both have.
struct SchemePair {
  int16_t Mode;
  int Theirs;
};
constexpr SchemePair kAscii{1, DmtxSchemeAscii};
constexpr SchemePair kC40{2, DmtxSchemeC40};
constexpr SchemePair kText{3, DmtxSchemeText};
constexpr SchemePair kBase256{4, DmtxSchemeBase256};

// The module grid as rows of '1' (dark) and '0', top row first.
using Grid = std::vector<std::string>;

// libdmtx's symbol with the scheme and size forced; empty when it cannot encode it. Its symbol
// rows count from the bottom (the solid finder row is its row 0).
Grid TheirGrid(const std::string& message, int scheme, int sizeIndex) {
  DmtxEncode* encode = dmtxEncodeCreate();
  dmtxEncodeSetProp(encode, DmtxPropScheme, scheme);
  dmtxEncodeSetProp(encode, DmtxPropSizeRequest, sizeIndex);
  std::vector<unsigned char> bytes(message.begin(), message.end());
  Grid grid;
  if (dmtxEncodeDataMatrix(encode, static_cast<int>(bytes.size()), bytes.data()) == DmtxPass) {
    const int rows = encode->region.symbolRows;
    const int columns = encode->region.symbolCols;
    for (int r = rows - 1; r >= 0; --r) {
      std::string line;
      for (int c = 0; c < columns; ++c)
        line += (dmtxSymbolModuleStatus(encode->message, sizeIndex, r, c) & DmtxModuleOnRGB) ? '1' : '0';
      grid.push_back(line);
    }
  }
  dmtxEncodeDestroy(&encode);
  return grid;
}

Grid OurGrid(DmEncoder& encoder, const std::string& message, int16_t mode, int sizeIndex) {
  DmEncodeOptions options;
  options.Mode = mode;
  options.SizeIndex = static_cast<int16_t>(sizeIndex);
  const auto symbol = encoder.Encode(std::string_view(message), options);
  Grid grid;
  if (!symbol || symbol.Chosen.SizeIndex != sizeIndex) return grid;
  for (int r = 0; r < symbol.Symbol.Rows; ++r) {
    std::string line;
    for (int c = 0; c < symbol.Symbol.Columns; ++c) line += symbol.Symbol.IsDark(r, c) ? '1' : '0';
    grid.push_back(line);
  }
  return grid;
}

std::string Repeat(std::string_view unit, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Bytes first .. last, skipping the four values our ASCII run passes through as function codewords.
std::string ByteRange(int first, int last) {
  std::string s;
  for (int v = first; v <= last; ++v)
    if (v != 232 && v != 234 && v != 236 && v != 237) s += static_cast<char>(v);
  return s;
}

struct Case {
  SchemePair Scheme;
  int SizeIndex;  // the same in both: the control's order is libdmtx's DmtxSymbolSize order
  std::string Message;
};

TEST(DmLibdmtxEncoder, SameSchemeAndSizeGiveTheSameModules) {
  const Case cases[] = {
      // ASCII over every square size class (one to 8 blocks) and every rectangle.
      {kAscii, 0, "12"},
      {kAscii, 2, "\xC4\xD6xyz99"},
      {kAscii, 5, "Hello, World! 0123456789"},
      {kAscii, 8, ByteRange(1, 40)},
      {kAscii, 13, Repeat("48x48 ", 28)},
      {kAscii, 15, ByteRange(100, 255)},                // 2 blocks
      {kAscii, 14, Repeat("Data Matrix 2026 ", 11)},
      {kAscii, 17, ByteRange(1, 255) + "0123456789"},  // 4 blocks
      {kAscii, 20, Repeat("0123456789abcdef", 40)},    // 6 blocks
      {kAscii, 21, Repeat("interleaved? ", 80)},       // 6 blocks of 68
      {kAscii, 22, Repeat("132 x 132 ", 120)},         // 8 blocks
      {kAscii, 24, "A1"},
      {kAscii, 25, "8x32 rect"},
      {kAscii, 26, "12 x 26 symbol"},
      {kAscii, 27, "twelve by thirty-six"},
      {kAscii, 28, "Sixteen by thirty-six modules"},
      {kAscii, 29, "Sixteen by forty-eight modules, 49 codewords"},
      // Base256: short, filling 18 x 18 exactly, a two-codeword length, a rectangle.
      {kBase256, 1, "12"},
      {kBase256, 4, std::string(16, 'x')},
      {kBase256, 16, std::string(300, '\xAB')},
      {kBase256, 29, ByteRange(160, 206)},
      {kBase256, 19, ByteRange(1, 255) + ByteRange(1, 255)},
      // C40: whole triplets, one value left (a capital; the shift value of "!"), bytes with an
      // upper shift, a rectangle, a multi-block size.
      {kC40, 3, "ABCDEF"},
      {kC40, 1, "ABCD"},
      {kC40, 4, "AB!"},
      {kC40, 6, "THE QUICK BROWN FOX 0123"},
      {kC40, 7, "\xC1\xC2\xC3 UPPER"},
      {kC40, 26, "RECT 1234"},
      {kC40, 17, Repeat("C40 TRIPLETS ", 30)},
      // Text: the same shapes in lower case and mixed case.
      {kText, 3, "abcdef"},
      {kText, 1, "abcd"},
      {kText, 8, "Mixed Case Text 42"},
      {kText, 28, "lower case text"},
      {kText, 15, Repeat("text compaction ", 15)},
  };
  auto encoder = std::make_unique<DmEncoder>();
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Scheme.Mode) + " size " + std::to_string(c.SizeIndex) + ", " +
                 std::to_string(c.Message.size()) + " bytes: " + Hex(c.Message.substr(0, 24)));
    const Grid theirs = TheirGrid(c.Message, c.Scheme.Theirs, c.SizeIndex);
    ASSERT_FALSE(theirs.empty()) << "libdmtx cannot encode this case";
    const Grid ours = OurGrid(*encoder, c.Message, c.Scheme.Mode, c.SizeIndex);
    ASSERT_FALSE(ours.empty()) << "no symbol of this size";
    EXPECT_EQ(ours, theirs);
  }
}

}  // namespace
}  // namespace tarn::tessera
