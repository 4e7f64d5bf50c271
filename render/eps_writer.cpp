#include "render/eps_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarn {
namespace {

// PostScript numbers: "%g" in the C locale the tools run in.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

EpsRecorder::EpsRecorder(int32_t width, int32_t height, const Device& reference)
    : VectorRecorder(width, height, reference), width_(width), height_(height) {}

void EpsRecorder::UseColour(uint32_t colour) {
  if (!colour_.Changes(colour)) return;
  body_ += Number((colour & 0xFF) / 255.0) + " " + Number(((colour >> 8) & 0xFF) / 255.0) + " " +
           Number(((colour >> 16) & 0xFF) / 255.0) + " C\n";
}

void EpsRecorder::Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) {
  UseColour(colour);
  body_ += std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " +
           std::to_string(height) + " R\n";
}

void EpsRecorder::Line(Point from, Point to, uint32_t colour) {
  UseColour(colour);
  body_ += Number(from.X + 0.5) + " " + Number(from.Y + 0.5) + " " + Number(to.X + 0.5) + " " + Number(to.Y + 0.5) +
           " L\n";
}

void EpsRecorder::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                              uint32_t outlineColour) {
  const double l = left, t = top, r = right, b = bottom;
  // The outline is centred on the boundary pixels, half a pixel inside the rectangle.
  const std::string path = Number((l + r) / 2) + " " + Number((t + b) / 2) + " " +
                           Number(std::max(std::abs(r - l) / 2 - 0.5, 0.25)) + " " +
                           Number(std::max(std::abs(b - t) / 2 - 0.5, 0.25)) + " E ";
  UseColour(fillColour);
  body_ += path + "fill\n";
  UseColour(outlineColour);
  body_ += path + "stroke\n";
}

void EpsRecorder::Polygon(std::span<const Point> points, uint32_t colour) {
  std::string path = "newpath";
  // Appended piece by piece: a chain of operator+ starting from a literal makes GCC 12 warn
  // falsely (-Wrestrict).
  for (size_t i = 0; i < points.size(); ++i) {
    path += ' ';
    path += Number(points[i].X + 0.5);
    path += ' ';
    path += Number(points[i].Y + 0.5);
    path += i == 0 ? " moveto" : " lineto";
  }
  path += " closepath ";
  UseColour(colour);
  body_ += path + "gsave eofill grestore stroke\n";
}

std::string EpsRecorder::Finish() {
  const double width = PagePoints(width_, HorizontalResolution()), height = PagePoints(height_, VerticalResolution());
  // Drawing coordinates are pixels with y downwards: the page transformation scales pixels to
  // points and turns the y axis, so every operation below is written in the surface's own units.
  std::string document = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: tarn\n%%BoundingBox: 0 0 " +
                         std::to_string(static_cast<int64_t>(std::ceil(width))) + " " +
                         std::to_string(static_cast<int64_t>(std::ceil(height))) + "\n%%HiResBoundingBox: 0 0 " +
                         Number(width) + " " + Number(height) + "\n%%LanguageLevel: 2\n%%EndComments\n";
  document += "save\n10 dict begin\n";
  document += "/C { setrgbcolor } bind def\n";
  document += "/R { rectfill } bind def\n";
  document += "/L { newpath moveto lineto stroke } bind def\n";
  document += "/E { matrix currentmatrix 5 1 roll newpath 4 2 roll translate scale 0 0 1 0 360 arc closepath "
              "setmatrix } bind def\n";
  document += "0 " + Number(height) + " translate 72 " + std::to_string(UsableDpi(HorizontalResolution())) + " div -72 " +
              std::to_string(UsableDpi(VerticalResolution())) + " div scale\n1 setlinewidth 0 setlinecap\n";
  document += body_;
  document += "end\nrestore\nshowpage\n%%EOF\n";
  return document;
}

}  // namespace tarn
