/*
 * Tests the helpers behind a barcode control's host queries. ModulePixelsFor turns a module size
 * in centimetres and a device resolution into whole pixels. CopyPatternData copies a module
 * pattern into a caller's uint16_t buffer, with a two-call size handshake. AnswerActualSize and
 * AnswerActualRC report a symbol's size in pixels or in modules, and fall back to a per-control
 * NoSymbolAnswer when there is no pattern. A two-row, three-column pattern and two fallback
 * answers are shared by the tests.
 */
#include "core/pattern_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/module_pixels.h"

namespace tarn {
namespace {

// Row-major cells of kPattern; CopyPatternData writes them as the characters '1' and '0'.
constexpr uint8_t kCells[] = {1, 0, 0, 1, 1, 0};
constexpr ModulePattern kPattern{2, 3, kCells};
// With no symbol, one control answers kOk and -1 while the other answers kNothingDone and 0.
constexpr NoSymbolAnswer kDataMatrixAnswer{kOk, -1};
constexpr NoSymbolAnswer kQrAnswer{kNothingDone, 0};

TEST(ModulePixels, TruncatesAndRoundsUpOnlyAboveOneHalf) {
  struct Case {
    int32_t resolution;
    float scale;
    float size;
    int32_t pixels;
  };
  // Pixels are resolution × scale × size / 2.54, so 96 × 0.07 / 2.54 = 2.65 → 3 and 96 × 15 × 0.07
  // / 2.54 = 39.69 → 40. A zero resolution gives 0, and a huge size saturates at INT32_MAX.
  for (const Case& c : {Case{96, 1.0f, 0.07f, 3}, Case{96, 1.0f, 0.05f, 2}, Case{96, 15.0f, 0.07f, 40},
                        Case{600, 1.0f, 0.07f, 17}, Case{0, 1.0f, 0.07f, 0}, Case{96, 1.0f, 1e30f, INT32_MAX}})
    EXPECT_EQ(ModulePixelsFor(7, c.resolution, c.scale, c.size), c.pixels) << c.resolution << " " << c.size;
  // Exactly one half rounds down; only a value above it rounds up.
  EXPECT_EQ(RoundModulePixels(2.5), 2);
  EXPECT_EQ(RoundModulePixels(2.5000001), 3);
  EXPECT_EQ(ModulePixelsFor(7, 96, 1.0f, 0.0f), 7);  // size 0 keeps the previous value
}

// With a size of 0, the first call only reports the needed size, the rows and the columns, and
// sets result to kFalse. The second call, with size 6, fills the buffer.
TEST(PatternData, AsksForALargerBufferThenFillsIt) {
  std::vector<uint16_t> buffer(6, 0xAAAA);
  int32_t size = 0;
  int16_t rows = 0, columns = 0;
  InterfaceBool result = 7;
  EXPECT_EQ(CopyPatternData(&kPattern, kOk, buffer.data(), &size, &rows, &columns, &result), kOk);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(result, kFalse);
  EXPECT_EQ(buffer[0], 0xAAAA);  // untouched

  EXPECT_EQ(CopyPatternData(&kPattern, kOk, buffer.data(), &size, &rows, &columns, &result), kOk);
  EXPECT_EQ(result, kTrue);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.end()), u"100110");
}

TEST(PatternData, NoSymbolReportsZeroesWithTheControlsStatus) {
  int32_t size = 50;
  int16_t rows = 9, columns = 9;
  InterfaceBool result = 0;
  // With no pattern, every output is zeroed, result is kTrue and the status passed in is returned
  // unchanged.
  EXPECT_EQ(CopyPatternData(nullptr, kNothingDone, nullptr, &size, &rows, &columns, &result), kNothingDone);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(result, kTrue);
  // A null size pointer is refused, and so is a null buffer once a nonzero size is given.
  EXPECT_EQ(CopyPatternData(&kPattern, kOk, nullptr, nullptr, &rows, &columns, &result), kInvalidPointer);
  size = 6;
  EXPECT_EQ(CopyPatternData(&kPattern, kOk, nullptr, &size, &rows, &columns, &result), kInvalidPointer);
}

// The device has 96 horizontal and 120 vertical pixels per inch.
TEST(ActualSize, UsesTheVerticalResolutionUprightAndTheHorizontalOneTurned) {
  const FixedDevice device(96, 120);
  ControlState state;
  int32_t width = 0, height = 0;
  EXPECT_EQ(AnswerActualSize(&kPattern, kDataMatrixAnswer, state, &device, &width, &height), kOk);
  EXPECT_EQ(state.ModulePixels, 3);  // 120 x 0.07 / 2.54 = 3.31
  EXPECT_EQ(width, 9);
  EXPECT_EQ(height, 6);
  state.Orientation = 1;
  state.ModuleSize = 0.1f;  // 96 -> 3.78 -> 4, 120 -> 4.72 -> 5
  EXPECT_EQ(AnswerActualSize(&kPattern, kDataMatrixAnswer, state, &device, &width, &height), kOk);
  EXPECT_EQ(width, 12);
  // Orientation 2 uses the vertical 120 again: 5 pixels × 3 columns = 15.
  state.Orientation = 2;
  EXPECT_EQ(AnswerActualSize(&kPattern, kDataMatrixAnswer, state, &device, &width, &height), kOk);
  EXPECT_EQ(width, 15);
}

TEST(ActualSize, NoSymbolAnswersPerControl) {
  ControlState state;
  int32_t rows = 5, columns = 5;
  EXPECT_EQ(AnswerActualRC(nullptr, kDataMatrixAnswer, &rows, &columns), kOk);
  EXPECT_EQ(rows, -1);
  EXPECT_EQ(AnswerActualRC(nullptr, kQrAnswer, &rows, &columns), kNothingDone);
  EXPECT_EQ(columns, 0);
  // Without a pattern the device isn't needed, and the fallback answer fills both outputs.
  EXPECT_EQ(AnswerActualSize(nullptr, kDataMatrixAnswer, state, nullptr, &rows, &columns), kOk);
  EXPECT_EQ(rows, -1);
}

}  // namespace
}  // namespace tarn
