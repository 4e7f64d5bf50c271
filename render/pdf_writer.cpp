#include "render/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tarn {
namespace {

// A PDF number: fixed point, never an exponent (which PDF lacks), trailing zeros dropped.
std::string Number(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

// "r g b" of a 0x00BBGGRR colour, each 0 to 1.
std::string Rgb(uint32_t colour) {
  return Number((colour & 0xFF) / 255.0) + " " + Number(((colour >> 8) & 0xFF) / 255.0) + " " +
         Number(((colour >> 16) & 0xFF) / 255.0);
}

// A pixel centre, where lines and polygon corners lie.
std::string Centre(Point p) { return Number(p.X + 0.5) + " " + Number(p.Y + 0.5); }

// The cross-reference table's fixed-width offset: ten digits.
std::string Offset(size_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "%010zu", offset);
  return text;
}

// Catalog, page tree, page and content stream: objects 1 to 4, each at the offset the
// cross-reference table gives, which a reader checks before anything else.
std::string Document(double widthPoints, double heightPoints, const std::string& content) {
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";  // the binary comment marks the file as binary to transports
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(file.size());
    file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(widthPoints) + " " + Number(heightPoints) +
         "] /Resources << >> /Contents 4 0 R >>");
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) file += Offset(offset) + " 00000 n \n";
  file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

}  // namespace

PdfRecorder::PdfRecorder(int32_t width, int32_t height, const Device& reference)
    : VectorRecorder(width, height, reference), width_(width), height_(height) {}

void PdfRecorder::UseFill(uint32_t colour) {
  if (fill_.Changes(colour)) content_ += Rgb(colour) + " rg\n";
}

void PdfRecorder::UseStroke(uint32_t colour) {
  if (stroke_.Changes(colour)) content_ += Rgb(colour) + " RG\n";
}

void PdfRecorder::Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) {
  if (run_.Breaks(colour)) FlushRun();
  run_.AddRectangle(PixelBox{left, top, width, height}, colour);
}

void PdfRecorder::Polygon(std::span<const Point> points, uint32_t colour) {
  if (run_.Breaks(colour)) FlushRun();
  run_.AddPolygon(points, colour);
}

// The rectangles fill as they are; the polygons also take their one-pixel outline, so they are
// painted fill-and-stroke. The nonzero rule fills the union of the polygons that overlap at
// their corners, where even-odd would cut holes; one polygon alone is filled alike either way,
// as the modules' polygons do not cross themselves.
void PdfRecorder::FlushRun() {
  if (run_.Empty()) return;
  UseFill(run_.Colour());
  const std::vector<PixelBox> boxes = run_.MergedRectangles();
  for (const PixelBox& b : boxes)
    content_ += std::to_string(b.Left) + " " + std::to_string(b.Top) + " " + std::to_string(b.Width) + " " +
                std::to_string(b.Height) + " re\n";
  if (!boxes.empty()) content_ += "f\n";
  bool polygons = false;
  run_.ForEachPolygon([&](std::span<const Point> points) {
    polygons = true;
    for (size_t i = 0; i < points.size(); ++i) content_ += Centre(points[i]) + (i == 0 ? " m\n" : " l\n");
    content_ += "h\n";
  });
  if (polygons) {
    UseStroke(run_.Colour());
    content_ += "B\n";
  }
  run_.Clear();
}

void PdfRecorder::Line(Point from, Point to, uint32_t colour) {
  FlushRun();
  UseStroke(colour);
  content_ += Centre(from) + " m " + Centre(to) + " l S\n";
}

void PdfRecorder::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                              uint32_t outlineColour) {
  FlushRun();
  // The outline is centred on the boundary pixels, half a pixel inside the rectangle.
  const double l = left, t = top, r = right, b = bottom;
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const double rx = std::max(std::abs(r - l) / 2 - 0.5, 0.25), ry = std::max(std::abs(b - t) / 2 - 0.5, 0.25);
  // Each quarter is a cubic Bézier whose control points lie this fraction of the radius out.
  constexpr double kQuarter = 0.5522847498307936;
  const double kx = rx * kQuarter, ky = ry * kQuarter;
  auto point = [](double x, double y) { return Number(x) + " " + Number(y); };
  UseFill(fillColour);
  UseStroke(outlineColour);
  content_ += point(cx + rx, cy) + " m\n" + point(cx + rx, cy + ky) + " " + point(cx + kx, cy + ry) + " " +
              point(cx, cy + ry) + " c\n" + point(cx - kx, cy + ry) + " " + point(cx - rx, cy + ky) + " " +
              point(cx - rx, cy) + " c\n" + point(cx - rx, cy - ky) + " " + point(cx - kx, cy - ry) + " " +
              point(cx, cy - ry) + " c\n" + point(cx + kx, cy - ry) + " " + point(cx + rx, cy - ky) + " " +
              point(cx + rx, cy) + " c\nh B\n";
}

std::string PdfRecorder::Finish() {
  FlushRun();
  const int32_t horizontalDpi = UsableDpi(HorizontalResolution()), verticalDpi = UsableDpi(VerticalResolution());
  const double width = PagePoints(width_, horizontalDpi), height = PagePoints(height_, verticalDpi);
  // Drawing coordinates are pixels with y downwards: the page transformation scales pixels to
  // points and turns the y axis, so every operation is written in the surface's own units.
  const std::string page = "q\n" + Number(72.0 / horizontalDpi) + " 0 0 " + Number(-72.0 / verticalDpi) + " 0 " +
                           Number(height) + " cm\n1 w\n";
  return Document(width, height, page + content_ + "Q");
}

}  // namespace tarn
