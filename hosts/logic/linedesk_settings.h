#pragma once
// The linear-barcode demo window without the window: its 91 symbology entries, what its widgets
// hold, the routine that copies them into the hosted control (stopping silently at the first
// failure), and the white space its buttons add around the symbol.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::hosts {

inline constexpr std::string_view kLinedeskCaption = "Tarn Barcode ActiveX Demo";

// Entry k (from 1) selects the control's symbology k. Three entries end in a space, as the
// window has always shown them.
inline constexpr std::array<std::string_view, 91> kSymbologyItems = {
    "01 - Channel Code", "02 - Codabar", "03 - Code 11", "04 - Code 128", "05 - Code 128 (Set A)",
    "06 - Code 128 (Set B) ", "07 - Code 128 (Set C)", "08 - Code 32 or Italian Pharmacode", "09 - Code 39",
    "10 - Code 39 Extended", "11 - Code 93", "12 - Data Logic 2/5", "13 - EAN128/UCC (GS1-128)", "14 - EAN 13",
    "15 - EAN 8", "16 - EAN Velocity ", "17 - Flattermarken", "18 - GS1 Databar-14",
    "19 - GS1 DataBar Expanded", "20 - GS1 DataBar Expanded Stacked", "21 - GS1 Databar Limited",
    "22 - GS1 Databar Stacked", "23 - GS1 DataBar Stacked Omnidirectional", "24 - GS1 Databar Truncated",
    "25 - GS1 Databar-14 Composite", "26 - GS1 DataBar Expanded Composite",
    "27 - GS1 DataBar Expanded Stacked Composite", "28 - GS1 Databar Limited Composite",
    "29 - GS1 Databar Stacked Composite", "30 - GS1 DataBar Stacked Omnidirectional Composite",
    "31 - HIBC Code 128 for LIC or PAS", "32 - HIBC Code 39 for LIC or PAS", "33 - HIBC CodaBlock-F for LIC or PAS",
    "34 - HIBC Micro PDF417 for LIC or PAS", "35 - IATA 2 of 5 Barcode", "36 - Industrial 2 of 5 Barcode",
    "37 - Interleaved 2 of 5 Barcode", "38 - ISBN or International Standard Book Number",
    "39 - ISMN or International Standard Music Number", "40 - ISSN or International Standard Serial Number",
    "41 - ITF-14 or UPC Shipping Container Symbol", "42 - JAN 13", "43 - JAN 8", "44 - Logmars",
    "45 - Matrix 2 of 5 Barcode", "46 - MSI/Plessey", "47 - Numly Number or ESN", "48 - Optical Product Code",
    "49 - Pharmacode One-Track", "50 - Pharmacode Two-Track", "51 - Pharma-Zentral-Nummer",
    "52 - SCC-14 or Shipping Container Code", "53 - SSCC-18 or UPC-128 Shipping Container Code",
    "54 - Telepen Alpha", "55 - Telepen Numeric", "56 - UK Plessey", "57 - UPC-A", "58 - UPC-E",
    "59 - VICS BOL or VICS Bill of Lading", "60 - VICS SCAC PRO", "61 - Australia Postal Standard Customer",
    "62 - Australia Postal Redirection", "63 - Australia Postal Reply Paid", "64 - Australia Postal Routing",
    "65 - China Postal Code", "66 - Danish Postal Code", "67 - Deutsche Post Identcode",
    "68 - Deutsche Post Leitcode", "69 - France Postal Code 39", "70 - Italy Postal Code 2/5",
    "71 - Italy Postal Code 39", "72 - Japan Postal Code", "73 - KIX or Netherlands Postal Code",
    "74 - Korean Postal Code", "75 - Royal Mail 4 State", "76 - Singapore Postal Code",
    "77 - Swiss Parcel Post Barcode", "78 - USPS DAFT Code", "79 - USPS Facing Identification Mark",
    "80 - USPS Horizontal Bars", "81 - USPS OneCode or USPS Intelligent Mail", "82 - USPS PLANET ",
    "83 - USPS POSTNET", "84 - USPS Sack Label", "85 - USPS Tray Label", "86 - Codablock-F", "87 - Code 16K",
    "88 - Code 49", "89 - Code One", "90 - Micro PDF417", "91 - Micro QRCode"};

// The entry the window selects while it loads ("03 - Code 11").
inline constexpr int kLinedeskStartIndex = 2;
inline constexpr std::string_view kSecondaryMessage = "This is the secondary message";
// White space used when a box does not hold a number.
inline constexpr int32_t kFallbackWhiteSpace = 50;

struct LinedeskForm {
  int TypeIndex = -1;            // list index, -1 before the first selection
  std::string Message = "1234";  // UTF-8
  bool ShowText = false;
  bool AddCheckDigit = false;
  std::string BarHeight = "1.5";
  std::string NarrowBar = "0.04";
  std::string Width = "60";
  std::string Height = "70";
};

// The hosted control's members the window writes, named by what the host relies on; each
// answers whether the call succeeded.
class LinedeskControl {
 public:
  virtual ~LinedeskControl() = default;
  virtual bool PutSymbology(int16_t symbology) = 0;
  virtual bool PutMessage(const std::string& utf8) = 0;
  virtual bool PutShowText(bool on) = 0;
  virtual bool PutAddCheckDigit(bool on) = 0;
  virtual bool PutBarHeight(float centimetres) = 0;
  virtual bool PutNarrowBarWidth(float centimetres) = 0;
  virtual bool SetSecondaryMessage(const std::string& utf8) = 0;        // entry 25 only
  virtual bool PutBearerBars(int16_t value) = 0;                         // entry 37 only
  virtual bool SetCodeOneVersion(int16_t version) = 0;                   // entry 89 only
  virtual bool SetMicroPdfColumns(int16_t columns) = 0;                  // entry 90 only
  virtual bool SetMicroQrOptions(int16_t version, int16_t level) = 0;    // entry 91 only
};

// Copies the form into the control; false when a step failed and the rest was left out.
bool ApplyLinedeskSettings(const LinedeskForm& form, LinedeskControl& control);

// The white space of the boxes (32-bit); both 50 when either is not a number.
struct WhiteSpace32 {
  int32_t Horizontal;
  int32_t Vertical;
};
WhiteSpace32 ReadWhiteSpace(std::string_view width, std::string_view height);

}  // namespace tarn::hosts
