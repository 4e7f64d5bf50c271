/*
 * Records drawing operations as SVG text, in drawing order. Rectangles of one colour collect in a
 * ColourRun. They are written, merged, as one path when a shape of another colour, a line, an
 * ellipse, a polygon or Finish arrives. The constructor builds the header, the shapes build the
 * body, and Finish joins them.
 */
#include "render/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "files/file_output.h"

namespace tarn {
namespace {

// "#RRGGBB" from 0x00BBGGRR.
// "#RRGGBB" of a 0x00BBGGRR colour. Every module of an SVG names its colour, so this is done
// without the formatted-output machinery.
std::string Hex(uint32_t colour) {
  // Channel i is byte i of the colour, so red (the low byte) fills text 1 and 2: 0x00FF8000
  // becomes "#0080FF".
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(7, '#');
  for (int i = 0; i < 3; ++i) {
    const uint32_t channel = (colour >> (8 * i)) & 0xFF;
    text[static_cast<size_t>(1 + 2 * i)] = kDigits[channel >> 4];
    text[static_cast<size_t>(2 + 2 * i)] = kDigits[channel & 0xF];
  }
  return text;
}

std::string Number(double value) {
  char text[32];
  // %g gives the short plain form, such as "3" or "10.5", used for the half-pixel coordinates
  // below.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

SvgRecorder::SvgRecorder(int32_t width, int32_t height, const Device& reference)
    : VectorRecorder(width, height, reference) {
  // Negative sizes become 0. The viewBox equals width and height, so one user unit is one pixel,
  // and crispEdges keeps module edges unsmoothed.
  const std::string w = std::to_string(std::max(width, 0)), h = std::to_string(std::max(height, 0));
  head_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
          "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
}

void SvgRecorder::Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) {
  // A rectangle of another colour may cover the pending ones, so they are written before it starts
  // a new run.
  if (run_.Breaks(colour)) FlushRectangles();
  run_.AddRectangle(PixelBox{left, top, width, height}, colour);
}

// The run's merged rectangles as the subpaths of one path, top to bottom.
void SvgRecorder::FlushRectangles() {
  if (run_.Empty()) return;
  const std::vector<PixelBox> merged = run_.MergedRectangles();
  // Clear empties the shapes but keeps the run's colour, which the fill below still reads.
  run_.Clear();
  auto number = [this](int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    body_.append(digits, end);
  };
  body_ += "<path fill=\"";
  body_ += Hex(run_.Colour());
  body_ += "\" d=\"";
  // Each box becomes a closed relative subpath: {2, 3, 4, 5} gives "M2 3h4v5h-4z".
  for (const PixelBox& b : merged) {
    body_ += 'M';
    number(b.Left);
    body_ += ' ';
    number(b.Top);
    body_ += 'h';
    number(b.Width);
    body_ += 'v';
    number(b.Height);
    body_ += 'h';
    number(-b.Width);
    body_ += 'z';
  }
  body_ += "\"/>\n";
}

void SvgRecorder::Line(Point from, Point to, uint32_t colour) {
  FlushRectangles();
  // Adding 0.5 puts the ends on pixel centres, since SVG pixel (x, y) covers x to x + 1.
  body_ += "<line x1=\"" + Number(from.X + 0.5) + "\" y1=\"" + Number(from.Y + 0.5) + "\" x2=\"" + Number(to.X + 0.5) +
           "\" y2=\"" + Number(to.Y + 0.5) + "\" stroke=\"" + Hex(colour) + "\" stroke-width=\"1\"/>\n";
}

void SvgRecorder::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                              uint32_t outlineColour) {
  FlushRectangles();
  const double l = left, t = top, r = right, b = bottom;
  // The outline is centred on the boundary pixels, half a pixel inside the rectangle.
  body_ += "<ellipse cx=\"" + Number((l + r) / 2) + "\" cy=\"" + Number((t + b) / 2) + "\" rx=\"" +
           Number(std::abs(r - l) / 2 - 0.5) + "\" ry=\"" + Number(std::abs(b - t) / 2 - 0.5) + "\" fill=\"" +
           Hex(fillColour) + "\" stroke=\"" + Hex(outlineColour) + "\" stroke-width=\"1\"/>\n";
}

void SvgRecorder::Polygon(std::span<const Point> points, uint32_t colour) {
  FlushRectangles();
  body_ += "<polygon points=\"";
  for (const Point& p : points) body_ += Number(p.X + 0.5) + "," + Number(p.Y + 0.5) + " ";
  // Stroking in the fill colour widens the shape half a pixel past the centres, to the outer edges
  // of the corner pixels.
  body_ += "\" fill=\"" + Hex(colour) + "\" stroke=\"" + Hex(colour) +
           "\" stroke-width=\"1\" fill-rule=\"evenodd\"/>\n";
}

std::string SvgRecorder::Finish() {
  FlushRectangles();
  return head_ + body_ + "</svg>\n";
}

Status WriteSvg(const std::string& path, int32_t width, int32_t height, const Device& screen,
                FunctionRef<bool(DrawSurface&)> draw) {
  SvgRecorder recorder(width, height, screen);
  const bool drew = draw(recorder);
  const std::string document = recorder.Finish();
  const auto* data = reinterpret_cast<const uint8_t*>(document.data());
  const Status written = WriteFileReplacing(path, {std::span<const uint8_t>(data, document.size())});
  // The document is written even when nothing was drawn, and a write failure outranks
  // kNothingDone.
  return written != kOk ? written : (drew ? kOk : kNothingDone);
}

}  // namespace tarn
