#pragma once
// Every image format a symbol is written as, in one table: the names the tool and the C library
// take, the numbers of tarn_format, the help text's lines and the Python package's list all come
// from it, so a new format is a row here and its drawing in image_files.cpp.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarn::library {

enum class ImageFormat { Bmp, Wmf, Emf, Png, Svg, Eps, Pdf };

// Rasters are drawn by SaveAsBMP's rule (whole pixels, a drawing box of the raster budget); vector
// drawings by the metafile exports' rule.
enum class Drawing { Raster, Vector };

struct ImageFormatRow {
  ImageFormat Format;
  std::string_view Name;  // lower case, also the file name's extension
  int Number;             // its tarn_format value: public, never renumbered
  std::string_view Mime;
  Drawing Kind;
  std::string_view Description;  // one line, for the help text
};

inline constexpr ImageFormatRow kImageFormats[] = {
    {ImageFormat::Bmp, "bmp", 1, "image/bmp", Drawing::Raster, "as the controls' SaveAsBMP writes it"},
    {ImageFormat::Wmf, "wmf", 2, "image/wmf", Drawing::Vector, "placeable Windows metafile, as SaveAsWMF writes it"},
    {ImageFormat::Emf, "emf", 3, "image/emf", Drawing::Vector, "the enhanced metafile CopyToClipboard places"},
    {ImageFormat::Png, "png", 4, "image/png", Drawing::Raster, "the bitmap's drawing"},
    {ImageFormat::Svg, "svg", 5, "image/svg+xml", Drawing::Vector, "the metafiles' drawing, SVG"},
    {ImageFormat::Eps, "eps", 6, "application/postscript", Drawing::Vector,
     "the metafiles' drawing, Encapsulated PostScript"},
    {ImageFormat::Pdf, "pdf", 7, "application/pdf", Drawing::Vector,
     "the metafiles' drawing, one PDF page of the image's size"},
};

// The row of a format; every ImageFormat has one.
const ImageFormatRow& RowOf(ImageFormat format);
// The row of a tarn_format number, or nothing (0, "from the file name", has no row).
const ImageFormatRow* RowNumbered(int number);
// The highest tarn_format number.
int HighestFormatNumber();

// The format of a name such as "png" (ASCII case ignored), or nothing.
std::optional<ImageFormat> FormatNamed(std::string_view name);
// The format of a file name's extension, or nothing.
std::optional<ImageFormat> FormatOfPath(std::string_view path);
// "bmp, wmf, emf, png, svg, eps, pdf", for messages; `last` joins the final two ("or": "svg, eps or pdf").
std::string FormatNames(std::string_view last = ", ");

inline bool IsBitmap(ImageFormat format) { return RowOf(format).Kind == Drawing::Raster; }

}  // namespace tarn::library
