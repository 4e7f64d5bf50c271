// One symbology (TARN_FUZZ_SYMBOLOGY): message bytes (plain or as GS1 element data) and an ECI
// designator, every property put through the interface with any value (out of range included),
// every query, a paint and an export to memory, with short messages, small boxes and small modules
// so that each input draws quickly (the encoders alone have harnesses of their own,
// fuzz_encoder.cpp; large drawings are the drawing budget's tests).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "fuzz/fuzz_support.h"
#include "library/image_files.h"
#include "library/message_intake.h"
#include "render/drawing_budget.h"
#include "render/raster_surface.h"

namespace tarn::fuzz {
namespace {

using automation::ArgType;
using automation::Variant;

// Any value of the member's argument type, drawn from the input: extremes and non-numbers included.
Variant AnyValue(FuzzedDataProvider& input, ArgType type) {
  switch (type) {
    case ArgType::Text: {
      const std::string bytes = input.ConsumeRandomLengthString(2048);
      return Variant::Text(std::u16string(bytes.begin(), bytes.end()));
    }
    case ArgType::Colour: return Variant::UI4(input.ConsumeIntegral<uint32_t>());
    case ArgType::Short: return Variant::I2(input.ConsumeIntegral<int16_t>());
    case ArgType::Bool: return Variant::BoolBits(input.ConsumeIntegral<int16_t>());
    case ArgType::Float: return Variant::R8(input.ConsumeFloatingPoint<double>());
    default: return Variant::I4(input.ConsumeIntegral<int32_t>());
  }
}

void PutProperties(FuzzedDataProvider& input, SymbolControl& control) {
  automation::ControlShell shell(control);
  const auto members = automation::MembersOf(control.Kind());
  for (int writes = input.ConsumeIntegralInRange(0, 8); writes > 0 && input.remaining_bytes() > 0; --writes) {
    const automation::MemberRow& row = members[input.ConsumeIntegralInRange<size_t>(0, members.size() - 1)];
    if (row.Kind != automation::MemberKind::Put) continue;
    std::array<Variant, 1> argument{AnyValue(input, row.Signature().Value)};
    static_cast<void>(shell.Invoke(row.Dispid, automation::kInvokePropertyPut, argument, nullptr));
  }
}

// Module sizes and ratios above these draw large pictures; smaller ones, zero, negative and NaN
// stay as the fuzzer put them.
constexpr float kLargestModuleCm = 0.1f;  // 4 pixels at 96 dpi
constexpr float kLargestY2XRatio = 8.0f;
constexpr float kLargestBarHeightCm = 2.0f;

// Large symbols are the encoder harnesses' part: a size, version, level or row count in range
// but above these draws as the largest of them (values out of range stay, for their rules).
constexpr int16_t kLargestDmSizeIndex = 13;  // 48 x 48; the rectangles (24-29) are small
constexpr int16_t kLargestQrVersion = 10;
constexpr int16_t kLargestPdf417Level = 5;
constexpr int16_t kLargestPdf417Rows = 30;

void CapDrawingSizes(SymbolControl& control) {
  ControlState& state = control.MutableState();
  auto cap = [](auto& value, auto largest, auto inRangeUpTo) {
    if (value > largest && value <= inRangeUpTo) value = largest;
  };
  constexpr float kAny = std::numeric_limits<float>::infinity();
  cap(state.ModuleSize, kLargestModuleCm, kAny);
  cap(state.NarrowBarWidth, kLargestModuleCm, kAny);
  cap(state.Y2XRatio, kLargestY2XRatio, kAny);
  cap(state.BarHeight, kLargestBarHeightCm, kAny);
  cap(state.DmSizeIndex, kLargestDmSizeIndex, int16_t{23});
  cap(state.Version, kLargestQrVersion, int16_t{40});
  // An automatic mask tries all eight, at every query and drawing: a fixed one draws the same way.
  if (state.Mask < 1) state.Mask = 1;
  cap(state.ErrorCorrectionLevel, kLargestPdf417Level, int16_t{8});
  cap(state.Rows, kLargestPdf417Rows, int16_t{90});
}

void Query(SymbolControl& control) {
  int32_t a = 0, b = 0;
  static_cast<void>(control.GetActualRC(&a, &b));
  const FixedDevice printer(600, 300);
  static_cast<void>(control.GetActualSize(kTrue, nullptr, &a, &b));
  static_cast<void>(control.GetActualSize(kFalse, &printer, &a, &b));
  std::vector<uint16_t> pattern(200 * 200);
  int32_t size = static_cast<int32_t>(pattern.size());
  int16_t rows = 0, columns = 0;
  InterfaceBool result = 0;
  static_cast<void>(control.GetPatternData(pattern.data(), &size, &rows, &columns, &result));
  static_cast<void>(library::Encode(control, EntryPoint::Paint));
}

void Draw(FuzzedDataProvider& input, SymbolControl& control) {
  RasterSurface target(160, 120);
  // A paint rectangle around the target, some of it outside, some empty or reversed.
  auto coordinate = [&input] { return input.ConsumeIntegralInRange<int16_t>(-64, 320); };
  const int16_t left = coordinate(), top = coordinate(), right = coordinate(), bottom = coordinate();
  static_cast<void>(control.Paint(target, left, top, right, bottom));
  const library::ImageFormat format =
      library::kImageFormats[input.ConsumeIntegralInRange<size_t>(0, std::size(library::kImageFormats) - 1)].Format;
  const bool bitmap = library::IsBitmap(format);
  library::BoxSize box;
  // Mostly sides of up to 256 pixels, empty and negative ones included; sometimes any size, which
  // a metafile draws as quickly and a raster beyond the drawing budget refuses before drawing.
  const bool anySize = input.ConsumeIntegralInRange(0, 7) == 0;
  auto side = [&input, anySize] {
    return anySize ? input.ConsumeIntegral<int32_t>() : input.ConsumeIntegralInRange<int32_t>(-16, 256);
  };
  if (input.ConsumeBool()) box.emplace(side(), side());
  if (!box) {
    library::FitBoxToSymbol(control, bitmap);
    box.emplace(control.State().Box.Width, control.State().Box.Height);
  }
  // Rasters up to the budget (256 MiB) are correct but slow under the sanitizers: the harness
  // draws those of up to 2^17 pixels (a fitted box of a large symbol may be bigger).
  const int64_t pixels = int64_t{box->first} * box->second;
  if (bitmap && pixels > (int64_t{1} << 17) && pixels <= static_cast<int64_t>(kRasterBudgetPixels)) return;
  const library::ExportDrawing image = library::DrawOn(control, format, box);
  Expect(image.Drawn != kFailed || (image.Bytes.empty() && !image.Refusal.empty()), "a refused image says why");
  if (image.Drawn != kFailed) {
    Expect(library::BlankingSetting(control, format, image) == library::BlankingSetting(control, format, library::ExportDrawing{}),
           "the drawing's own module count answers the blank check as a drawing of its own");
  }
}

}  // namespace
}  // namespace tarn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  FuzzedDataProvider input(data, size);
  auto control = fuzz::MakeControl(TARN_FUZZ_SYMBOLOGY);
  // Messages of up to 256 bytes: every query and drawing encodes again, and long messages are the
  // encoder harnesses' part.
  static_cast<void>(library::PutMessageBytes(*control, input.ConsumeRandomLengthString(256)));
  // Any bytes as GS1 element data too: the encoders must take what no parser checked.
  control->MutableState().Encoding.Gs1 = input.ConsumeBool();
  // An ECI designator before them, any of the range or none (the linear control refuses it).
  static_cast<void>(library::SetEci(*control, input.ConsumeIntegralInRange<int32_t>(-1, 999999)));
  fuzz::PutProperties(input, *control);
  fuzz::CapDrawingSizes(*control);
  fuzz::Query(*control);
  fuzz::Draw(input, *control);
  return 0;
}
