/*
 * Tests the metafile path, in which the WMF and EMF recorders turn DrawSurface calls into records,
 * MakePlaceableHeader wraps a WMF in a placeable header, and PlayMetafile replays the bytes onto
 * any surface. Most tests draw the same scene twice, once directly onto a LogSurface or
 * RasterSurface and once through a recorder and the player, then demand identical logs or pixels.
 * Other tests walk the records byte by byte to check sizes, counts and order, or feed damaged
 * bytes to the player. Where libwmf's tools are installed, their renderings of our files are
 * compared with our own raster. EmfOperations turns EMF records back into the LogSurface log
 * format.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "render/emf_recorder.h"
#include "render/image_export.h"
#include "render/metafile_player.h"
#include "render/raster_surface.h"
#include "render/square_modules.h"
#include "render/wmf_recorder.h"
#include "tests/render/render_test_support.h"

namespace tarn {
namespace {

using testing::FinderPattern;
using testing::LogSurface;
using testing::OwnedPattern;
using testing::U16;
using testing::U32;

const FixedDevice kScreen{96, 96};
// Colours are held as 0x00BBGGRR, with red in the low byte; the SVG check below reads 0x808000
// back as teal and 0x0000FF as red.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kTeal = 0x808000;

// Reads the field as signed, so negative coordinates and the -1 bounds of an empty drawing compare
// as plain ints.
int32_t I32(const std::vector<uint8_t>& b, size_t o) { return static_cast<int32_t>(U32(b, o)); }

// Every operation of the surface, with colour changes of the pen between lines.
bool DrawEverything(DrawSurface& s) {
  // The white background comes first and covers the whole 60 by 40 box, so later operations land
  // on a known colour.
  s.FillRectangle(0, 0, 60, 40, 0xFFFFFF);
  s.FillRectangle(3, 4, 9, 7, kRed);
  s.FillRectangle(10, 4, 12, 30, kRed);
  s.FillRectangle(13, 4, 20, 8, kGreen);
  s.MoveTo(2, 35);
  s.LineTo(50, 35);
  // The pen changes between two LineTo calls, so the current point (50, 35) must carry across the
  // colour change.
  s.SetPenColour(kBlue);
  s.LineTo(50, 10);
  s.LineTo(30, 20);
  s.SetPenColour(0x000000);
  s.MoveTo(0, 39);
  s.LineTo(59, 39);
  // The ellipse's centre row is (2 + 18) / 2 = 10, which is the cy value the SVG test looks for.
  s.FillEllipse(25, 2, 45, 18, kTeal, kRed);
  // The pixel (12, 20) lies inside this hexagon, so it must come out blue in the libwmf raster.
  const std::vector<Point> hexagon{{5, 20}, {9, 16}, {15, 16}, {19, 20}, {15, 24}, {9, 24}};
  s.FillPolygon(hexagon, kBlue, 0xFFFFFF);
  s.SetPixel(55, 5, kRed);
  s.SetPixel(56, 5, kGreen);
  // Returns true so that RecordPlaceableMetafile reports through its flag that something was
  // drawn.
  return true;
}

bool DrawSymbol(DrawSurface& s, int16_t orientation, int16_t border) {
  // Static, so FinderPattern is built once and shared by every call.
  static const OwnedPattern pattern = FinderPattern();
  const ModulePattern view = pattern.View();
  return DrawSquareModules(s, &view, DrawingBox{0, 0, 100, 100}, 3, 0x000000, 0xFFFFFF, orientation, border);
}

TEST(PlaceableHeader, HoldsTheBoxTheResolutionAndTheChecksum) {
  const auto header = MakePlaceableHeader(100, 100, 96);
  std::vector<uint32_t> words;
  // Joins each little-endian byte pair into a 16-bit word.
  for (size_t i = 0; i < header.size(); i += 2) words.push_back(header[i] | (header[i + 1] << 8));
  // The last word is the XOR of the ten before it: 0xCDD7 ^ 0x9AC6 ^ 100 ^ 100 ^ 96 = 0x5771.
  EXPECT_EQ(words, (std::vector<uint32_t>{0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 96, 0, 0, 0x5771}));
}

TEST(WmfRecorder, WritesHeaderWindowSettingsAndRecordsInDrawingOrder) {
  WmfRecorder recorder(100, 80, kScreen);
  DrawSymbol(recorder, 0, kBorderSolid);
  const std::vector<uint8_t> wmf = recorder.Finish();
  EXPECT_EQ(U16(wmf, 0), 1u);       // memory metafile
  EXPECT_EQ(U16(wmf, 2), 9u);       // header words
  EXPECT_EQ(U16(wmf, 4), 0x0300u);  // version
  // The size field counts 16-bit words, so twice its value must equal the byte length.
  EXPECT_EQ(U32(wmf, 6) * 2, wmf.size());
  // Walk the records: sizes chain up to the end record; the first two set extent then origin.
  std::vector<uint32_t> functions;
  uint32_t maxWords = 0;
  // Records start after the nine-word header, which is 18 bytes.
  size_t offset = 18;
  while (offset < wmf.size()) {
    const uint32_t words = U32(wmf, offset);
    ASSERT_GE(words, 3u);
    maxWords = std::max(maxWords, words);
    functions.push_back(U16(wmf, offset + 4));
    if (functions.size() == 1) {
      // The window-extent record stores y before x, and only the low 16 bits of each value matter.
      EXPECT_EQ(I32(wmf, offset + 6) & 0xFFFF, 80);  // y extent first
      EXPECT_EQ(U16(wmf, offset + 8), 100u);
    }
    // A record's size is given in words and includes its own six-byte prefix, which is why sizes
    // below 3 are rejected.
    offset += 2 * words;
  }
  EXPECT_EQ(offset, wmf.size());
  // The header field at offset 12 must hold the largest record size found in the walk.
  EXPECT_EQ(U32(wmf, 12), maxWords);
  ASSERT_GE(functions.size(), 3u);
  EXPECT_EQ(functions[0], wmf::kSetWindowExt);
  EXPECT_EQ(functions[1], wmf::kSetWindowOrg);
  EXPECT_EQ(functions.back(), wmf::kEof);
  const OwnedPattern pattern = FinderPattern();
  const auto dark = std::count(pattern.Cells.begin(), pattern.Cells.end(), 1);
  // One PatBlt for the background plus one for each dark cell of the pattern.
  EXPECT_EQ(std::count(functions.begin(), functions.end(), wmf::kPatBlt), 1 + dark);
  // The solid border contributes exactly four LineTo records.
  EXPECT_EQ(std::count(functions.begin(), functions.end(), wmf::kLineTo), 4);
}

// The player reproduces every recorded operation with its exact coordinates, in order.
TEST(MetafilePlayback, ReplaysTheRecordedOperations) {
  for (int16_t border : {kBorderNone, kBorderDashed, kBorderSolid}) {
    LogSurface direct;
    DrawSymbol(direct, 1, border);
    bool drew = false;
    const std::vector<uint8_t> placeable =
        RecordPlaceableMetafile(100, 100, kScreen, [&](DrawSurface& s) { return DrawSymbol(s, 1, border); }, drew);
    EXPECT_TRUE(drew);
    LogSurface played;
    // The box matches the recorded 100 by 100 size, so the played coordinates must equal the
    // direct ones exactly.
    EXPECT_TRUE(PlayMetafile(placeable, played, DrawingBox{0, 0, 100, 100}));
    EXPECT_EQ(played.Log, direct.Log) << "border " << border;
  }
}

TEST(MetafilePlayback, RasterOfThePlaybackEqualsTheDirectRaster) {
  RasterSurface direct(60, 40);
  DrawEverything(direct);
  bool drew = false;
  const std::vector<uint8_t> placeable = RecordPlaceableMetafile(60, 40, kScreen, DrawEverything, drew);
  RasterSurface played(60, 40);
  ASSERT_TRUE(PlayMetafile(placeable, played, DrawingBox{0, 0, 60, 40}));
  EXPECT_EQ(played.Pixels(), direct.Pixels());

  // Into a box elsewhere on a larger surface: the same drawing, shifted.
  RasterSurface shifted(70, 50);
  // Same size, but offset by (7, 5), so every pixel must move by exactly that amount.
  ASSERT_TRUE(PlayMetafile(placeable, shifted, DrawingBox{7, 5, 60, 40}));
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 60; ++x) ASSERT_EQ(shifted.Pixel(x + 7, y + 5), direct.Pixel(x, y)) << x << "," << y;
  }
}

TEST(MetafilePlayback, RejectsDamagedBytes) {
  bool drew = false;
  const std::vector<uint8_t> good = RecordPlaceableMetafile(60, 40, kScreen, DrawEverything, drew);
  RasterSurface raster(60, 40);
  std::vector<uint8_t> badChecksum = good;
  // Bytes 20 and 21 hold the placeable header's checksum, so flipping a bit here breaks the
  // checksum.
  badChecksum[20] ^= 1;
  EXPECT_FALSE(PlayMetafile(badChecksum, raster, DrawingBox{0, 0, 60, 40}));
  const std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
  EXPECT_FALSE(PlayMetafile(truncated, raster, DrawingBox{0, 0, 60, 40}));
  std::vector<uint8_t> hugeRecord = good;
  // 22 placeable bytes plus the 18-byte WMF header put the first record's word count at offset 40.
  hugeRecord[22 + 18] = 0xFF;  // first record claims more words than there are
  hugeRecord[22 + 19] = 0xFF;
  EXPECT_FALSE(PlayMetafile(hugeRecord, raster, DrawingBox{0, 0, 60, 40}));
  // Ten bytes are fewer than the 22-byte placeable header alone.
  EXPECT_FALSE(PlayMetafile(std::vector<uint8_t>(10, 0), raster, DrawingBox{0, 0, 60, 40}));
}

// libwmf, an independent reader, renders our files four times enlarged (its fills land exactly on
// the scaled pixels; its lines are drawn thick): every module centre must show the colour of our
// own raster, and each border edge must be drawn where ours is.
TEST(WmfOracle, LibwmfShowsTheSameModules) {
  if (!testing::HaveTool("wmf2gd")) GTEST_SKIP() << "wmf2gd (libwmf-bin) not installed";
  constexpr int32_t kScale = 4;
  const std::string dir = testing::ScratchDirectory();
  for (int16_t orientation : std::initializer_list<int16_t>{0, 1, 2, 3}) {
    const std::string wmfPath = dir + "/symbol" + std::to_string(orientation) + ".wmf";
    const std::string pngPath = dir + "/symbol" + std::to_string(orientation) + ".png";
    auto draw = [&](DrawSurface& s) { return DrawSymbol(s, orientation, kBorderSolid); };
    ASSERT_EQ(SaveAsWmf(wmfPath, 100, 100, kScreen, draw), kOk);
    // A maximum size of 400 by 400 forces a fourfold enlargement of the 100 by 100 file.
    ASSERT_EQ(testing::Run("wmf2gd -t png --maxwidth=400 --maxheight=400 --maxsize -o " + pngPath + " " + wmfPath +
                           " >/dev/null 2>&1"),
              0);
    const auto image = testing::ReadPng(pngPath);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Width, 100 * kScale);
    ASSERT_EQ(image->Height, 100 * kScale);
    RasterSurface raster(100, 100);
    draw(raster);
    // Samples the middle of each 4 by 4 block; our pixel x maps to image column x * 4 + 2.
    auto theirs = [&](int32_t x, int32_t y) { return image->At(x * kScale + kScale / 2, y * kScale + kScale / 2); };
    // Module centres (pixels 36, 39, ... 63) and a light pixel between symbol and border.
    for (int32_t y = 36; y < 65; y += 3) {
      for (int32_t x = 36; x < 65; x += 3) {
        ASSERT_EQ(theirs(x, y), raster.Pixel(x, y)) << "orientation " << orientation << " at " << x << "," << y;
      }
    }
    // Pixel (20, 20) lies between the symbol and the border, so it must stay light.
    EXPECT_EQ(theirs(20, 20), 0xFFFFFFu);
    // The border: a dark pixel within two of our pixels of each edge's middle.
    auto darkNear = [&](int32_t x, int32_t y) {
      // Searches up to 8 image pixels in each direction, which is two of our pixels, because
      // libwmf draws lines thick and not exactly on our pixels.
      for (int32_t dy = -2 * kScale; dy <= 2 * kScale; ++dy) {
        for (int32_t dx = -2 * kScale; dx <= 2 * kScale; ++dx) {
          const int32_t px = x * kScale + dx, py = y * kScale + dy;
          if (px >= 0 && py >= 0 && px < image->Width && py < image->Height && image->At(px, py) == 0) return true;
        }
      }
      return false;
    };
    for (auto [x, y] : {std::pair{50, 0}, std::pair{50, 99}, std::pair{0, 50}, std::pair{99, 50}}) {
      // The border must be dark at each edge's middle in our own raster, too.
      EXPECT_EQ(raster.Pixel(x, y), 0u);
      EXPECT_TRUE(darkNear(x, y)) << "border at " << x << "," << y;
    }
  }
}

// The other records (pens, ellipse, polygon, pixels) read by libwmf. Its raster output shows fills
// on the scaled pixels and lines and pixels near their place; it leaves ellipses unfilled, so the
// ellipse is checked in its SVG output.
TEST(WmfOracle, LibwmfReadsEveryOperation) {
  if (!testing::HaveTool("wmf2gd") || !testing::HaveTool("wmf2svg")) GTEST_SKIP() << "libwmf-bin not installed";
  constexpr int32_t kScale = 4;
  const std::string dir = testing::ScratchDirectory();
  ASSERT_EQ(SaveAsWmf(dir + "/all.wmf", 60, 40, kScreen, DrawEverything), kOk);
  ASSERT_EQ(testing::Run("wmf2gd -t png --maxwidth=240 --maxheight=160 --maxsize -o " + dir + "/all.png " + dir +
                         "/all.wmf >/dev/null 2>&1"),
            0);
  const auto image = testing::ReadPng(dir + "/all.png");
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->Width, 60 * kScale);
  ASSERT_EQ(image->Height, 40 * kScale);
  RasterSurface raster(60, 40);
  DrawEverything(raster);
  auto centre = [&](int32_t x, int32_t y) { return image->At(x * kScale + kScale / 2, y * kScale + kScale / 2); };
  // Lines and single pixels may be displaced, so this accepts the colour anywhere within one of
  // our pixels.
  auto near = [&](int32_t x, int32_t y, uint32_t colour) {
    for (int32_t dy = -kScale; dy <= kScale; ++dy) {
      for (int32_t dx = -kScale; dx <= kScale; ++dx) {
        const int32_t px = x * kScale + dx, py = y * kScale + dy;
        if (px >= 0 && py >= 0 && px < image->Width && py < image->Height && image->At(px, py) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_EQ(centre(6, 5), kRed);
  EXPECT_EQ(centre(16, 6), kGreen);
  EXPECT_EQ(centre(12, 20), kBlue);  // polygon inside
  EXPECT_EQ(centre(40, 28), 0xFFFFFFu);
  EXPECT_TRUE(near(20, 35, 0x000000));  // black line
  EXPECT_TRUE(near(50, 25, kBlue));     // blue pen, vertical
  EXPECT_TRUE(near(40, 15, kBlue));     // blue pen, diagonal
  EXPECT_TRUE(near(55, 5, kRed));       // pixels
  EXPECT_TRUE(near(56, 5, kGreen));

  ASSERT_EQ(testing::Run("wmf2svg -o " + dir + "/all.svg " + dir + "/all.wmf >/dev/null 2>&1"), 0);
  const std::vector<uint8_t> svgBytes = testing::ReadFileBytes(dir + "/all.svg");
  const std::string svg(svgBytes.begin(), svgBytes.end());
  const size_t ellipse = svg.find("<ellipse");
  ASSERT_NE(ellipse, std::string::npos);
  // Cuts the element at its closing "/>" so that only the ellipse's attributes are searched.
  const std::string element = svg.substr(ellipse, svg.find("/>", ellipse) - ellipse);
  EXPECT_NE(element.find("fill:teal"), std::string::npos) << element;
  EXPECT_NE(element.find("stroke:red"), std::string::npos) << element;
  EXPECT_NE(element.find("cy=\"10.0"), std::string::npos) << element;
}

// An independent reading of the enhanced metafile: the records turned back into operations.
std::vector<std::string> EmfOperations(const std::vector<uint8_t>& emf) {
  std::vector<std::string> log;
  // Maps each brush handle to its colour, so that a later select can look up which colour fills
  // use.
  std::map<uint32_t, uint32_t> brushes;
  uint32_t brush = 0;
  auto colour = [](uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", c);
    return std::string(text);
  };
  for (size_t offset = 0; offset < emf.size();) {
    const uint32_t type = U32(emf, offset), size = U32(emf, offset + 4);
    const size_t p = offset + 8;
    auto at = [&](size_t i) { return std::to_string(I32(emf, p + 4 * i)); };
    switch (type) {
      // A brush-creation record: the handle comes first and the colour 8 bytes later, after the
      // brush style.
      case 39: brushes[U32(emf, p)] = U32(emf, p + 8); break;
      case 37:
        // Only handles created in this stream are tracked; selecting any other object leaves the
        // current brush unchanged.
        if (brushes.count(U32(emf, p))) brush = brushes[U32(emf, p)];
        break;
      case 76:  // pattern blit: destination x, y, width, height after the bounds
        // The log format wants the right and bottom edges, so each is the origin plus the size,
        // for example x 30 and width 3 give 33.
        log.push_back("fill " + at(4) + " " + at(5) + " " + std::to_string(I32(emf, p + 16) + I32(emf, p + 24)) + " " +
                      std::to_string(I32(emf, p + 20) + I32(emf, p + 28)) + " " + colour(brush));
        break;
      case 27: log.push_back("move " + at(0) + " " + at(1)); break;
      case 54: log.push_back("line " + at(0) + " " + at(1)); break;
      default: break;
    }
    offset += size;
  }
  return log;
}

TEST(EmfRecorder, WritesHeaderWindowSettingsOperationsAndEnd) {
  EmfRecorder recorder(100, 80, kScreen);
  LogSurface direct;
  // This call, with a null pattern, is made only on the direct log; it must add nothing, or the
  // comparison at the end fails.
  DrawSquareModules(direct, nullptr, DrawingBox{}, 3, 0, 0, 0, 0);
  const OwnedPattern pattern = FinderPattern();
  const ModulePattern view = pattern.View();
  DrawSquareModules(recorder, &view, DrawingBox{0, 0, 100, 80}, 3, 0x000000, 0xFFFFFF, 3, kBorderDashed);
  DrawSquareModules(direct, &view, DrawingBox{0, 0, 100, 80}, 3, 0x000000, 0xFFFFFF, 3, kBorderDashed);
  const std::vector<uint8_t> emf = recorder.Finish();

  EXPECT_EQ(U32(emf, 0), 1u);
  const uint32_t headerSize = U32(emf, 4);
  // The fixed EMF header is 108 bytes, with no description following it.
  EXPECT_EQ(headerSize, 108u);
  // Bounds are inclusive, so a 100 by 80 background gives 0, 0, 99, 79.
  EXPECT_EQ((std::vector<int32_t>{I32(emf, 8), I32(emf, 12), I32(emf, 16), I32(emf, 20)}),
            (std::vector<int32_t>{0, 0, 99, 79}));  // bounds: the background covers the box
  // The standard EMF signature.
  EXPECT_EQ(U32(emf, 40), 0x464D4520u);
  // The header records the total byte size here and the record count at offset 52.
  EXPECT_EQ(U32(emf, 48), emf.size());
  EXPECT_EQ(U32(emf, 60), 0u);  // no description
  EXPECT_EQ(U32(emf, 64), 0u);
  // The device width field at offset 72 must equal kReferenceScreenWidth.
  EXPECT_EQ(I32(emf, 72), kReferenceScreenWidth);

  std::vector<uint32_t> types;
  // Each record's byte size sits at offset + 4; requiring at least 8 bytes stops the walk from
  // stalling.
  for (size_t offset = 0; offset < emf.size(); offset += U32(emf, offset + 4)) {
    ASSERT_GE(U32(emf, offset + 4), 8u);
    types.push_back(U32(emf, offset));
    if (types.size() == 2) {
      // The second record is the window extent, which must be the recorder's 100 by 80.
      EXPECT_EQ((std::pair{I32(emf, offset + 8), I32(emf, offset + 12)}), (std::pair{100, 80}));
    }
    if (types.size() == 3) {
      EXPECT_EQ((std::pair{I32(emf, offset + 8), I32(emf, offset + 12)}), (std::pair{0, 0}));
    }
  }
  EXPECT_EQ(U32(emf, 52), types.size());
  ASSERT_GE(types.size(), 4u);
  EXPECT_EQ(types[1], emf::kSetWindowExtEx);
  EXPECT_EQ(types[2], emf::kSetWindowOrgEx);
  EXPECT_EQ(types.back(), emf::kEof);
  EXPECT_EQ(EmfOperations(emf), direct.Log);
}

TEST(EmfRecorder, EmptyDrawingHasEmptyBounds) {
  EmfRecorder recorder(100, 80, kScreen);
  const std::vector<uint8_t> emf = recorder.Finish();
  // With nothing drawn, right and bottom fall one below left and top, which marks the bounds as
  // empty.
  EXPECT_EQ((std::vector<int32_t>{I32(emf, 8), I32(emf, 12), I32(emf, 16), I32(emf, 20)}),
            (std::vector<int32_t>{0, 0, -1, -1}));
  // Only the fixed records remain: the header, the window extent, the window origin and the end
  // record.
  EXPECT_EQ(U32(emf, 52), 4u);  // header, extent, origin, end
}

}  // namespace
}  // namespace tarn
