// The shell over the real Data Matrix control: late-bound queries and drawing run the encoder,
// and persisted properties drive it after a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "activex/control_shell.h"
#include "activex/persistence.h"
#include "activex/property_browsing.h"
#include "render/raster_surface.h"
#include "tessera/tessera_control.h"

namespace tarn::activex {
namespace {

// DISPID 19 fills two by-reference longs with the symbol's rows and columns; a control left in its
// initial state encodes to 10 x 10.
TEST(TesseraShellTest, LateBoundQueriesRunTheEncoder) {
  Tessera tessera;
  ControlShell shell(tessera);
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<Variant> rc{Variant::I4Ref(&rows), Variant::I4Ref(&columns)};
  ASSERT_EQ(shell.Invoke(19, kInvokeMethod, rc, nullptr), kOk);
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(columns, 10);

  int16_t buffer[100] = {};
  int32_t size = 0;
  int16_t patternRows = 0;
  int16_t patternColumns = 0;
  // The result starts at 5, so the checks below show that the call wrote it.
  int16_t result = 5;
  std::vector<Variant> pattern{Variant::I2Ref(buffer), Variant::I4Ref(&size), Variant::I2Ref(&patternRows),
                               Variant::I2Ref(&patternColumns), Variant::BoolRef(&result)};
  // With size 0 the buffer is too small. The control writes back the size it needs, 10 rows times
  // 10 columns = 100, and reports false.
  ASSERT_EQ(shell.Invoke(21, kInvokeMethod, pattern, nullptr), kOk);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(result, kFalse);
  EXPECT_EQ(buffer[0], 0);  // a buffer too small is not touched
  // The same argument vector is reused, so size now holds 100, which is enough, and the pattern is
  // written this time.
  ASSERT_EQ(shell.Invoke(21, kInvokeMethod, pattern, nullptr), kOk);
  EXPECT_EQ(result, kTrue);
  EXPECT_EQ(buffer[0], 49);  // the finder pattern's corner is dark
  // Every one of the 100 cells must hold one of the two module values.
  for (int16_t element : buffer) EXPECT_TRUE(element == 48 || element == 49);
}

TEST(TesseraShellTest, RendersIntoARegisteredDeviceAndSavesFiles) {
  Tessera tessera;
  DeviceTable devices;
  RasterSurface surface(100, 100);
  const int32_t handle = devices.Add(surface);
  ControlShell shell(tessera, &devices);
  // A 100 x 100 box matches the surface, so the symbol lands on the pixels counted below.
  ASSERT_EQ(tessera.SetSize(100, 100), kOk);
  // DISPID 13 draws into the surface registered under the handle, at offset 0, 0.
  std::vector<Variant> render{Variant::I4(handle), Variant::I2(0), Variant::I2(0)};
  ASSERT_EQ(shell.Invoke(13, kInvokeMethod, render, nullptr), kOk);
  EXPECT_NE(std::count(surface.Pixels().begin(), surface.Pixels().end(), RasterSurface::kBlack), 0);

  const auto file = std::filesystem::temp_directory_path() / "tarn_activex_tessera.bmp";
  // Removing any earlier file first makes sure the bytes read below come from this save.
  std::filesystem::remove(file);
  std::vector<Variant> save{Variant::Text(file.u16string())};
  // DISPID 8 saves a bitmap, and a bitmap file starts with the two bytes BM.
  ASSERT_EQ(shell.Invoke(8, kInvokeMethod, save, nullptr), kOk);
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  std::filesystem::remove(file);
}

TEST(TesseraShellTest, LoadedPropertiesDriveTheEncoder) {
  Tessera original;
  ControlShell originalShell(original);
  original.PutPreferredFormat(5);  // 18 x 18
  original.PutData(u"persisted");
  MemoryPropertyBag bag;
  // The bag is saved, turned into text and parsed back, so the load reads what the text form holds
  // rather than the saved object itself.
  ASSERT_EQ(SaveToPropertyBag(originalShell, bag, true), kOk);
  std::string error;
  auto parsed = ParsePropertyBagText(PropertyBagText(bag), &error);
  ASSERT_TRUE(parsed.has_value()) << error;

  Tessera loaded;
  ControlShell loadedShell(loaded);
  ASSERT_EQ(LoadFromPropertyBag(loadedShell, *parsed), kOk);
  int32_t rows = 0;
  int32_t columns = 0;
  ASSERT_EQ(loaded.GetActualRC(&rows, &columns), kOk);
  // The loaded preferred format reaches the encoder: the actual size is 18 x 18 instead of the
  // initial 10 x 10.
  EXPECT_EQ(rows, 18);
  EXPECT_EQ(columns, 18);
  std::u16string text;
  // DISPID 15 is the preferred format list, and its display string names the entry for the loaded
  // value.
  ASSERT_EQ(GetDisplayString(loadedShell, 15, &text), kOk);
  EXPECT_EQ(text, u"18*18");

  MemoryStream stream;
  // A second round trip through a binary stream starts from the bag-loaded control, so it also
  // checks that loaded values save again.
  ASSERT_EQ(SaveToStream(loadedShell, stream, true), kOk);
  Tessera fromStream;
  ControlShell streamShell(fromStream);
  // Rewind moves the read position back to the start before the load.
  stream.Rewind();
  ASSERT_EQ(LoadFromStream(streamShell, stream), kOk);
  std::u16string data;
  fromStream.GetData(&data);
  EXPECT_EQ(data, u"persisted");
  ASSERT_EQ(fromStream.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 18);
}

}  // namespace
}  // namespace tarn::activex
