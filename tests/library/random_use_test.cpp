// Random use of every control: property writes in and out of range, messages of every kind of
// text, every query, drawing and export, and damaged persisted state. Nothing may crash, read or
// write out of bounds (the sanitizer build runs this), or fail to answer; the queries agree with
// each other, and whatever state the use left behind saves, loads and saves again unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "automation/control_shell.h"
#include "automation/persistence.h"
#include "automation/property_bag.h"
#include "core/device.h"
#include "library/symbol.h"
#include "library/symbologies.h"
#include "render/image_export.h"
#include "render/raster_surface.h"
#include "render/symbol_control.h"
#include "tests/support/persistence_round_trip.h"

namespace tarn {
namespace {

class RandomUse {
 public:
  explicit RandomUse(uint32_t seed) : random_(seed) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  int16_t Short() {
    switch (Pick(0, 3)) {
      case 0: return static_cast<int16_t>(Pick(-32768, 32767));
      case 1: return static_cast<int16_t>(Pick(-2, 45));
      default: return static_cast<int16_t>(Pick(0, 10));
    }
  }

  float Float() {
    switch (Pick(0, 3)) {
      case 0: return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random_);
      case 1: return 0.0f;
      default: return std::uniform_real_distribution<float>(-1.0f, 5.0f)(random_);
    }
  }

  // Any UTF-16 units, digits, or a mix rich in tilde escapes and function characters.
  std::u16string Text(int longest) {
    static const std::u16string kMix =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef ~~~~d1234567\x1d\r\n\u00e9\u20ac\u00ff[)>\x1e\x04";
    std::u16string text;
    const int length = Pick(0, 1) ? Pick(0, 40) : Pick(0, longest);
    const int style = Pick(0, 2);
    for (int i = 0; i < length; ++i) {
      if (style == 0) text += static_cast<char16_t>(Pick(1, 0xFFFF));
      else if (style == 1) text += static_cast<char16_t>(u'0' + Pick(0, 9));
      else text += kMix[static_cast<size_t>(Pick(0, static_cast<int>(kMix.size()) - 1))];
    }
    return text;
  }

  // Every write is taken (kOk) or, for a text longer than the control keeps, left alone (kNothingDone).
  void WriteSomeProperties(Control& control) {
    for (int writes = Pick(0, 10); writes > 0; --writes) {
      Status status = kOk;
      switch (Pick(0, 19)) {
        case 0: status = control.PutOrientation(Short()); break;
        case 1: status = control.PutBorderStyle(Short()); break;
        case 2: status = control.PutModuleSize(Float()); break;
        case 3: status = control.PutNarrowBarWidth(Float()); break;
        case 4: status = control.PutHandleTilde(Pick(0, 1) ? kTrue : 0); break;
        case 5: status = control.PutTruncateSymbol(Pick(0, 1) ? kTrue : 0); break;
        case 6: status = control.PutMode(Short()); break;
        case 7: status = control.PutPreferredFormat(Pick(0, 1) ? Short() : static_cast<int16_t>(Pick(0, 30))); break;
        case 8: status = control.PutVersion(Short()); break;
        case 9: status = control.PutLevel(Short()); break;
        case 10: status = control.PutMask(Short()); break;
        case 11: status = control.PutErrorCorrectionLevel(Short()); break;
        case 12: status = control.PutColumns(Short()); break;
        case 13: status = control.PutRows(Short()); break;
        case 14: status = control.PutY2XRatio(Float()); break;
        case 15: status = control.PutRatio(Float()); break;
        case 16: status = control.PutZipCode(std::u16string_view(Text(25))); break;
        case 17: status = control.PutCountryCode(std::u16string_view(Text(5))); break;
        case 18: status = control.SetStructuredAppend(Pick(0, 1) ? kTrue : 0, Short(), Short()); break;
        default: status = control.SetSize(Pick(-10, 600), Pick(-10, 600)); break;
      }
      EXPECT_TRUE(status == kOk || status == kNothingDone) << status;
    }
  }

 private:
  std::mt19937 random_;
};

// GetActualRC and GetPatternData describe the same symbol, or both no symbol: rows and columns of
// modules for the square-module controls; for PDF417 the symbol rows and, across, the data
// codeword columns against the modules of a row (start, row indicators, codewords and stop of 17
// modules each, the stop one more; a truncated row ends after its left indicator and codewords
// with one bar and one space). GetPatternData leaves out a Data Matrix structured append header
// while GetActualRC counts it, so the comparison runs with structured append off.
void ExpectRowsAndColumnsAgree(Control& control) {
  if (control.Kind() == ControlKind::Hexmark) return;  // it has neither query
  if (control.Kind() == ControlKind::DataMatrix) {
    EXPECT_EQ(control.SetStructuredAppend(kFalse, 0, 0), kOk);
  }
  int32_t rows = 0, columns = 0;
  const Status rc = control.GetActualRC(&rows, &columns);
  int32_t size = 0;
  int16_t patternRows = -1, patternColumns = -1;
  InterfaceBool result = 0;
  // Both queries answer a missing symbol with the control's one no-symbol status.
  EXPECT_EQ(control.GetPatternData(nullptr, &size, &patternRows, &patternColumns, &result), rc);
  if (rc != kOk || rows < 0) {
    EXPECT_EQ(patternRows, 0) << "GetActualRC " << rc << ": " << rows << " x " << columns;
    EXPECT_EQ(patternColumns, 0);
    return;
  }
  EXPECT_EQ(patternRows, rows);
  if (control.Kind() == ControlKind::Pdf417) {
    InterfaceBool truncated = 0;
    EXPECT_EQ(control.GetTruncateSymbol(&truncated), kOk);
    EXPECT_EQ(patternColumns, 17 * columns + (truncated == kTrue ? 36 : 69)) << columns << " columns";
  } else {
    EXPECT_EQ(patternColumns, columns);
  }
}

// The state saved to a stream and to a property bag loads into a fresh control of the same kind,
// which saves exactly the same stream and bag again.
void ExpectSaveLoadSaveIsStable(std::string_view symbology, automation::ControlShell& shell) {
  testing::RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(
      testing::SaveAndLoadBack(shell, [symbology] { return library::CreateControl(symbology); }, trip));

  ASSERT_EQ(trip.FromStream.Load, kOk);
  EXPECT_EQ(testing::SavedStream(*trip.FromStream.Shell).Bytes(), trip.Stream.Bytes()) << "stream";

  ASSERT_EQ(trip.FromBag.Load, kOk);
  automation::MemoryPropertyBag bagAgain;
  ASSERT_EQ(automation::SaveToPropertyBag(*trip.FromBag.Shell, bagAgain, false), kOk);
  EXPECT_EQ(automation::PropertyBagText(bagAgain), automation::PropertyBagText(trip.Bag)) << "bag";
  EXPECT_TRUE(bagAgain.Entries() == trip.Bag.Entries()) << "bag";
}

// A member's answer to a random request: done, nothing done (no symbol, a text too long), or a
// member the control does not implement.
bool Answers(Status status) { return status == kOk || status == kNothingDone || status == kNotImplemented; }

TEST(RandomUse, EveryEntryPointOfEveryControlAnswers) {
  RandomUse use(2026);
  std::vector<uint16_t> pattern(40000);
  const auto names = library::SymbologyNames();
  for (int round = 0; round < 1000; ++round) {
    const FixedDevice screen(use.Pick(0, 3) == 0 ? use.Pick(0, 1200) : 96, 96);
    const std::string_view name = names[static_cast<size_t>(use.Pick(0, static_cast<int>(names.size()) - 1))];
    SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
    auto control = library::CreateControl(name);
    SymbolControl& symbol = *control;
    symbol.SetScreen(&screen);
    LocalClipboard clipboard;
    symbol.SetClipboard(&clipboard);
    use.WriteSomeProperties(*control);
    const std::u16string message = use.Text(use.Pick(0, 1) ? 3000 : 8000);
    if (use.Pick(0, 1)) {
      EXPECT_TRUE(Answers(control->PutData(std::u16string_view(message))));
    } else {
      EXPECT_TRUE(Answers(control->PutFieldVal(std::u16string_view(message))));
    }

    int32_t a = 0, b = 0;
    EXPECT_TRUE(Answers(control->GetActualRC(&a, &b)));
    EXPECT_TRUE(Answers(control->GetActualSize(kTrue, nullptr, &a, &b)));
    EXPECT_TRUE(Answers(control->GetActualSize(0, &screen, &a, &b)));
    int32_t size = static_cast<int32_t>(pattern.size());
    int16_t rows = 0, columns = 0;
    InterfaceBool result = 0;
    EXPECT_TRUE(Answers(control->GetPatternData(pattern.data(), &size, &rows, &columns, &result)));
    RasterSurface target(use.Pick(0, 300), use.Pick(0, 300));
    EXPECT_TRUE(Answers(symbol.Render(target, static_cast<int16_t>(use.Pick(-300, 300)), static_cast<int16_t>(use.Pick(-300, 300)))));
    EXPECT_TRUE(Answers(symbol.Paint(target, use.Pick(-50, 50), use.Pick(-50, 50), use.Pick(-50, 400), use.Pick(-50, 400))));
    if (use.Pick(0, 7) == 0) {
      std::shared_ptr<Picture> picture;
      // A box with a side of 0 or less has no picture.
      const Status imaged = symbol.GetImageData(&picture);
      EXPECT_TRUE(Answers(imaged) || (imaged == kFailed && picture == nullptr)) << imaged;
      EXPECT_TRUE(Answers(symbol.CopyToClipboard()));
    }
    static_cast<void>(library::Encode(*control, EntryPoint::Paint));
    ExpectRowsAndColumnsAgree(*control);

    // The stream of this state, damaged: bytes changed, or cut short, or noise.
    automation::ControlShell shell(symbol);
    ExpectSaveLoadSaveIsStable(name, shell);
    automation::MemoryStream saved;
    ASSERT_EQ(automation::SaveToStream(shell, saved, false), kOk);
    std::vector<uint8_t> bytes = saved.Bytes();
    if (use.Pick(0, 1)) {
      for (int changes = use.Pick(1, 6); changes > 0; --changes)
        bytes[static_cast<size_t>(use.Pick(0, static_cast<int>(bytes.size()) - 1))] = static_cast<uint8_t>(use.Pick(0, 255));
    } else {
      bytes.resize(static_cast<size_t>(use.Pick(0, 120)));
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(use.Pick(0, 255));
    }
    bytes.resize(static_cast<size_t>(use.Pick(0, static_cast<int>(bytes.size()))));
    automation::MemoryStream damaged(bytes);
    // A damaged stream loads or fails; it never reads past its bytes.
    const Status loaded = automation::LoadFromStream(shell, damaged);
    EXPECT_TRUE(loaded == kOk || loaded == kFailed) << loaded;
    EXPECT_TRUE(Answers(control->GetActualSize(kTrue, nullptr, &a, &b)));
    static_cast<void>(library::Encode(*control, EntryPoint::Paint));
  }
}

}  // namespace
}  // namespace tarn
