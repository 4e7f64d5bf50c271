#pragma once
// The 91 entries of the linear control's symbology list and how each one reaches the encoder
// library: its symbology there, the input it expects, how AddCheckDigit maps onto it, and the
// rules of our own that keep a message the entry's name promises (a Code 128 subset, a JAN
// prefix) from turning silently into another code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <zint.h>

namespace tarn::linear {

// What AddCheckDigit does for an entry.
enum class CheckDigit : uint8_t {
  Fixed,       // the symbology's check digits are fixed (mandatory or none): AddCheckDigit is ignored
  Optional,    // option 2 = 1 adds the symbology's optional check digit
  Code11,      // one check digit when on, none when off (the library adds two by default)
  Always,      // the entry always carries the optional check digit
};

// Characters an entry takes beyond what its symbology checks itself.
enum class Charset : uint8_t {
  Any,
  CodeSetA,    // Code 128 subset A: ASCII 0 to 95
  EvenDigits,  // Code 128 subset C: pairs of digits
  Digits,
};

// How the bars are arranged: one or more rows of bars, or a matrix of square modules.
enum class Shape : uint8_t { Bars, Matrix };

struct LinearEntry {
  int16_t Number;            // 1 to 91, the list's numbering
  std::string_view Name;     // the list's text after "NN - ", trailing blanks included
  int32_t Symbology;         // the encoder library's symbology
  int32_t InputMode = DATA_MODE;
  CheckDigit Check = CheckDigit::Fixed;
  Charset Chars = Charset::Any;
  std::string_view Prefix = {};  // the message must start with it (JAN, ISMN, ISSN)
  int8_t Length = 0;             // the message must have exactly this many characters; 0 any
  // GS1 composites: the symbology of the linear part alone, used while no secondary message is set.
  int32_t WithoutComposite = 0;
  // A fixed bar height in modules (DataBar Truncated); 0 takes BarHeight.
  int16_t HeightModules = 0;
  bool BearerBars = false;   // the Interleaved 2 of 5 family draws bearer bars when asked
  Shape Form = Shape::Bars;
};

// How GS1 element data reaches an entry: in the library's bracketed form (GS1-128, DataBar
// Expanded and its composites), as the GTIN of a lone AI (01) without its check digit (the other
// DataBar symbols and their composites, whose linear part holds only a GTIN), or not at all.
enum class Gs1Input : uint8_t { None, ElementString, Gtin };

constexpr Gs1Input Gs1InputOf(const LinearEntry& entry) {
  if ((entry.InputMode & GS1_MODE) != 0) return Gs1Input::ElementString;
  switch (entry.Symbology) {
    case BARCODE_DBAR_OMN:
    case BARCODE_DBAR_LTD:
    case BARCODE_DBAR_STK:
    case BARCODE_DBAR_OMNSTK:
    case BARCODE_DBAR_OMN_CC:
    case BARCODE_DBAR_LTD_CC:
    case BARCODE_DBAR_STK_CC:
    case BARCODE_DBAR_OMNSTK_CC: return Gs1Input::Gtin;
    default: return Gs1Input::None;
  }
}

inline constexpr int16_t kFirstEntry = 1;
inline constexpr int16_t kLastEntry = 91;

namespace detail {
using C = CheckDigit;
using S = Charset;
constexpr LinearEntry Entry(int16_t number, std::string_view name, int32_t symbology) {
  return {number, name, symbology};
}
constexpr LinearEntry WithCheck(LinearEntry e, CheckDigit check) { e.Check = check; return e; }
constexpr LinearEntry WithChars(LinearEntry e, Charset chars, int8_t length = 0) {
  e.Chars = chars;
  e.Length = length;
  return e;
}
constexpr LinearEntry WithPrefix(LinearEntry e, std::string_view prefix) { e.Prefix = prefix; return e; }
constexpr LinearEntry Gs1(LinearEntry e) { e.InputMode = GS1_MODE; return e; }
constexpr LinearEntry Composite(LinearEntry e, int32_t alone, int32_t mode) {
  e.WithoutComposite = alone;
  e.InputMode = mode;
  return e;
}
constexpr LinearEntry Bearer(LinearEntry e) { e.BearerBars = true; return e; }
constexpr LinearEntry Square(LinearEntry e) { e.Form = Shape::Matrix; return e; }
constexpr LinearEntry Height(LinearEntry e, int16_t modules) { e.HeightModules = modules; return e; }
}  // namespace detail

// Indexed by Number - 1.
inline constexpr std::array<LinearEntry, 91> kEntries{{
    detail::Entry(1, "Channel Code", BARCODE_CHANNEL),
    detail::WithCheck(detail::Entry(2, "Codabar", BARCODE_CODABAR), detail::C::Optional),
    detail::WithCheck(detail::Entry(3, "Code 11", BARCODE_CODE11), detail::C::Code11),
    detail::Entry(4, "Code 128", BARCODE_CODE128),
    detail::WithChars(detail::Entry(5, "Code 128 (Set A)", BARCODE_CODE128), detail::S::CodeSetA),
    detail::Entry(6, "Code 128 (Set B) ", BARCODE_CODE128B),
    detail::WithChars(detail::Entry(7, "Code 128 (Set C)", BARCODE_CODE128), detail::S::EvenDigits),
    detail::Entry(8, "Code 32 or Italian Pharmacode", BARCODE_CODE32),
    detail::WithCheck(detail::Entry(9, "Code 39", BARCODE_CODE39), detail::C::Optional),
    detail::WithCheck(detail::Entry(10, "Code 39 Extended", BARCODE_EXCODE39), detail::C::Optional),
    detail::Entry(11, "Code 93", BARCODE_CODE93),
    detail::WithCheck(detail::Entry(12, "Data Logic 2/5", BARCODE_C25LOGIC), detail::C::Optional),
    detail::Gs1(detail::Entry(13, "EAN128/UCC (GS1-128)", BARCODE_GS1_128)),
    detail::WithChars(detail::Entry(14, "EAN 13", BARCODE_EANX), detail::S::Digits),
    detail::WithChars(detail::Entry(15, "EAN 8", BARCODE_EANX), detail::S::Digits),
    // Velocity codes are EAN-8 symbols whose number starts with 0.
    detail::WithPrefix(detail::WithChars(detail::Entry(16, "EAN Velocity ", BARCODE_EANX), detail::S::Digits), "0"),
    detail::Entry(17, "Flattermarken", BARCODE_FLAT),
    detail::Entry(18, "GS1 Databar-14", BARCODE_DBAR_OMN),
    detail::Gs1(detail::Entry(19, "GS1 DataBar Expanded", BARCODE_DBAR_EXP)),
    detail::Gs1(detail::Entry(20, "GS1 DataBar Expanded Stacked", BARCODE_DBAR_EXPSTK)),
    detail::Entry(21, "GS1 Databar Limited", BARCODE_DBAR_LTD),
    detail::Entry(22, "GS1 Databar Stacked", BARCODE_DBAR_STK),
    detail::Entry(23, "GS1 DataBar Stacked Omnidirectional", BARCODE_DBAR_OMNSTK),
    // Truncated DataBar is the omnidirectional symbol cut down to 13 modules high.
    detail::Height(detail::Entry(24, "GS1 Databar Truncated", BARCODE_DBAR_OMN), 13),
    detail::Composite(detail::Entry(25, "GS1 Databar-14 Composite", BARCODE_DBAR_OMN_CC), BARCODE_DBAR_OMN, DATA_MODE),
    detail::Composite(detail::Entry(26, "GS1 DataBar Expanded Composite", BARCODE_DBAR_EXP_CC), BARCODE_DBAR_EXP,
                      GS1_MODE),
    detail::Composite(detail::Entry(27, "GS1 DataBar Expanded Stacked Composite", BARCODE_DBAR_EXPSTK_CC),
                      BARCODE_DBAR_EXPSTK, GS1_MODE),
    detail::Composite(detail::Entry(28, "GS1 Databar Limited Composite", BARCODE_DBAR_LTD_CC), BARCODE_DBAR_LTD,
                      DATA_MODE),
    detail::Composite(detail::Entry(29, "GS1 Databar Stacked Composite", BARCODE_DBAR_STK_CC), BARCODE_DBAR_STK,
                      DATA_MODE),
    detail::Composite(detail::Entry(30, "GS1 DataBar Stacked Omnidirectional Composite", BARCODE_DBAR_OMNSTK_CC),
                      BARCODE_DBAR_OMNSTK, DATA_MODE),
    detail::Entry(31, "HIBC Code 128 for LIC or PAS", BARCODE_HIBC_128),
    detail::Entry(32, "HIBC Code 39 for LIC or PAS", BARCODE_HIBC_39),
    detail::Entry(33, "HIBC CodaBlock-F for LIC or PAS", BARCODE_HIBC_BLOCKF),
    detail::Entry(34, "HIBC Micro PDF417 for LIC or PAS", BARCODE_HIBC_MICPDF),
    detail::WithCheck(detail::Entry(35, "IATA 2 of 5 Barcode", BARCODE_C25IATA), detail::C::Optional),
    detail::WithCheck(detail::Entry(36, "Industrial 2 of 5 Barcode", BARCODE_C25IND), detail::C::Optional),
    detail::Bearer(detail::WithCheck(detail::Entry(37, "Interleaved 2 of 5 Barcode", BARCODE_C25INTER),
                                     detail::C::Optional)),
    detail::Entry(38, "ISBN or International Standard Book Number", BARCODE_ISBNX),
    detail::WithPrefix(detail::WithChars(detail::Entry(39, "ISMN or International Standard Music Number", BARCODE_EANX),
                                         detail::S::Digits),
                       "9790"),
    detail::WithPrefix(
        detail::WithChars(detail::Entry(40, "ISSN or International Standard Serial Number", BARCODE_EANX),
                          detail::S::Digits),
                       "977"),
    detail::Bearer(detail::Entry(41, "ITF-14 or UPC Shipping Container Symbol", BARCODE_ITF14)),
    // JAN is EAN with Japan's prefixes 45 and 49.
    detail::WithPrefix(detail::WithChars(detail::Entry(42, "JAN 13", BARCODE_EANX), detail::S::Digits), "4"),
    detail::WithPrefix(detail::WithChars(detail::Entry(43, "JAN 8", BARCODE_EANX), detail::S::Digits), "4"),
    detail::WithCheck(detail::Entry(44, "Logmars", BARCODE_LOGMARS), detail::C::Optional),
    detail::WithCheck(detail::Entry(45, "Matrix 2 of 5 Barcode", BARCODE_C25STANDARD), detail::C::Optional),
    detail::WithCheck(detail::Entry(46, "MSI/Plessey", BARCODE_MSI_PLESSEY), detail::C::Optional),
    // A Numly number is 19 digits in Code 128.
    detail::WithChars(detail::Entry(47, "Numly Number or ESN", BARCODE_CODE128), detail::S::Digits, 19),
    // The Optical Product Code is 9 digits and a check digit in Interleaved 2 of 5.
    detail::WithCheck(
        detail::WithChars(detail::Entry(48, "Optical Product Code", BARCODE_C25INTER), detail::S::Digits, 9),
        detail::C::Always),
    detail::Entry(49, "Pharmacode One-Track", BARCODE_PHARMA),
    detail::Entry(50, "Pharmacode Two-Track", BARCODE_PHARMA_TWO),
    detail::Entry(51, "Pharma-Zentral-Nummer", BARCODE_PZN),
    detail::Entry(52, "SCC-14 or Shipping Container Code", BARCODE_EAN14),
    detail::Entry(53, "SSCC-18 or UPC-128 Shipping Container Code", BARCODE_NVE18),
    detail::Entry(54, "Telepen Alpha", BARCODE_TELEPEN),
    detail::Entry(55, "Telepen Numeric", BARCODE_TELEPEN_NUM),
    detail::Entry(56, "UK Plessey", BARCODE_PLESSEY),
    detail::Entry(57, "UPC-A", BARCODE_UPCA),
    detail::Entry(58, "UPC-E", BARCODE_UPCE),
    // The bill of lading number is 17 digits in Code 128; the SCAC PRO number letters and digits.
    detail::WithChars(detail::Entry(59, "VICS BOL or VICS Bill of Lading", BARCODE_CODE128), detail::S::Digits, 17),
    detail::Entry(60, "VICS SCAC PRO", BARCODE_CODE128),
    detail::Entry(61, "Australia Postal Standard Customer", BARCODE_AUSPOST),
    detail::Entry(62, "Australia Postal Redirection", BARCODE_AUSREDIRECT),
    detail::Entry(63, "Australia Postal Reply Paid", BARCODE_AUSREPLY),
    detail::Entry(64, "Australia Postal Routing", BARCODE_AUSROUTE),
    // China Post prints its numbers in Matrix 2 of 5.
    detail::WithChars(detail::Entry(65, "China Postal Code", BARCODE_C25STANDARD), detail::S::Digits),
    detail::Entry(66, "Danish Postal Code", BARCODE_CODE39),
    detail::Entry(67, "Deutsche Post Identcode", BARCODE_DPIDENT),
    detail::Entry(68, "Deutsche Post Leitcode", BARCODE_DPLEIT),
    detail::Entry(69, "France Postal Code 39", BARCODE_CODE39),
    detail::WithChars(detail::Entry(70, "Italy Postal Code 2/5", BARCODE_C25INTER), detail::S::Digits),
    detail::Entry(71, "Italy Postal Code 39", BARCODE_CODE39),
    detail::Entry(72, "Japan Postal Code", BARCODE_JAPANPOST),
    detail::Entry(73, "KIX or Netherlands Postal Code", BARCODE_KIX),
    detail::Entry(74, "Korean Postal Code", BARCODE_KOREAPOST),
    detail::Entry(75, "Royal Mail 4 State", BARCODE_RM4SCC),
    // Singapore Post uses the Royal Mail four-state code.
    detail::Entry(76, "Singapore Postal Code", BARCODE_RM4SCC),
    detail::Entry(77, "Swiss Parcel Post Barcode", BARCODE_CODE128),
    detail::Entry(78, "USPS DAFT Code", BARCODE_DAFT),
    detail::Entry(79, "USPS Facing Identification Mark", BARCODE_FIM),
    // The horizontal bars of reply mail are printed beside a facing identification mark.
    detail::Entry(80, "USPS Horizontal Bars", BARCODE_FIM),
    detail::Entry(81, "USPS OneCode or USPS Intelligent Mail", BARCODE_USPS_IMAIL),
    detail::Entry(82, "USPS PLANET ", BARCODE_PLANET),
    detail::Entry(83, "USPS POSTNET", BARCODE_POSTNET),
    // Sack labels carry 8 digits, tray labels 10, both in Interleaved 2 of 5.
    detail::Bearer(detail::WithChars(detail::Entry(84, "USPS Sack Label", BARCODE_C25INTER), detail::S::Digits, 8)),
    detail::Bearer(detail::WithChars(detail::Entry(85, "USPS Tray Label", BARCODE_C25INTER), detail::S::Digits, 10)),
    detail::Entry(86, "Codablock-F", BARCODE_CODABLOCKF),
    detail::Entry(87, "Code 16K", BARCODE_CODE16K),
    detail::Entry(88, "Code 49", BARCODE_CODE49),
    detail::Square(detail::Entry(89, "Code One", BARCODE_CODEONE)),
    detail::Entry(90, "Micro PDF417", BARCODE_MICROPDF417),
    detail::Square(detail::Entry(91, "Micro QRCode", BARCODE_MICROQR)),
}};

constexpr bool NumberedInOrder() {
  for (size_t i = 0; i < kEntries.size(); ++i) {
    if (kEntries[i].Number != static_cast<int16_t>(i + 1)) return false;
  }
  return true;
}
static_assert(NumberedInOrder(), "entry k sits at index k - 1");

// The entry of a Symbology value, or null outside 1 to 91.
constexpr const LinearEntry* FindEntry(int16_t number) {
  if (number < kFirstEntry || number > kLastEntry) return nullptr;
  return &kEntries[static_cast<size_t>(number - 1)];
}

}  // namespace tarn::linear
