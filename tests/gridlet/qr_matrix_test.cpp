/*
 * Checks QR matrix building and mask scoring in the gridlet encoder. The suite covers format and
 * version information, function modules, codeword placement and masking, and the fast penalty
 * scoring in ScorePenalties and ChooseMask. Slow, literal versions of the four penalty rules act
 * as the reference for the fast scoring. CodewordsOf runs the encoder pipeline from text to
 * interleaved codewords, and Build lays those codewords into a matrix with BuildMatrix.
 * BuildMatrix leaves the data unmasked, so each check calls ApplyMask itself, after
 * WriteFormatInformation where the mask differs from the built one. Scoring and mask choice reuse
 * one heap-allocated scratch or workspace across many symbols.
 */
#include "gridlet/qr_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "gridlet/qr_bit_stream.h"
#include "gridlet/qr_error_correction.h"

namespace tarn::gridlet {
namespace {

// ---- Scoring written the slow, literal way, as the reference for the fast scoring. ----

uint64_t LiteralRuns(const QrMatrix& m) {
  const int n = m.Size;
  uint64_t total = 0;
  for (int pass = 0; pass < 2; ++pass)  // columns, then rows
    for (int a = 0; a < n; ++a) {
      int b = 0;
      while (b < n) {
        // At takes row, then column. Pass 0 walks down column a and pass 1 walks along row a.
        auto at = [&](int k) { return pass == 0 ? m.At(k, a) : m.At(a, k); };
        int end = b;
        while (end + 1 < n && at(end + 1) == at(b)) ++end;
        const int length = end - b + 1;
        // A run of 5 scores 3 and each extra module adds 1. A full line of 21 one-colour modules
        // scores 3 + 16 = 19.
        if (length >= 5) total += 3 + (length - 5);
        b = end + 1;
      }
    }
  return total;
}

bool OneColour(const QrMatrix& m, int y, int x, int y2, int x2, uint8_t colour) {
  for (int r = y; r <= y2; ++r)
    for (int c = x; c <= x2; ++c)
      if (m.At(r, c) != colour) return false;
  return true;
}

// Scores one-colour rectangles at least 2 x 2 in size. Corners are scanned column by column, and a
// rectangle counts only if no rectangle recorded earlier holds it.
uint64_t LiteralBlocks(const QrMatrix& m, const QrFunctionMap& f) {
  struct Rect {
    int y, x, y2, x2;
  };
  const int n = m.Size;
  std::vector<Rect> recorded;
  uint64_t total = 0;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      // Only modules that carry no data are tried as top-left corners.
      if (f.CarriesData[y * n + x]) continue;
      const uint8_t colour = m.At(y, x);
      // Both bounds run from the far edge inward. The break below leaves only the x2 loop, so for
      // every bottom row the widest one-colour rectangle becomes a candidate.
      for (int y2 = n - 1; y2 >= y + 1; --y2)
        for (int x2 = n - 1; x2 >= x + 1; --x2) {
          if (!OneColour(m, y, x, y2, x2, colour)) continue;
          const bool contained = std::any_of(recorded.begin(), recorded.end(), [&](const Rect& r) {
            return r.y <= y && r.x <= x && r.y2 >= y2 && r.x2 >= x2;
          });
          if (!contained) {
            recorded.push_back({y, x, y2, x2});
            // The score is 3 for each 2 x 2 square inside the rectangle. A 3 x 4 rectangle gives 3
            // * 2 * 3 = 18.
            total += 3u * static_cast<uint64_t>((y2 - y) * (x2 - x));
          }
          break;
        }
    }
  return total;
}

// Counts dark-light-dark-dark-dark-light-dark sequences in every column and row, with no condition
// on the modules around them. Each sequence scores 40.
uint64_t LiteralFinderLike(const QrMatrix& m) {
  static const uint8_t kSequence[7] = {1, 0, 1, 1, 1, 0, 1};
  const int n = m.Size;
  uint64_t total = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int a = 0; a < n; ++a) {
      int j = 0;
      // The seven-module window must end inside the line, at index n - 1 at most.
      while (j + 6 <= n - 1) {
        bool match = true;
        for (int k = 0; k < 7; ++k) match = match && (pass == 0 ? m.At(j + k, a) : m.At(a, j + k)) == kSequence[k];
        if (match) {
          total += 40;
          // After a match the search goes on four modules later, so a match may share its last
          // three modules with the next one.
          j += 4;
        } else {
          j += 1;
        }
      }
    }
  return total;
}

uint64_t LiteralBalance(const QrMatrix& m) {
  const int64_t cells = int64_t{m.Size} * m.Size;
  const int64_t dark = std::count(m.Dark.begin(), m.Dark.begin() + cells, 1);
  // The distance from half dark is in hundredths of a percent times cells, so the percentage is
  // never rounded.
  const int64_t distance = std::abs(100 * dark - 50 * cells);
  // Each whole 5 % step costs 10. For 198 of 441 dark, |19800 - 22050| = 2250 and 2250 / 2205 = 1,
  // so the penalty is 10.
  return 10u * static_cast<uint64_t>(distance / (5 * cells));
}

QrPenalties LiteralPenalties(const QrMatrix& m, const QrFunctionMap& f) {
  return {LiteralRuns(m), LiteralBlocks(m, f), LiteralFinderLike(m), LiteralBalance(m)};
}

// Each rule is compared on its own, so a failure names the rule that differs.
void ExpectSamePenalties(const QrPenalties& fast, const QrPenalties& literal, const std::string& what) {
  EXPECT_EQ(fast.Runs, literal.Runs) << what;
  EXPECT_EQ(fast.Blocks, literal.Blocks) << what;
  EXPECT_EQ(fast.FinderLike, literal.FinderLike) << what;
  EXPECT_EQ(fast.Balance, literal.Balance) << what;
}

// ---- Fixtures ----

struct Built {
  // Matrix and layout live on the heap. Moving a Built keeps map pointing at the same Map inside
  // the layout.
  std::unique_ptr<QrMatrix> matrix = std::make_unique<QrMatrix>();
  std::unique_ptr<QrVersionLayout> layout = std::make_unique<QrVersionLayout>();
  const QrFunctionMap* map = &layout->Map;
  std::vector<uint8_t> codewords;
};

// The codewords of a message in a version and level, as the encoder makes them.
std::vector<uint8_t> CodewordsOf(const std::string& message, int32_t version, int32_t level) {
  // The pipeline is mode analysis, bit stream, DataCodewords(level) data bytes, then error
  // correction interleaved into TotalCodewords bytes.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  QrBitStream stream;
  BuildBitStream(bytes, AnalyseMode(bytes), version, level, stream);
  std::vector<uint8_t> data(static_cast<size_t>(VersionInfo(version).DataCodewords(level)));
  MakeDataCodewords(stream, version, level, data);
  std::vector<uint8_t> all(static_cast<size_t>(VersionInfo(version).TotalCodewords));
  AddErrorCorrection(data, VersionInfo(version).Levels[level], all);
  return all;
}

// The codewords are moved into the result, so they stay alive as long as the matrix built from
// them.
Built Build(std::vector<uint8_t> codewords, int32_t version, int32_t level, int32_t mask) {
  Built built;
  built.codewords = std::move(codewords);
  BuildMatrix(built.codewords, version, level, mask, *built.matrix, *built.layout);
  return built;
}

Built BuildMessage(const std::string& message, int32_t version, int32_t level, int32_t mask) {
  return Build(CodewordsOf(message, version, level), version, level, mask);
}

// The first listed cell becomes the most significant bit.
uint32_t ReadBits(const QrMatrix& m, const std::vector<std::pair<int, int>>& cells) {
  uint32_t word = 0;
  for (auto [r, c] : cells) word = (word << 1) | m.At(r, c);
  return word;
}

// Both format information copies, f14 first.
std::pair<uint32_t, uint32_t> ReadFormat(const QrMatrix& m) {
  const int n = m.Size;
  std::vector<std::pair<int, int>> first, second;
  // The first copy runs along row 8 and up column 8, skipping index 6 where the timing patterns
  // lie. That gives 6 + 2 + 1 + 6 = 15 bits.
  for (int j = 0; j <= 5; ++j) first.push_back({8, j});
  first.push_back({8, 7});
  first.push_back({8, 8});
  first.push_back({7, 8});
  for (int j = 5; j >= 0; --j) first.push_back({j, 8});
  // The second copy gives 7 bits up column 8 from the bottom, then 8 bits along row 8 to the right
  // edge.
  for (int j = 0; j <= 6; ++j) second.push_back({n - 1 - j, 8});
  for (int j = 7; j >= 0; --j) second.push_back({8, n - 1 - j});
  return {ReadBits(m, first), ReadBits(m, second)};
}

int CountDataModules(const QrFunctionMap& f) {
  // Only the first Size * Size entries count, because the map may hold stale entries beyond them.
  return static_cast<int>(std::count(f.CarriesData.begin(), f.CarriesData.begin() + f.Size * f.Size, 1));
}

// ---- Matrix construction ----

TEST(QrMatrix, FormatInformationWordsAndPlacement) {
  EXPECT_EQ(kQrFormatWords[1][0], 0b101010000010010);
  EXPECT_EQ(kQrFormatWords[0][0], 0b111011111000100);
  EXPECT_EQ(kQrFormatWords[3][0], 0b001011010001001);
  for (int level = 0; level < 4; ++level)
    for (int mask = 0; mask < 8; ++mask) {
      const uint32_t word = kQrFormatWords[level][mask];
      // Five data bits: level bits L 01, M 00, Q 11, H 10, then the mask number.
      EXPECT_EQ(((word ^ kFormatXor) >> 10), static_cast<uint32_t>(((level ^ 1) << 3) | mask));
      // Version 7 also carries version information. Both format copies must equal the table word
      // for this level and mask.
      Built built = BuildMessage("TARN", 7, level, mask);
      const auto [first, second] = ReadFormat(*built.matrix);
      EXPECT_EQ(first, word);
      EXPECT_EQ(second, word);
    }
}

TEST(QrMatrix, FunctionMapOfEveryVersion) {
  // Remainder modules per version, indexed by version, with index 0 unused. These are the data
  // modules left over after all codeword bits.
  const int remainder[41] = {0, 0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3,
                             4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};
  const int patterns[8] = {0, 1, 6, 13, 22, 33, 46};
  for (int version = 1; version <= 40; ++version) {
    const QrVersionInfo& info = VersionInfo(version);
    Built built = Build(std::vector<uint8_t>(static_cast<size_t>(info.TotalCodewords), 0), version, 1, 0);
    const int n = info.Size();
    EXPECT_EQ(CountDataModules(*built.map), 8 * info.TotalCodewords + remainder[version]) << version;
    // The pattern count depends on version / 7. For example, version 7 uses index 2 (6 patterns),
    // version 40 uses index 6 (46), and versions 2 to 6 use index 1 (1).
    EXPECT_EQ(info.AlignmentPatternCount(), patterns[version == 1 ? 0 : version / 7 + 1]) << version;
    // The single dark module sits at row n - 8, column 8 in every version.
    EXPECT_EQ(built.matrix->At(n - 8, 8), 1) << "dark module, version " << version;
    // Timing patterns alternate between the finder patterns.
    for (int i = 8; i <= n - 9; ++i) {
      EXPECT_EQ(built.matrix->At(6, i), i % 2 == 0);
      EXPECT_EQ(built.matrix->At(i, 6), i % 2 == 0);
    }
    if (version >= 7) {
      // The 18-bit word is the version followed by its BCH(18,6) remainder (generator 0x1F25).
      uint32_t remainderBits = info.VersionWord;
      // Long division by the degree-12 generator over GF(2). A zero remainder means the word is a
      // valid BCH code word.
      for (int bit = 17; bit >= 12; --bit)
        if (remainderBits & (1u << bit)) remainderBits ^= 0x1F25u << (bit - 12);
      EXPECT_EQ(remainderBits, 0u) << version;
      EXPECT_EQ(info.VersionWord >> 12, static_cast<uint32_t>(version));
    }
  }
  EXPECT_EQ(VersionInfo(1).TotalCodewords * 8, 208);
}

TEST(QrMatrix, AlignmentPatternsAndVersionInformation) {
  // Version 2 is 25 modules wide, with its one alignment pattern centred at (18, 18).
  Built v2 = Build(std::vector<uint8_t>(44, 0), 2, 1, 0);
  for (int dr = -2; dr <= 2; ++dr)
    for (int dc = -2; dc <= 2; ++dc) {
      // Dark centre and dark outer ring, light at Chebyshev distance 1.
      EXPECT_EQ(v2.matrix->At(18 + dr, 18 + dc), std::max(std::abs(dr), std::abs(dc)) != 1);
      EXPECT_EQ(v2.map->CarriesData[(18 + dr) * 25 + 18 + dc], 0);
    }
  Built v7 = Build(std::vector<uint8_t>(196, 0), 7, 1, 0);
  const int n = 45;
  // Centres (6, 22), (22, 6), (22, 22), (22, 38), (38, 22), (38, 38): dark centre, light ring.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}) {
    EXPECT_EQ(v7.matrix->At(r, c), 1);
    EXPECT_EQ(v7.matrix->At(r - 1, c + 1), 0);
    EXPECT_EQ(v7.matrix->At(r + 2, c - 2), 1);
  }
  uint32_t topRight = 0, bottomLeft = 0;
  // Bit i sits at row i / 3, column n - 11 + i % 3 in the top-right block. The bottom-left block
  // is its transpose. Bit 17 is read first, at (5, 36).
  for (int i = 17; i >= 0; --i) {
    topRight = (topRight << 1) | v7.matrix->At(i / 3, n - 11 + i % 3);
    bottomLeft = (bottomLeft << 1) | v7.matrix->At(n - 11 + i % 3, i / 3);
    EXPECT_EQ(v7.map->CarriesData[(i / 3) * n + n - 11 + i % 3], 0);
  }
  // 0x07C94 >> 12 is 7, the version number.
  EXPECT_EQ(topRight, 0x07C94u);
  EXPECT_EQ(bottomLeft, 0x07C94u);
}

TEST(QrMatrix, CodewordBitsFollowTheZigzagAndRemainderStaysLight) {
  // Version 1: the first codeword fills the 2 x 4 block at the bottom-right corner, most
  // significant bit at (20, 20), then (20, 19), (19, 20), ...; the last codeword ends at the
  // bottom of column pair 1/0 (rows 13 up from the bottom-left finder, column 0 is at row 12).
  const std::pair<int, int> order[8] = {{20, 20}, {20, 19}, {19, 20}, {19, 19},
                                        {18, 20}, {18, 19}, {17, 20}, {17, 19}};
  // Each build sets a single bit of codeword 0, most significant first.
  for (int bit = 0; bit < 8; ++bit) {
    std::vector<uint8_t> codewords(26, 0);
    codewords[0] = static_cast<uint8_t>(0x80 >> bit);
    Built built = Build(codewords, 1, 1, 0);
    int darkData = 0;
    // With mask 0 built but not applied, the set bit must be the only dark data module.
    for (int k = 0; k < 21 * 21; ++k) darkData += built.map->CarriesData[k] & built.matrix->Dark[k];
    EXPECT_EQ(darkData, 1);
    EXPECT_EQ(built.matrix->At(order[bit].first, order[bit].second), 1) << bit;
  }
  // Version 2 has seven remainder modules: all ones in every codeword leaves exactly those light.
  Built v2 = Build(std::vector<uint8_t>(44, 0xFF), 2, 1, 0);
  int lightData = 0;
  // Data modules with all-ones codewords that stay light are the remainder modules.
  for (int k = 0; k < 25 * 25; ++k) lightData += v2.map->CarriesData[k] & (v2.matrix->Dark[k] ^ 1);
  EXPECT_EQ(lightData, 7);
}

TEST(QrMatrix, ApplyMaskInvertsDataModulesWhereTheConditionHolds) {
  using Condition = bool (*)(int, int);
  // i is the row and j the column, as in At(i, j).
  const Condition conditions[8] = {
      [](int i, int j) { return (i + j) % 2 == 0; },
      [](int i, int) { return i % 2 == 0; },
      [](int, int j) { return j % 3 == 0; },
      [](int i, int j) { return (i + j) % 3 == 0; },
      [](int i, int j) { return (i / 2 + j / 3) % 2 == 0; },
      [](int i, int j) { return (i * j) % 2 + (i * j) % 3 == 0; },
      [](int i, int j) { return ((i * j) % 2 + (i * j) % 3) % 2 == 0; },
      [](int i, int j) { return ((i + j) % 2 + (i * j) % 3) % 2 == 0; },
  };
  for (int version : {1, 10, 40}) {
    Built built = BuildMessage("MASKS", version, 2, 0);
    const int n = built.matrix->Size;
    for (int mask = 0; mask < 8; ++mask) {
      // Each mask works on a fresh copy of the unmasked matrix.
      QrMatrix masked = *built.matrix;
      ApplyMask(masked, *built.map, mask);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const bool flip = built.map->CarriesData[i * n + j] && conditions[mask](i, j);
          // ASSERT stops the test at the first wrong module instead of reporting every one.
          ASSERT_EQ(masked.At(i, j), built.matrix->At(i, j) ^ flip) << version << " mask " << mask << " at " << i << "," << j;
        }
    }
  }
}

// ---- Scoring ----

TEST(QrScore, BalanceUsesTheExactPercentage) {
  // 200 of 441 dark is 45.35 %: less than one whole step of 5 % from 50 %, so 0.
  QrMatrix m{};
  m.Size = 21;
  const struct {
    int dark;
    uint64_t penalty;
  } cases[] = {{200, 0}, {220, 0}, {198, 10}, {242, 0}, {243, 10}, {0, 100}, {441, 100}};
  for (const auto& c : cases) {
    std::fill(m.Dark.begin(), m.Dark.begin() + 441, 0);
    std::fill(m.Dark.begin(), m.Dark.begin() + c.dark, 1);
    EXPECT_EQ(LiteralBalance(m), c.penalty) << c.dark;
    auto scratch = std::make_unique<QrScoreScratch>();
    // A zero-initialised map with only Size set. Balance reads only Dark.
    QrFunctionMap map{};
    map.Size = 21;
    EXPECT_EQ(ScorePenalties(m, map, *scratch).Balance, c.penalty) << c.dark;
  }
}

TEST(QrScore, MatchesTheLiteralScoringOnRealSymbols) {
  auto scratch = std::make_unique<QrScoreScratch>();
  std::mt19937 random(7);
  for (int version = 1; version <= 40; ++version) {
    // Small versions: every level and mask; larger ones: one level and two masks each.
    const bool exhaustive = version <= 6;
    for (int level = 0; level < 4; ++level) {
      if (!exhaustive && level != version % 4) continue;
      std::string message;
      // Random printable characters from '!' onward, fewer than 40 of them.
      const int length = static_cast<int>(random() % 40);
      for (int i = 0; i < length; ++i) message += static_cast<char>('!' + random() % 90);
      const auto fits = [&] {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(message.data()), message.size());
        return FitVersion(static_cast<int32_t>(message.size()), AnalyseMode(bytes), version, level) == version;
      };
      while (!fits()) message.pop_back();
      Built built = BuildMessage(message, version, level, 0);
      for (int mask = 0; mask < 8; ++mask) {
        if (!exhaustive && mask != version % 8 && mask != (version * 3 + 1) % 8) continue;
        QrMatrix masked = *built.matrix;
        // The built matrix holds mask 0's format word. Rewriting it for this mask makes the
        // function modules match what is scored.
        WriteFormatInformation(level, mask, masked);
        ApplyMask(masked, *built.map, mask);
        ExpectSamePenalties(ScorePenalties(masked, *built.map, *scratch), LiteralPenalties(masked, *built.map),
                            "version " + std::to_string(version) + " level " + std::to_string(level) +
                                " mask " + std::to_string(mask));
      }
    }
  }
}

// Random matrices over a real function map: plain noise of several densities, and blocky ones
// painted with random rectangles, which give the nested and overlapping one-colour rectangles
// that masked data rarely shows.
TEST(QrScore, MatchesTheLiteralScoringOnRandomMatrices) {
  auto scratch = std::make_unique<QrScoreScratch>();
  std::mt19937 random(2024);
  for (int trial = 0; trial < 390; ++trial) {
    // Versions 1 to 6 with every kind; larger versions with noise only (large one-colour areas
    // make the literal scoring take seconds there).
    const bool small = trial < 360;
    // Trials 360 to 389 give versions 7 + (trial * 11) % 34, which spread over 7 to 40.
    const int version = small ? 1 + trial % 6 : 7 + (trial * 11) % 34;
    Built built = Build(std::vector<uint8_t>(static_cast<size_t>(VersionInfo(version).TotalCodewords), 0), version, 0, 0);
    QrMatrix& m = *built.matrix;
    const int n = m.Size;
    // Kind 0 is 50 % noise, 1 is noise of random density, 2 paints small rectangles of up to 4 x
    // 4, and 3 paints rectangles of up to half the width.
    const int kind = small ? trial % 4 : trial % 2;
    if (kind < 2) {
      const unsigned percent = kind == 0 ? 50u : static_cast<unsigned>(15 + random() % 70);
      // The whole matrix is overwritten, function modules included, while the map still marks
      // which modules are data.
      for (int k = 0; k < n * n; ++k) m.Dark[k] = random() % 100 < percent;
    } else {
      std::fill(m.Dark.begin(), m.Dark.begin() + n * n, static_cast<uint8_t>(random() % 2));
      const int rectangles = 5 + static_cast<int>(random() % 60);
      for (int r = 0; r < rectangles; ++r) {
        const int y = static_cast<int>(random() % n), x = static_cast<int>(random() % n);
        const int h = 1 + static_cast<int>(random() % (kind == 2 ? 4 : n / 2));
        const int w = 1 + static_cast<int>(random() % (kind == 2 ? 4 : n / 2));
        const uint8_t colour = static_cast<uint8_t>(random() % 2);
        for (int i = y; i < std::min(n, y + h); ++i)
          for (int j = x; j < std::min(n, x + w); ++j) m.At(i, j) = colour;
      }
    }
    ExpectSamePenalties(ScorePenalties(m, *built.map, *scratch), LiteralPenalties(m, *built.map),
                        "trial " + std::to_string(trial) + " version " + std::to_string(version));

  }
}

TEST(QrScore, AllOneColourMatrix) {
  // Every function module is the corner of a rectangle reaching the far edges; only the
  // rectangles of the first candidate corner (0, 0) are not contained in another.
  Built built = Build(std::vector<uint8_t>(26, 0), 1, 1, 0);
  // Every module is made light, function modules included.
  std::fill(built.matrix->Dark.begin(), built.matrix->Dark.begin() + 441, 0);
  auto scratch = std::make_unique<QrScoreScratch>();
  const QrPenalties penalties = ScorePenalties(*built.matrix, *built.map, *scratch);
  // Corner (0, 0) gives the full 21 x 21 rectangle, with 20 * 20 squares of 2 x 2.
  EXPECT_EQ(penalties.Blocks, 3u * 20 * 20);
  // 21 columns and 21 rows, each a single run of 21 scoring 19.
  EXPECT_EQ(penalties.Runs, 42u * 19);
  // No dark modules is 10 whole 5 % steps from half.
  EXPECT_EQ(penalties.Balance, 100u);
  ExpectSamePenalties(penalties, LiteralPenalties(*built.matrix, *built.map), "all light");
}

TEST(QrChooseMask, ScoresEveryMaskAndTakesTheLowest) {
  auto workspace = std::make_unique<QrMaskWorkspace>();
  // Version 40 fills all three words of a packed row; the version after it reuses a workspace
  // that a larger symbol left rows in.
  for (int version : {1, 2, 5, 7, 14, 27, 40, 3}) {
    const int level = version % 4;
    const std::vector<uint8_t> codewords = CodewordsOf("CHOOSE " + std::to_string(version), version, level);
    // Option 0 lets ChooseMask score all eight masks.
    const QrMaskChoice choice = ChooseMask(codewords, version, level, 0, *workspace);
    uint64_t best = 0;
    int bestMask = -1;
    for (int mask = 0; mask < 8; ++mask) {
      Built built = Build(codewords, version, level, mask);
      ApplyMask(*built.matrix, *built.map, mask);
      const uint64_t literal = LiteralPenalties(*built.matrix, *built.map).Total();
      EXPECT_EQ(choice.Scores[mask], literal) << version << " mask " << mask;
      // The strict comparison keeps the lowest-numbered mask on a tie, and ChooseMask must do the
      // same.
      if (bestMask < 0 || literal < best) {
        best = literal;
        bestMask = mask;
      }
    }
    EXPECT_EQ(choice.Mask, bestMask) << version;
    // The chosen matrix must equal a fresh build with that mask applied, over the Size * Size
    // cells in use.
    Built expected = Build(codewords, version, level, bestMask);
    ApplyMask(*expected.matrix, *expected.map, bestMask);
    const int cells = expected.matrix->Size * expected.matrix->Size;
    EXPECT_TRUE(std::equal(expected.matrix->Dark.begin(), expected.matrix->Dark.begin() + cells,
                           choice.Matrix->Dark.begin()))
        << version;
  }
}

TEST(QrChooseMask, ASetMaskIsUsedWhateverItsScore) {
  auto workspace = std::make_unique<QrMaskWorkspace>();
  const std::vector<uint8_t> codewords = CodewordsOf("01234567", 1, 1);
  // Options 1 to 8 force mask option - 1.
  for (int option = 1; option <= 8; ++option) {
    const QrMaskChoice choice = ChooseMask(codewords, 1, 1, option, *workspace);
    EXPECT_EQ(choice.Mask, option - 1);
    EXPECT_EQ(ReadFormat(*choice.Matrix).first, kQrFormatWords[1][option - 1]);
  }
  // Mask option 3 is mask pattern 010.
  EXPECT_EQ((ReadFormat(*ChooseMask(codewords, 1, 1, 3, *workspace).Matrix).first ^ kFormatXor) >> 10 & 7u, 2u);
}

}  // namespace
}  // namespace tarn::gridlet
