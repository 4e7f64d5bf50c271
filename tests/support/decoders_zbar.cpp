// zbar's C++ wrappers clash with zxing-cpp's names, so zbar lives in a translation unit of its own.
#include <zbar.h>

#include "tests/support/decoders.h"

namespace tarn::testing {
using namespace zbar;

// Turns every symbology off, then enables only QR Code. The grey pixels are wrapped as a Y800
// image, and the data of the first symbol found is returned.
std::optional<Decoded> DecodeWithZbar(const GrayImage& image) {
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  // Binary mode has zbar return the QR payload bytes unconverted, so they compare directly with
  // the message bytes.
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
  zbar_image_t* img = zbar_image_create();
  zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(img, image.Width, image.Height);
  // The null cleanup handler means the image borrows image.Pixels, which outlives it.
  zbar_image_set_data(img, image.Pixels.data(), image.Pixels.size(), nullptr);
  std::optional<Decoded> decoded;
  if (zbar_scan_image(scanner, img) > 0) {
    const zbar_symbol_t* symbol = zbar_image_first_symbol(img);
    if (symbol != nullptr) {
      decoded = Decoded{};
      decoded->Bytes.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
    }
  }
  // The image is destroyed before the scanner, after the symbol data has been copied into decoded.
  zbar_image_destroy(img);
  zbar_image_scanner_destroy(scanner);
  return decoded;
}

}  // namespace tarn::testing
