#pragma once
// The property values of one control, its DrawingBox and its cached module size.
#include <cstdint>
#include <string>

#include "core/drawing_box.h"

namespace tarn {

enum class ControlKind { DataMatrix, QrCode, Pdf417, Hexmark, Linear };

// A colour as drawings use it. Colours are 0x00BBGGRR and their top byte is not part of the
// colour, but the platform's drawing calls read it (a palette index, a system colour number):
// every drawing, on every surface, takes the stored colour through here.
constexpr uint32_t DrawnColour(uint32_t stored) { return stored & 0x00FFFFFF; }

// Structured append as stored by SetStructuredAppend (Data Matrix and Hexmark).
struct StructuredAppendState {
  bool On = false;
  int16_t SymbolID = 0;
  int16_t SymbolCount = 0;

  bool operator==(const StructuredAppendState&) const = default;
};

// Fields that a control does not have keep their initial values and are never read.
// Strings hold bytes of the build's ANSI code page (the MessageBuffer form).
// How the encoder reads the message's bytes. Set by the tool and the C library only: never
// persisted, and no member of the COM interfaces.
struct MessageEncoding {
  // The ECI designator (0 to 999999) announced before the data; -1 announces none.
  int32_t Eci = -1;
  // GS1 element strings: FNC1 in first position, and each GS byte (0x1D) is an FNC1 separator.
  bool Gs1 = false;

  bool operator==(const MessageEncoding&) const = default;
};

struct ControlState {
  // The message as written through Data: what Data reads back and what is persisted.
  std::string Data = "12";
  // The message the encoder reads. Equal to Data except after a Data Matrix FieldVal write,
  // which replaces only this copy.
  std::string Message = "12";
  MessageEncoding Encoding;
  // As written: a colour reads back with its top byte; DrawnBarColor and DrawnBackColor draw.
  uint32_t BarColor = 0x000000;
  uint32_t BackColor = 0xFFFFFF;
  int16_t Orientation = 0;
  int16_t BorderStyle = 0;
  float ModuleSize = 0.07f;      // Data Matrix, QR Code: centimetres
  float NarrowBarWidth = 0.07f;  // PDF417: centimetres
  bool HandleTilde = false;
  DrawingBox Box;
  int32_t ModulePixels = 0;  // Data Matrix, QR Code: last computed module edge in pixels
  int32_t NarrowPixels = 0;  // PDF417: last computed narrow element width in pixels
  bool Enabled = true;       // PDF417, Hexmark

  // Data Matrix: 0 Auto, 1 ASCII, 2 C40, 3 Text, 4 Base256. PDF417: 0-2. Hexmark: the mode
  // number itself (the interface value + 2), initially mode 4.
  int16_t Mode = 0;
  int16_t DmSizeIndex = -1;  // Data Matrix: PreferredFormat - 1
  StructuredAppendState StructuredAppend;

  int16_t Version = 0;  // QR Code
  int16_t Level = 1;
  int16_t Mask = 0;

  int16_t ErrorCorrectionLevel = 2;  // PDF417
  int16_t Columns = 3;
  int16_t Rows = 0;
  float Y2XRatio = 3.0f;
  bool TruncateSymbol = false;

  float Ratio = 1.0f;  // Hexmark
  std::string ZipCode;
  std::string CountryCode;
  std::string ServiceClass;

  // Linear barcodes: the entry of the symbology list (1 to 91), the bar height in centimetres
  // (NarrowBarWidth gives the module width), and the options of the entries that have them.
  int16_t Symbology = 4;
  float BarHeight = 1.5f;
  bool AddCheckDigit = false;
  bool ShowText = false;
  int16_t BearerBars = 0;           // Interleaved 2 of 5: 0 none, 1 above and below, 2 a box
  std::string SecondaryMessage;     // the 2D part of the GS1 composites
  int16_t CodeOneVersion = 0;       // 0 automatic
  int16_t MicroPdfColumns = 0;      // 0 automatic
  int16_t MicroQrVersion = 0;       // 0 automatic
  int16_t MicroQrLevel = 0;         // 0 automatic

  // Set by every notifying write, cleared by a successful save or load.
  bool SaveMark = false;

  uint32_t DrawnBarColor() const { return DrawnColour(BarColor); }
  uint32_t DrawnBackColor() const { return DrawnColour(BackColor); }

  // Field by field; a NaN size differs even from itself.
  bool operator==(const ControlState&) const = default;
};

}  // namespace tarn
