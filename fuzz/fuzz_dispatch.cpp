// Late-bound calls: any DISPID, any call kind, any count of arguments of any variant type, by
// reference ones included, on each control. Members that write files by name are left out (the
// exports are covered in memory by the symbology harnesses).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <string>
#include <vector>

#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "fuzz/fuzz_support.h"

namespace tarn::fuzz {
namespace {

using automation::Variant;

// Storage that by-reference arguments point into; it outlives the call.
struct ReferenceTargets {
  // Eight slots each, while at most six arguments are drawn, so index 0..5 always lands in bounds;
  // Shorts serves both I2Ref and BoolRef.
  std::array<int16_t, 8> Shorts{};
  std::array<int32_t, 8> Longs{};
  std::array<float, 8> Floats{};
  std::array<std::u16string, 8> Texts;
};

// Draws one of fifteen kinds; cases 10 to 14 point into slot index of targets, so targets must
// stay alive until Invoke returns.
Variant AnyArgument(FuzzedDataProvider& input, ReferenceTargets& targets, size_t index) {
  switch (input.ConsumeIntegralInRange(0, 14)) {
    case 0: return Variant::I2(input.ConsumeIntegral<int16_t>());
    case 1: return Variant::UI2(input.ConsumeIntegral<uint16_t>());
    case 2: return Variant::I4(input.ConsumeIntegral<int32_t>());
    case 3: return Variant::UI4(input.ConsumeIntegral<uint32_t>());
    case 4: return Variant::R4(input.ConsumeFloatingPoint<float>());
    case 5: return Variant::R8(input.ConsumeFloatingPoint<double>());
    case 6: return Variant::BoolBits(input.ConsumeIntegral<int16_t>());
    case 7: {
      const std::string bytes = input.ConsumeRandomLengthString(512);
      return Variant::Text(std::u16string(bytes.begin(), bytes.end()));
    }
    case 8: return Variant::NullText();
    case 9: return Variant();
    case 10: return Variant::I2Ref(&targets.Shorts[index]);
    case 11: return Variant::I4Ref(&targets.Longs[index]);
    case 12: return Variant::R4Ref(&targets.Floats[index]);
    case 13: return Variant::BoolRef(&targets.Shorts[index]);
    default: return Variant::TextRef(&targets.Texts[index]);
  }
}

// Looks the DISPID up only as a method, so a DISPID with no method row returns false and still
// reaches Invoke.
bool WritesFiles(const automation::ControlShell& shell, int32_t dispid) {
  const automation::MemberRow* row = automation::FindMember(shell.Kind(), dispid, automation::MemberKind::Method);
  return row != nullptr && (row->Id == automation::MemberId::SaveAsBMP || row->Id == automation::MemberId::SaveAsWMF);
}

}  // namespace
}  // namespace tarn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  FuzzedDataProvider input(data, size);
  auto control = fuzz::MakeControl(fuzz::kSymbologies[input.ConsumeIntegralInRange<size_t>(0, std::size(fuzz::kSymbologies) - 1)]);
  automation::ControlShell shell(*control);
  // Each pass consumes at least one byte (the ConsumeBool), so the loop ends.
  while (input.remaining_bytes() > 0) {
    // Half the calls use a small range around zero, including negatives; the rest use any 32-bit
    // value.
    const int32_t dispid = input.ConsumeBool() ? input.ConsumeIntegralInRange(-5, 50) : input.ConsumeIntegral<int32_t>();
    // Keeping the low four bits yields every call-kind combination from 0 to 15, zero included.
    const uint16_t flags = input.ConsumeIntegral<uint16_t>() & 0x0F;
    // Checked before any argument bytes are drawn, so a skipped call consumes only its DISPID and
    // flags.
    if (fuzz::WritesFiles(shell, dispid)) continue;
    // Declared before arguments, so it is destroyed after them and the by-reference pointers never
    // dangle during the call.
    fuzz::ReferenceTargets targets;
    std::vector<automation::Variant> arguments;
    for (size_t count = input.ConsumeIntegralInRange<size_t>(0, 6), i = 0; i < count; ++i)
      arguments.push_back(fuzz::AnyArgument(input, targets, i));
    automation::Variant result;
    uint32_t argError = 0;
    // The status is ignored: only crashes and sanitizer reports count here.
    static_cast<void>(shell.Invoke(dispid, flags, arguments, &result, &argError));
  }
  return 0;
}
