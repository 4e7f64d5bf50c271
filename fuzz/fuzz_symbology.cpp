// One symbology (TARN_FUZZ_SYMBOLOGY): message bytes (plain or as GS1 element data) and an ECI
// designator, every property put through the interface with any value (out of range included),
// every query, a paint and an export to memory.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <string>
#include <vector>

#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "fuzz/fuzz_support.h"
#include "library/image_files.h"
#include "library/message_bytes.h"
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
  static_cast<void>(library::PaintCodewords(control));
}

void Draw(FuzzedDataProvider& input, SymbolControl& control) {
  RasterSurface target(160, 120);
  static_cast<void>(control.Paint(target, input.ConsumeIntegral<int16_t>(), input.ConsumeIntegral<int16_t>(),
                                  input.ConsumeIntegral<int16_t>(), input.ConsumeIntegral<int16_t>()));
  const auto format = static_cast<library::ImageFormat>(input.ConsumeIntegralInRange(0, 5));
  const bool bitmap = format == library::ImageFormat::Bmp || format == library::ImageFormat::Png;
  library::BoxSize box;
  if (input.ConsumeBool()) box.emplace(input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>());
  // Rasters up to the budget (256 MiB) are correct but slow under the sanitizers: the harness
  // draws those of up to 4 Mi pixels and leaves the larger ones to the budget's tests.
  if (!box) {
    library::FitBoxToSymbol(control, bitmap);
    box.emplace(control.State().Box.Width, control.State().Box.Height);
  }
  const int64_t pixels = int64_t{box->first} * box->second;
  if (bitmap && pixels > (int64_t{1} << 22) && pixels <= static_cast<int64_t>(kRasterBudgetPixels)) return;
  const library::Image image = library::DrawImage(control, format, box);
  Expect(image.Drawn != kFailed || (image.Bytes.empty() && !image.Refusal.empty()), "a refused image says why");
  if (image.Drawn != kFailed) {
    Expect(library::BlankingSetting(control, format, image) == library::BlankingSetting(control, format, library::Image{}),
           "the drawing's own module count answers the blank check as a drawing of its own");
  }
}

}  // namespace
}  // namespace tarn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  FuzzedDataProvider input(data, size);
  auto control = fuzz::MakeControl(TARN_FUZZ_SYMBOLOGY);
  static_cast<void>(library::PutMessageBytes(*control, input.ConsumeRandomLengthString(4096)));
  // Any bytes as GS1 element data too: the encoders must take what no parser checked.
  control->MutableState().Encoding.Gs1 = input.ConsumeBool();
  // An ECI designator before them, any of the range or none (the linear control refuses it).
  static_cast<void>(library::SetEci(*control, input.ConsumeIntegralInRange<int32_t>(-1, 999999)));
  fuzz::PutProperties(input, *control);
  fuzz::Query(*control);
  fuzz::Draw(input, *control);
  return 0;
}
