#include "render/image_export.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "render/png_writer.h"
#include "render/square_modules.h"
#include "render/svg_writer.h"
#include "render/wmf_recorder.h"
#include "tests/render/render_test_support.h"

#if defined(__unix__)
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace tarn {
namespace {

using testing::FinderPattern;
using testing::OwnedPattern;
using testing::U16;
using testing::U32;
using testing::ReadFileBytes;

const FixedDevice kScreen{96, 96};
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;


// The paint-path drawing of a control: the 10 x 10 test symbol at p = 3 centred in W x H.
struct SymbolDraw {
  int32_t Width = 100, Height = 100;
  uint32_t Bar = kBlack, Back = kWhite;
  bool Fits = true;
  int16_t Orientation = 0, Border = kBorderNone;
  bool operator()(DrawSurface& s) const {
    static const OwnedPattern pattern = FinderPattern();
    const ModulePattern view = pattern.View();
    return DrawSquareModules(s, Fits ? &view : nullptr, DrawingBox{0, 0, Width, Height}, 3, Bar, Back, Orientation,
                             Border);
  }
  RasterSurface Raster() const {
    RasterSurface raster(Width, Height);
    (*this)(raster);
    return raster;
  }
};

struct BmpCase {
  const char* name;
  uint32_t bar, back;
  uint32_t bitsPerPixel, fileSize, pixelOffset;
  uint32_t expectedBar, expectedBack;  // the table colours the reader must see
};

class BmpExport : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpExport, WritesTheLayoutAndPixels) {
  const BmpCase& c = GetParam();
  const std::string path = testing::ScratchDirectory() + "/symbol.bmp";
  const SymbolDraw draw{100, 100, c.bar, c.back};
  ASSERT_EQ(SaveAsBmp(path, 100, 100, c.bar, c.back, kScreen, draw), kOk);
  const std::vector<uint8_t> file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), c.fileSize);
  EXPECT_EQ(U16(file, 0), 0x4D42u);
  EXPECT_EQ(U32(file, 2), c.fileSize);
  EXPECT_EQ(U32(file, 6), 0u);
  EXPECT_EQ(U32(file, 10), c.pixelOffset);
  EXPECT_EQ(U32(file, 14), 40u);
  EXPECT_EQ(U32(file, 18), 100u);
  EXPECT_EQ(U32(file, 22), 100u);
  EXPECT_EQ(U16(file, 26), 1u);
  EXPECT_EQ(U16(file, 28), c.bitsPerPixel);
  EXPECT_EQ(U32(file, 30), 0u);
  EXPECT_EQ(U32(file, 34), c.fileSize - c.pixelOffset);
  for (size_t offset = 38; offset < 54; offset += 4) EXPECT_EQ(U32(file, offset), 0u);

  const auto image = testing::ReadBmp(file);
  ASSERT_TRUE(image.has_value());
  const RasterSurface raster = draw.Raster();
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      ASSERT_EQ(image->At(x, y), raster.Pixel(x, y) == c.bar ? c.expectedBar : c.expectedBack) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpExport,
    ::testing::Values(BmpCase{"BlackOnWhite", kBlack, kWhite, 1, 1662, 62, kBlack, kWhite},
                      // The fourth byte is not looked at.
                      BmpCase{"BlackOnWhiteWithHighByte", 0xFF000000, 0x01FFFFFF, 1, 1662, 62, kBlack, kWhite},
                      // Nearest entries of the 16-colour table: pure red, and yellow for a pale yellow.
                      BmpCase{"Coloured", 0x0000FF, 0x20E0E0, 4, 5318, 118, 0x0000FF, 0x00FFFF},
                      BmpCase{"BlackOnGrey", kBlack, 0xC0C0C0, 4, 5318, 118, kBlack, 0xC0C0C0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Row packing at widths that end inside a byte or a 32-bit word, in both depths, read back.
TEST(BmpExport, PacksRowsOfAnyWidth) {
  constexpr std::array<uint32_t, 4> kColours{0x000000, 0xFFFFFF, 0x0000FF, 0x808000};  // table entries
  for (int bitsPerPixel : {1, 4}) {
    for (int32_t width : {1, 3, 7, 8, 9, 31, 33}) {
      RasterSurface raster(width, 3);
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          raster.SetPixel(x, y, kColours[(x * 3 + y) % (bitsPerPixel == 1 ? 2 : 4)]);
        }
      }
      const std::vector<uint8_t> file = ReferenceBmpFile(raster, bitsPerPixel);
      const uint32_t rowBytes = (static_cast<uint32_t>(width) * bitsPerPixel + 31) / 32 * 4;
      ASSERT_EQ(file.size(), (bitsPerPixel == 1 ? 62u : 118u) + 3 * rowBytes) << width;
      const auto image = testing::ReadBmp(file);
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(image->Pixels, raster.Pixels()) << bitsPerPixel << " bpp, width " << width;
    }
  }
}

TEST(BmpExport, OneBitTableIsBlackThenWhiteAndDarkModulesAreZeroBits) {
  const std::string path = testing::ScratchDirectory() + "/symbol.bmp";
  ASSERT_EQ(SaveAsBmp(path, 100, 100, kBlack, kWhite, kScreen, SymbolDraw{}), kOk);
  const std::vector<uint8_t> file = ReadFileBytes(path);
  EXPECT_EQ(U32(file, 54), 0x00000000u);
  EXPECT_EQ(U32(file, 58), 0x00FFFFFFu);
  // Pixel (35, 35), a dark module of the left column: row 99 - 35 from the bottom, 16 bytes a row.
  const uint8_t byte = file[62 + (99 - 35) * 16 + 35 / 8];
  EXPECT_EQ((byte >> (7 - 35 % 8)) & 1, 0);
  // Pixel (0, 0) is white: the last stored row.
  EXPECT_EQ(file[62 + 99 * 16] >> 7, 1);
}

TEST(BmpExport, ImageMagickReadsTheSamePixels) {
  if (!testing::HaveTool("convert-im6.q16")) GTEST_SKIP() << "ImageMagick not installed";
  const std::string dir = testing::ScratchDirectory();
  for (uint32_t back : {kWhite, 0x20E0E0u}) {
    const SymbolDraw draw{100, 100, kBlack, back, true, 1, kBorderDashed};
    ASSERT_EQ(SaveAsBmp(dir + "/s.bmp", 100, 100, kBlack, back, kScreen, draw), kOk);
    ASSERT_EQ(testing::Run("convert-im6.q16 " + dir + "/s.bmp -depth 8 " + dir + "/s.rgb"), 0);
    const std::vector<uint8_t> rgb = ReadFileBytes(dir + "/s.rgb");
    ASSERT_EQ(rgb.size(), 3u * 100 * 100);
    const auto ours = testing::ReadBmp(ReadFileBytes(dir + "/s.bmp"));
    ASSERT_TRUE(ours.has_value());
    for (size_t i = 0; i < 100 * 100; ++i) {
      const uint32_t theirs = rgb[3 * i] | (rgb[3 * i + 1] << 8) | (rgb[3 * i + 2] << 16);
      ASSERT_EQ(theirs, ours->Pixels[i]) << "pixel " << i;
    }
  }
}

TEST(BmpExport, NoSymbolStillWritesTheBoxAndReportsNothingDone) {
  const std::string path = testing::ScratchDirectory() + "/empty.bmp";
  const SymbolDraw draw{100, 100, kBlack, kWhite, false};
  EXPECT_EQ(SaveAsBmp(path, 100, 100, kBlack, kWhite, kScreen, draw), kNothingDone);
  const auto image = testing::ReadBmp(ReadFileBytes(path));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Pixels, std::vector<uint32_t>(100 * 100, kWhite));
}

TEST(ExportFiles, SavingAgainReplacesTheFile) {
  const std::string dir = testing::ScratchDirectory();
  const std::string path = dir + "/symbol.bmp";
  ASSERT_EQ(SaveAsBmp(path, 100, 100, kBlack, kWhite, kScreen, SymbolDraw{}), kOk);
  ASSERT_EQ(SaveAsBmp(path, 100, 100, kBlack, 0x808080, kScreen, SymbolDraw{100, 100, kBlack, 0x808080}), kOk);
  EXPECT_EQ(ReadFileBytes(path).size(), 5318u);
  ASSERT_EQ(SaveAsWmf(path, 100, 100, kScreen, SymbolDraw{}), kOk);
  EXPECT_EQ(U32(ReadFileBytes(path), 0), kPlaceableKey);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

#if defined(__unix__)
// A new file appears whole under its name, with 0666 less the umask, in the working folder as in
// any other, and nothing else is left in the folder.
TEST(ExportFiles, NewFilesTakeTheUmasksBits) {
  const std::filesystem::path dir = testing::ScratchDirectory();
  const std::filesystem::path working = std::filesystem::current_path();
  const mode_t umaskBefore = umask(027);
  std::filesystem::current_path(dir);
  const Status named = SaveAsBmp("new.bmp", 100, 100, kBlack, kWhite, kScreen, SymbolDraw{});
  const Status here = SaveAsBmp((dir / "other.bmp").string(), 100, 100, kBlack, kWhite, kScreen, SymbolDraw{});
  std::filesystem::current_path(working);
  umask(umaskBefore);
  ASSERT_EQ(named, kOk);
  ASSERT_EQ(here, kOk);
  for (const char* name : {"new.bmp", "other.bmp"}) {
    EXPECT_EQ(ReadFileBytes((dir / name).string()).size(), 1662u) << name;
    EXPECT_EQ(std::filesystem::status(dir / name).permissions(), std::filesystem::perms(0640)) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}
#endif

TEST(ExportFiles, FailureReportsAStatusAndKeepsWhatWasThere) {
  const std::string dir = testing::ScratchDirectory();
  // A folder that does not exist.
  EXPECT_EQ(SaveAsBmp(dir + "/missing/s.bmp", 100, 100, kBlack, kWhite, kScreen, SymbolDraw{}), kWriteFault);
  EXPECT_EQ(SaveAsWmf(dir + "/missing/s.wmf", 100, 100, kScreen, SymbolDraw{}), kWriteFault);
  EXPECT_EQ(SaveAsWmf("", 100, 100, kScreen, SymbolDraw{}), kWriteFault);
  // A name taken by a folder: the folder and its content survive.
  std::filesystem::create_directory(dir + "/taken");
  testing::WriteFileBytes(dir + "/taken/inside", {1, 2, 3});
  EXPECT_LT(SaveAsBmp(dir + "/taken", 100, 100, kBlack, kWhite, kScreen, SymbolDraw{}), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/taken/inside"), (std::vector<uint8_t>{1, 2, 3}));
  // A bitmap too large for the format: the old file stays.
  testing::WriteFileBytes(dir + "/old.bmp", {9, 9, 9});
  EXPECT_EQ(SaveAsBmp(dir + "/old.bmp", 200000, 200000, kBlack, kWhite, kScreen, SymbolDraw{}), kFailed);
  EXPECT_EQ(ReadFileBytes(dir + "/old.bmp"), (std::vector<uint8_t>{9, 9, 9}));
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A box with a side of 0 or less has no pixels: its bitmap is refused, writes nothing and keeps
// the old file, while its metafile is recorded like any other, with the sides as given.
TEST(ExportFiles, BoxWithoutAreaHasNoBitmapButItsMetafile) {
  const std::string dir = testing::ScratchDirectory();
  const std::vector<uint8_t> old{9, 9, 9};
  constexpr std::array<std::pair<int32_t, int32_t>, 4> kSides{{{0, 100}, {100, 0}, {-5, 100}, {100, -1}}};
  for (const auto& [width, height] : kSides) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    testing::WriteFileBytes(dir + "/old.bmp", old);
    EXPECT_EQ(SaveAsBmp(dir + "/old.bmp", width, height, kBlack, kWhite, kScreen, SymbolDraw{}), kFailed);
    EXPECT_EQ(ReadFileBytes(dir + "/old.bmp"), old);
    EXPECT_EQ(SaveAsBmp(dir + "/new.bmp", width, height, kBlack, kWhite, kScreen, SymbolDraw{}), kFailed);
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.bmp"));

    const SymbolDraw draw{width, height};
    EXPECT_EQ(SaveAsWmf(dir + "/box.wmf", width, height, kScreen, draw), kOk);
    bool drew = false;
    const std::vector<uint8_t> file = ReadFileBytes(dir + "/box.wmf");
    EXPECT_EQ(file, RecordPlaceableMetafile(width, height, kScreen, draw, drew));
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(U16(file, 10), static_cast<uint16_t>(width));
    EXPECT_EQ(U16(file, 12), static_cast<uint16_t>(height));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

// A platform metafile device that records as the portable recorder does, or that cannot be made
// (Working false): the file is assembled around what it answers.
class StandInDevices final : public ExportDevices {
 public:
  explicit StandInDevices(bool working) : working_(working) {}
  std::vector<uint8_t> RecordMetafile(int32_t width, int32_t height, DrawRoutine draw, bool& drew) override {
    ++Calls;
    WmfRecorder recorder(width, height, kScreen);
    drew = draw(recorder);
    return working_ ? recorder.Finish() : std::vector<uint8_t>{};
  }
  int Calls = 0;

 private:
  bool working_;
};

TEST(ExportFiles, PlatformDevicesRecordTheFileWithTheSameHeader) {
  const std::string dir = testing::ScratchDirectory();
  StandInDevices devices(true);
  ASSERT_EQ(SaveAsWmf(dir + "/portable.wmf", 100, 100, kScreen, SymbolDraw{}), kOk);
  ASSERT_EQ(SaveAsWmf(dir + "/devices.wmf", 100, 100, kScreen, SymbolDraw{}, &devices), kOk);
  EXPECT_EQ(ReadFileBytes(dir + "/devices.wmf"), ReadFileBytes(dir + "/portable.wmf"));
  EXPECT_EQ(devices.Calls, 1);
  EXPECT_EQ(SaveAsWmf(dir + "/none.wmf", 100, 100, kScreen, SymbolDraw{100, 100, kBlack, kWhite, false}, &devices),
            kNothingDone);
}

// A device that cannot be made fails the export and keeps the old file; a box beyond the 16-bit
// coordinates is refused before the device is asked.
TEST(ExportFiles, PlatformDeviceFailuresKeepTheOldFile) {
  const std::string dir = testing::ScratchDirectory();
  const std::vector<uint8_t> old{9, 9, 9};
  testing::WriteFileBytes(dir + "/old.wmf", old);
  StandInDevices broken(false);
  EXPECT_EQ(SaveAsWmf(dir + "/old.wmf", 100, 100, kScreen, SymbolDraw{}, &broken), kFailed);
  EXPECT_EQ(ReadFileBytes(dir + "/old.wmf"), old);
  StandInDevices working(true);
  EXPECT_EQ(SaveAsWmf(dir + "/old.wmf", 100, 40000, kScreen, SymbolDraw{}, &working), kFailed);
  EXPECT_EQ(ReadFileBytes(dir + "/old.wmf"), old);
  EXPECT_EQ(working.Calls, 0);
}

#if defined(__unix__)
// A full disk, imitated by a file size limit: the write fails half-way and the old file survives.
TEST(ExportFiles, FullDiskKeepsTheOldFile) {
  const std::string dir = testing::ScratchDirectory();
  const std::string path = dir + "/symbol.bmp";
  const std::vector<uint8_t> old(300, 7);
  testing::WriteFileBytes(path, old);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Status bmp = SaveAsBmp(path, 100, 100, kBlack, kWhite, kScreen, SymbolDraw{});
  const Status wmf = SaveAsWmf(path, 100, 100, kScreen, SymbolDraw{});
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(bmp, kWriteFault);
  EXPECT_EQ(wmf, kWriteFault);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}
#endif

TEST(WmfExport, FileIsThePlaceableHeaderThenTheMetafile) {
  const std::string path = testing::ScratchDirectory() + "/symbol.wmf";
  const SymbolDraw draw{};
  ASSERT_EQ(SaveAsWmf(path, 100, 100, kScreen, draw), kOk);
  const std::vector<uint8_t> file = ReadFileBytes(path);
  const auto header = MakePlaceableHeader(100, 100, 96);
  ASSERT_GT(file.size(), 22u + 18u);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  EXPECT_EQ(U32(file, 22 + 6) * 2, file.size() - 22);  // the metafile's own size, in words
  EXPECT_EQ(U16(file, 22 + 18 + 4), wmf::kSetWindowExt);

  EXPECT_EQ(SaveAsWmf(path, 100, 100, kScreen, SymbolDraw{100, 100, kBlack, kWhite, false}), kNothingDone);
  // Only the window settings and the end record follow the header.
  EXPECT_EQ(ReadFileBytes(path).size(), 22u + 18u + 10u + 10u + 6u);
}

TEST(Clipboard, ReplacesTheContentByOneEnhancedMetafile) {
  LocalClipboard clipboard;
  ASSERT_TRUE(clipboard.Open());
  clipboard.SetData(1, {'t', 'e', 'x', 't'});
  clipboard.Close();
  ASSERT_EQ(CopyToClipboard(clipboard, 100, 100, kScreen, SymbolDraw{}), kOk);
  EXPECT_FALSE(clipboard.IsOpen());
  EXPECT_EQ(clipboard.FormatCount(), 1u);
  const std::vector<uint8_t>* emf = clipboard.Data(kClipboardEnhancedMetafile);
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(U32(*emf, 0), 1u);
  EXPECT_EQ(U32(*emf, 40), 0x464D4520u);

  EXPECT_EQ(CopyToClipboard(clipboard, 100, 100, kScreen, SymbolDraw{100, 100, kBlack, kWhite, false}), kNothingDone);
  ASSERT_NE(clipboard.Data(kClipboardEnhancedMetafile), nullptr);
  EXPECT_EQ(U32(*clipboard.Data(kClipboardEnhancedMetafile), 52), 4u);  // header, extent, origin, end
}

TEST(Clipboard, ThatCannotBeOpenedIsLeftAlone) {
  LocalClipboard clipboard;
  ASSERT_TRUE(clipboard.Open());
  clipboard.SetData(1, {'x'});
  clipboard.Close();
  clipboard.SetOpenFails(true);
  EXPECT_EQ(CopyToClipboard(clipboard, 100, 100, kScreen, SymbolDraw{}), kNothingDone);
  EXPECT_EQ(clipboard.FormatCount(), 1u);
  EXPECT_EQ(clipboard.Data(kClipboardEnhancedMetafile), nullptr);
}

TEST(ImageData, PictureHoldsThePlaceableMetafileAndRendersTheSymbol) {
  for (int16_t orientation : std::initializer_list<int16_t>{0, 1, 2, 3}) {
    const SymbolDraw draw{100, 80, 0x3010F0, 0xF0E0D0, true, orientation, kBorderDashed};
    std::unique_ptr<Picture> picture;
    ASSERT_EQ(MakeImageData(100, 80, kScreen, draw, picture), kOk);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 100);
    EXPECT_EQ(picture->Height(), 80);
    EXPECT_EQ(picture->UnitsPerInch(), 96);
    bool drew = false;
    EXPECT_EQ(picture->Bytes(), RecordPlaceableMetafile(100, 80, kScreen, draw, drew));
    RasterSurface played(100, 80);
    ASSERT_TRUE(picture->Render(played, DrawingBox{0, 0, 100, 80}));
    EXPECT_EQ(played.Pixels(), draw.Raster().Pixels()) << "orientation " << orientation;
  }
}

TEST(ImageData, FailuresGiveANullPicture) {
  std::unique_ptr<Picture> picture;
  EXPECT_EQ(MakeImageData(100, 100, kScreen, SymbolDraw{100, 100, kBlack, kWhite, false}, picture), kNothingDone);
  EXPECT_NE(picture, nullptr);
  for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -1}, std::pair{40000, 100}}) {
    EXPECT_EQ(MakeImageData(w, h, kScreen, SymbolDraw{w, h}, picture), kFailed) << w << " x " << h;
    EXPECT_EQ(picture, nullptr);
  }
  EXPECT_EQ(Picture::Load(std::vector<uint8_t>(30, 0)), nullptr);
}

TEST(PngExport, LibpngReadsBackTheRaster) {
  const std::string path = testing::ScratchDirectory() + "/symbol.png";
  const RasterSurface raster = SymbolDraw{120, 90, 0x204080, 0xF0F0E0, true, 2, kBorderSolid}.Raster();
  ASSERT_EQ(WritePng(path, raster), kOk);
  const auto image = testing::ReadPng(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width, 120);
  EXPECT_EQ(image->Height, 90);
  EXPECT_EQ(image->Pixels, raster.Pixels());
  EXPECT_EQ(WritePng(path, RasterSurface(0, 0)), kFailed);
}

// The chunks of a PNG file by type: the data of the first chunk of each type.
std::map<std::string, std::vector<uint8_t>> PngChunks(const std::vector<uint8_t>& file) {
  std::map<std::string, std::vector<uint8_t>> chunks;
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
    const std::string type(file.begin() + static_cast<ptrdiff_t>(at + 4), file.begin() + static_cast<ptrdiff_t>(at + 8));
    const auto data = file.begin() + static_cast<ptrdiff_t>(at + 8);
    chunks.try_emplace(type, data, data + static_cast<ptrdiff_t>(length));
    at += 12 + length;
  }
  return chunks;
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Each image is stored at the smallest depth its colours fit, and reads back pixel for pixel: a
// stripe per colour, a few pixels wide so that a stripe starts inside a packed byte.
TEST(PngExport, ColoursChooseTheDepthAndReadBackExactly) {
  struct Case {
    const char* What;
    std::vector<uint32_t> Colours;  // drawn on white
    int ColourType, BitDepth;       // IHDR: 0 grey, 2 RGB, 3 palette
    size_t PaletteEntries;
  };
  auto many = [](uint32_t count) {
    std::vector<uint32_t> colours;
    for (uint32_t k = 1; k <= count; ++k) colours.push_back(k * 0x010305);
    return colours;
  };
  const Case kCases[] = {
      {"black on white", {0x000000}, 0, 1, 0},
      {"white only", {}, 0, 1, 0},
      {"black only, a top byte ignored", {0xFF000000}, 0, 1, 0},
      {"red on white", {0x0000FF}, 3, 1, 2},
      {"grey on white (not exact in 1-bit grey)", {0x808080}, 3, 1, 2},
      {"three colours", {0x000000, 0x0000FF}, 3, 2, 3},
      {"five colours", many(4), 3, 4, 5},
      {"seventeen colours", many(16), 3, 8, 17},
      {"256 colours", many(255), 3, 8, 256},
      {"257 colours", many(256), 2, 8, 0},
  };
  for (const Case& c : kCases) {
    const int32_t width = std::max<int32_t>(3 * static_cast<int32_t>(c.Colours.size()) + 5, 11), height = 7;
    RasterSurface raster(width, height, 300, 150);
    for (size_t k = 0; k < c.Colours.size(); ++k) {
      const auto left = static_cast<int32_t>(3 * k + 1);
      raster.FillRectangle(left, 1, left + 3, height - 1 - static_cast<int32_t>(k % 2), c.Colours[k]);
    }
    const std::string path = testing::ScratchDirectory() + "/depth.png";
    ASSERT_EQ(WritePng(path, raster), kOk) << c.What;
    const std::vector<uint8_t> file = ReadFileBytes(path);
    const auto chunks = PngChunks(file);
    ASSERT_TRUE(chunks.contains("IHDR") && chunks.contains("pHYs")) << c.What;
    EXPECT_EQ(chunks.at("IHDR")[8], c.BitDepth) << c.What;
    EXPECT_EQ(chunks.at("IHDR")[9], c.ColourType) << c.What;
    EXPECT_EQ(chunks.contains("PLTE") ? chunks.at("PLTE").size() / 3 : 0, c.PaletteEntries) << c.What;
    // 300 and 150 dpi in pixels per metre, unit 1 (the metre).
    EXPECT_EQ(BigEndian32(chunks.at("pHYs"), 0), 11811u) << c.What;
    EXPECT_EQ(BigEndian32(chunks.at("pHYs"), 4), 5906u) << c.What;
    EXPECT_EQ(chunks.at("pHYs")[8], 1) << c.What;
    const auto image = testing::ReadPng(path);
    ASSERT_TRUE(image.has_value()) << c.What;
    std::vector<uint32_t> drawn = raster.Pixels();
    for (uint32_t& pixel : drawn) pixel &= 0xFFFFFF;
    EXPECT_EQ(image->Pixels, drawn) << c.What;
  }
}

// Every primitive, partly off the surface, in colours on and off the tables: rectangles that start
// and end inside a byte, lines along and across the axes, ellipses, a hexagon, single pixels.
// In black and white every colour but white is drawn black.
void DrawEveryPrimitive(DrawSurface& s, int32_t width, int32_t height, bool blackAndWhite = false) {
  auto c = [blackAndWhite](uint32_t colour) { return blackAndWhite && colour != kWhite ? kBlack : colour; };
  s.FillRectangle(-3, -2, width / 2 + 1, 5, c(0x0000FF));
  s.FillRectangle(1, 3, width - 1, height - 2, c(0x20E0E0));
  s.FillRectangle(width - 3, height / 2, width + 9, height + 4, kBlack);
  for (int32_t x = 0; x < width; x += 3) s.FillRectangle(x, 7, x + 1 + x % 5, 9 + x % 4, x % 2 ? kBlack : c(0x808000));
  s.MoveTo(-5, 1);
  s.LineTo(width + 5, height - 1);
  s.SetPenColour(c(0xC0C0C0));
  s.MoveTo(width - 1, 0);
  s.LineTo(width - 1, height);
  s.FillEllipse(2, 2, width - 2, height / 2, c(0x123456), kBlack);
  s.FillEllipse(width / 2, height / 2, width + 6, height + 6, kWhite, c(0x0000FF));
  const std::array<Point, 6> hexagon{{{width / 3, 4}, {width / 2, 9}, {width / 2, 20}, {width / 3, 25}, {2, 20}, {2, 9}}};
  s.FillPolygon(hexagon, kBlack, c(0x00FF00));
  s.SetPixel(0, 0, c(0xFF0000));
  s.SetPixel(width - 1, height - 1, kBlack);
  s.SetPixel(width, 0, kBlack);
  // Modules of 3 pixels hanging over the left edge, turned a quarter over the right one, and of 5
  // pixels turned half over the right edge in a colour off the tables.
  const testing::OwnedPattern finder = testing::FinderPattern(9, 11);
  s.FillModules(finder.View(), ModuleLattice{-4, 2, 0, 3, 3, 0, 3, 3}, kBlack);
  s.FillModules(finder.View(), ModuleLattice{width - 10, height - 3, 3, 0, 0, -3, 3, 3}, c(0x0000FF));
  s.FillModules(finder.View(), ModuleLattice{width + 2, 4, 0, 5, -5, 0, 5, 5}, c(0x808000));
  // Bars: runs of modules 2 pixels wide in rows 4 high, and turned, 3 wide and 2 high.
  s.FillModuleRuns(finder.View(), ModuleLattice{3, height - 20, 0, 4, 2, 0, 2, 4}, c(0x00FF00));
  s.FillModuleRuns(finder.View(), ModuleLattice{width - 5, 1, -3, 0, 0, 2, 3, 2}, kBlack);
}

// The exports draw straight into their files' rows: the bytes must be those of the same drawing on
// a 32-bit raster, encoded, at every width a row can end at and in both BMP depths.
TEST(PackedExports, FilesEqualTheEncodedRasterOfTheSameDrawing) {
  for (int32_t width : {1, 2, 3, 7, 8, 9, 15, 17, 31, 32, 33, 64, 101}) {
    const int32_t height = 30 + width % 7;
    RasterSurface raster(width, height);
    DrawEveryPrimitive(raster, width, height);
    for (int bitsPerPixel : {1, 4}) {
      BmpSurface bmp(width, height, bitsPerPixel, 96, 96);
      DrawEveryPrimitive(bmp, width, height);
      EXPECT_EQ(bmp.File(), ReferenceBmpFile(raster, bitsPerPixel)) << bitsPerPixel << " bpp, width " << width;
    }
    PngSurface png(width, height, 96, 96);
    DrawEveryPrimitive(png, width, height);
    EXPECT_EQ(EncodePng(png), EncodePng(raster)) << "png, width " << width;
    // In black and white the PNG is made from the 1-bit BMP rows.
    RasterSurface blackAndWhite(width, height);
    DrawEveryPrimitive(blackAndWhite, width, height, true);
    BmpSurface bmp(width, height, 1, 96, 96);
    DrawEveryPrimitive(bmp, width, height, true);
    EXPECT_EQ(EncodePng(bmp), EncodePng(blackAndWhite)) << "black and white png, width " << width;
  }
}

// Small polygons go into packed rows a 64-bit word a row: moved to every bit position of a byte,
// over either edge and into a row's last bytes, in both depths, they must light the pixels the
// 32-bit raster's rows do, and so must a shape too wide for a word.
TEST(PackedExports, MovedPolygonsLightTheRastersPixels) {
  constexpr int32_t kWidth = 83, kHeight = 26;
  const std::vector<std::vector<Point>> shapes = {
      {{3, 0}, {7, 2}, {7, 6}, {3, 9}, {0, 6}, {0, 2}},  // a hexagon
      {{0, 0}, {13, 5}, {2, 7}, {11, 17}},               // self-crossing
      {{0, 0}, {56, 3}, {63, 9}, {1, 12}},               // 64 pixels wide
      {{0, 0}, {70, 2}, {30, 11}},                       // wider than a word
  };
  for (int bitsPerPixel : {1, 4})
    for (const std::vector<Point>& shape : shapes)
      for (int32_t dx = -20; dx < kWidth + 2; ++dx) {
        const int32_t dy = dx % 11 - 5;
        const uint32_t fill = dx % 2 != 0 ? kBlack : kWhite, outline = dx % 2 != 0 ? kWhite : 0x0000FF;
        RasterSurface raster(kWidth, kHeight);
        BmpSurface bmp(kWidth, kHeight, bitsPerPixel, 96, 96);
        raster.FillRectangle(0, 0, kWidth, kHeight, 0x808080);
        bmp.FillRectangle(0, 0, kWidth, kHeight, 0x808080);
        for (const Point offset : {Point{5, 6}, Point{dx, dy}}) {
          std::vector<Point> points;
          for (const Point& p : shape) points.push_back(Point{p.X + offset.X, p.Y + offset.Y});
          raster.FillPolygon(points, fill, outline);
          bmp.FillPolygon(points, fill, outline);
        }
        EXPECT_EQ(bmp.File(), ReferenceBmpFile(raster, bitsPerPixel))
            << bitsPerPixel << " bpp, shape of " << shape.size() << " corners moved by " << dx << "," << dy;
      }
}

// One path per colour, its rectangles on whole pixels, covering exactly the pixels a raster of
// the same drawing sets: runs merge without gaps or overlaps into other colours.
TEST(SvgExport, OnePathPerColourCoversTheRastersPixels) {
  const SymbolDraw draw{100, 100, kBlack, kWhite, true, 0, kBorderSolid};
  const std::string path = testing::ScratchDirectory() + "/symbol.svg";
  ASSERT_EQ(WriteSvg(path, 100, 100, kScreen, draw), kOk);
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  const std::string svg(bytes.begin(), bytes.end());
  EXPECT_NE(svg.find("width=\"100\" height=\"100\""), std::string::npos);
  EXPECT_NE(svg.find("<path fill=\"#FFFFFF\" d=\"M0 0h100v100h-100z\"/>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<rect"), std::string::npos);
  std::vector<uint32_t> painted(100 * 100, 0x123456);
  size_t paths = 0;
  for (size_t at = svg.find("<path fill=\"#"); at != std::string::npos; at = svg.find("<path fill=\"#", at + 1)) {
    ++paths;
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(svg.substr(at + 13, 6), nullptr, 16));
    const uint32_t colour = (rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    const char* p = svg.c_str() + svg.find("d=\"", at) + 3;
    long x = 0, y = 0, w = 0, h = 0, back = 0;
    int step = 0;
    for (; std::sscanf(p, "M%ld %ldh%ldv%ldh%ldz%n", &x, &y, &w, &h, &back, &step) == 5; p += step) {
      ASSERT_EQ(back, -w);
      for (long row = y; row < y + h; ++row)
        for (long column = x; column < x + w; ++column) painted[static_cast<size_t>(row * 100 + column)] = colour;
    }
  }
  EXPECT_EQ(paths, 2u);
  EXPECT_EQ(painted, draw.Raster().Pixels());
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace tarn
