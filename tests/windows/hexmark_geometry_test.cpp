// The hexagonal symbol as GDI draws it on a memory device, measured on its pixels: the edges of
// the bullseye's discs and the centre of every module against the geometry the control defines
// for the resolution, worked out here from the nominal dimensions (not from the portable raster,
// which shares the control's geometry code and so could share its faults).
#include <windows.h>

#include <array>
#include <cmath>
#include <string>

#include "automation/identity.h"
#include "com_support.h"
#include "hexmark/hex_encoder.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::Variant;

// Ratio 2.0 painted on a 96-dpi screen: S = 1.4 x 2.0 x 96 = 268 and a = S / 25 = 10.72 pixels per
// unit. Module width 25.5a / 29 = 9 passes the size check, height 2W / sqrt 3 = 10, row pitch
// 1.5W / sqrt 3 = 8, gap 0.12a = 1; radii 0.51a ... 3.87a to the nearest pixel; the bullseye
// centre is that of row 16, column 14; the symbol is 30W x (32P + H) = 270 x 266.
struct Geometry {
  int W = 9;
  int H = 10;
  int P = 8;
  int Gap = 1;
  std::array<int, 6> Radii{5, 13, 20, 27, 34, 41};
  int Cx = 9 / 2 + 14 * 9;
  int Cy = 10 / 2 + 16 * 8;
  int Width = 270;
  int Height = 266;
};
constexpr Geometry kGeometry;
constexpr int kBox = 300;
constexpr int kOriginX = (kBox - kGeometry.Width) / 2;
constexpr int kOriginY = (kBox - kGeometry.Height) / 2;
// GDI places ellipse and polygon edges up to a pixel from the ideal outline.
constexpr double kTolerance = 1.0;

bool IsDark(const DibCanvas& canvas, int x, int y) {
  return x >= 0 && y >= 0 && x < kBox && y < kBox && canvas.Pixel(x, y) == 0x000000;
}

// The radii at which the colour changes walking from the bullseye centre by (dx, dy): for a disc
// of radius r the pixels centre - r .. centre + r - 1 are covered.
std::array<int, 6> RingEdges(const DibCanvas& canvas, int dx, int dy) {
  const int cx = kOriginX + kGeometry.Cx, cy = kOriginY + kGeometry.Cy;
  std::array<int, 6> edges{};
  size_t found = 0;
  bool dark = IsDark(canvas, cx, cy);
  const bool forward = dx + dy > 0;
  for (int step = 1; step < 60 && found < edges.size(); ++step) {
    const bool here = IsDark(canvas, cx + dx * step, cy + dy * step);
    if (here != dark) edges[found++] = forward ? step : step - 1;
    dark = here;
  }
  return edges;
}

// The middle of the dark run through (x, y) along one axis.
double RunMiddle(const DibCanvas& canvas, int x, int y, int dx, int dy) {
  int back = 0, ahead = 0;
  while (back < 20 && IsDark(canvas, x - dx * (back + 1), y - dy * (back + 1))) ++back;
  while (ahead < 20 && IsDark(canvas, x + dx * (ahead + 1), y + dy * (ahead + 1))) ++ahead;
  return (dx != 0 ? x : y) + (ahead - back) / 2.0;
}

WIN_TEST(HexmarkDrawnByGdiHasTheDefinedGeometry) {
  SetControlContext(automation::IdentityOf(ControlKind::Hexmark));
  ComPtr<IDispatch> object = CreateWithMessage(automation::IdentityOf(ControlKind::Hexmark), u"Tarn 2026");
  PutByName(object.Get(), L"Ratio", Variant::Text(u"2"));
  DibCanvas canvas(kBox, kBox);
  const RECTL bounds{0, 0, kBox, kBox};
  CHECK_EQ(object.As<IViewObject>(IID_IViewObject)
               ->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), &bounds, nullptr, nullptr, 0),
           S_OK);

  // Light centre, then dark and light discs outwards, the same in all four directions.
  CHECK(!IsDark(canvas, kOriginX + kGeometry.Cx, kOriginY + kGeometry.Cy));
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    const std::array<int, 6> edges = RingEdges(canvas, dx, dy);
    for (size_t t = 0; t < edges.size(); ++t) {
      if (std::abs(edges[t] - kGeometry.Radii[t]) > kTolerance) {
        Runner::Instance().Fail("[Hexmark] radius " + std::to_string(t) + " towards (" + std::to_string(dx) + ", " +
                                std::to_string(dy) + ") measures " + std::to_string(edges[t]) + ", defined " +
                                std::to_string(kGeometry.Radii[t]));
      }
    }
  }

  // Every module: a dark one is a shape centred on its cell's middle (between the gap and the far
  // edge), a light one leaves its middle light.
  HexEncoder encoder;
  CHECK(encoder.Encode("Tarn 2026", HexOptions{}).Built());
  const ModulePattern modules = encoder.Modules();
  int darkModules = 0, misplaced = 0, wrongColour = 0;
  for (int row = 0; row < modules.Rows; ++row) {
    for (int column = 0; column < modules.Columns; ++column) {
      const int left = kOriginX + (row % 2 == 1 ? kGeometry.W / 2 : 0) + column * kGeometry.W;
      const int top = kOriginY + row * kGeometry.P;
      // Corners run from b - 1 to W - 1 across and from b to H - 1 down.
      const double centreX = left + (kGeometry.Gap - 1 + kGeometry.W - 1) / 2.0;
      const double centreY = top + (kGeometry.Gap + kGeometry.H - 1) / 2.0;
      const int x = static_cast<int>(std::lround(centreX)), y = static_cast<int>(std::lround(centreY));
      if (!modules.IsDark(row, column)) {
        const double fromBullseye =
            std::hypot(centreX - kOriginX - kGeometry.Cx, centreY - kOriginY - kGeometry.Cy);
        if (fromBullseye > kGeometry.Radii[5] + kGeometry.W && IsDark(canvas, x, y)) ++wrongColour;
        continue;
      }
      ++darkModules;
      if (!IsDark(canvas, x, y)) {
        ++wrongColour;
        continue;
      }
      const double measuredX = RunMiddle(canvas, x, y, 1, 0), measuredY = RunMiddle(canvas, x, y, 0, 1);
      if (std::abs(measuredX - centreX) > kTolerance || std::abs(measuredY - centreY) > kTolerance) ++misplaced;
    }
  }
  CHECK(darkModules > 200);
  CHECK_EQ(wrongColour, 0);
  CHECK_EQ(misplaced, 0);
}

}  // namespace
}  // namespace tarn::wintest
