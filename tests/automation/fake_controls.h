#pragma once
// Controls of every kind for the shell's tests: the control core with queries that answer fixed
// values and record what they were asked, and a draw routine that fills the box with BarColor.
#include <cstdint>
#include <new>

#include "render/symbol_control.h"
#include "tests/support/controls.h"

namespace tarn::automation::testing {

inline constexpr ControlKind kAllKinds[] = {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix,
                                            ControlKind::Pdf417};

class FakeControl final : public SymbolControl {
 public:
  explicit FakeControl(ControlKind kind, HostSite* site = nullptr)
      : SymbolControl(tarn::testing::RulesOf(kind), site, nullptr) {}

  static constexpr int32_t kRows = 12;
  static constexpr int32_t kColumns = 14;

  Status GetActualRC(int32_t* rows, int32_t* columns) override {
    if (rows == nullptr || columns == nullptr) return kInvalidPointer;
    *rows = kRows;
    *columns = kColumns;
    return kOk;
  }

  // Reports the resolution source's horizontal and vertical dpi as the size.
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override {
    if (width == nullptr || height == nullptr) return kInvalidPointer;
    const Device* source = ResolutionSource(screenIsTarget, target);
    if (source == nullptr) return kInvalidPointer;
    *width = source->HorizontalResolution();
    *height = source->VerticalResolution();
    return kOk;
  }

  // A 2 x 2 checkerboard, dark at the top left.
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override {
    if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
    *rows = 2;
    *columns = 2;
    const bool fits = *size >= 4;
    if (fits) {
      for (int i = 0; i < 4; ++i) buffer[i] = (i == 0 || i == 3) ? 49 : 48;
    }
    *size = 4;
    *result = fits ? kTrue : kFalse;
    return kOk;
  }

  SymbolExtent ExportExtent(const EncodeResult&, const DrawingBox&, bool) const override { return {}; }
  void ScaleToPixels(int32_t, const DrawingBox&, bool) override {}

  const DrawSurface* LastTarget = nullptr;
  // Makes every drawing run out of memory, as a huge box would.
  bool OutOfMemoryOnDraw = false;

 protected:
  EncodeResult Encode(EntryPoint) override { return EncodeFailed(EncodeFailure::NoSymbolFits); }
  bool DrawEncoded(DrawSurface& surface, const EncodeResult&, ResolutionRule) override {
    if (OutOfMemoryOnDraw) throw std::bad_alloc();
    LastTarget = &surface;
    const DrawingBox& box = State().Box;
    surface.FillRectangle(box.X0, box.Y0, box.X0 + box.Width, box.Y0 + box.Height, State().BarColor);
    return true;
  }
};

}  // namespace tarn::automation::testing
