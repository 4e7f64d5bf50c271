#pragma once
// The rectangle, in device pixels, in which a control centres its symbol.
#include <cstdint>

namespace tarn {

// Set by SetSize (size), Render (origin), every host paint (origin and size) and the exports
// (origin reset to 0, 0). Before any of these the box is (0, 0, 100, 100).
struct DrawingBox {
  int32_t X0 = 0;
  int32_t Y0 = 0;
  int32_t Width = 100;
  int32_t Height = 100;

  bool operator==(const DrawingBox&) const = default;
};

}  // namespace tarn
