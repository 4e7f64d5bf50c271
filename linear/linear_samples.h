#pragma once
// One valid message for every entry of the symbology list: what the tests draw, scan and compare,
// and what a demonstration shows. Entry k's sample is at index k - 1. The composites carry their
// 2D part in Secondary.
#include <array>
#include <string_view>

namespace tarn::linear {

struct LinearSample {
  std::string_view Message;
  std::string_view Secondary = {};
};

inline constexpr std::array<LinearSample, 91> kSamples{{
    {"1234"},                                   // 1 Channel Code
    {"A1234B"},                                 // 2 Codabar
    {"1234"},                                   // 3 Code 11
    {"Code 128"},                               // 4 Code 128
    {"CODE 128 A"},                             // 5 Code 128 (Set A)
    {"Code 128 b"},                             // 6 Code 128 (Set B)
    {"12345678"},                               // 7 Code 128 (Set C)
    {"12345678"},                               // 8 Code 32
    {"CODE 39"},                                // 9 Code 39
    {"Code 39e"},                               // 10 Code 39 Extended
    {"CODE 93"},                                // 11 Code 93
    {"1234567"},                                // 12 Data Logic 2/5
    {"[01]12345678901231"},                     // 13 GS1-128
    {"501234567890"},                           // 14 EAN 13
    {"1234567"},                                // 15 EAN 8
    {"0123456"},                                // 16 EAN Velocity
    {"1234"},                                   // 17 Flattermarken
    {"1234567890123"},                          // 18 GS1 DataBar-14
    {"[01]98898765432106[3202]012345"},         // 19 DataBar Expanded
    {"[01]98898765432106[3202]012345"},         // 20 DataBar Expanded Stacked
    {"0123456789012"},                          // 21 DataBar Limited
    {"1234567890123"},                          // 22 DataBar Stacked
    {"1234567890123"},                          // 23 DataBar Stacked Omnidirectional
    {"1234567890123"},                          // 24 DataBar Truncated
    {"1234567890123", "[99]1234-abcd"},         // 25 DataBar-14 Composite
    {"[01]98898765432106", "[99]1234-abcd"},    // 26 DataBar Expanded Composite
    {"[01]98898765432106", "[99]1234-abcd"},    // 27 DataBar Expanded Stacked Composite
    {"0123456789012", "[99]1234-abcd"},         // 28 DataBar Limited Composite
    {"1234567890123", "[99]1234-abcd"},         // 29 DataBar Stacked Composite
    {"1234567890123", "[99]1234-abcd"},         // 30 DataBar Stacked Omnidirectional Composite
    {"A99912345"},                              // 31 HIBC Code 128
    {"A99912345"},                              // 32 HIBC Code 39
    {"A99912345"},                              // 33 HIBC Codablock-F
    {"A99912345"},                              // 34 HIBC MicroPDF417
    {"1234567"},                                // 35 IATA 2 of 5
    {"1234567"},                                // 36 Industrial 2 of 5
    {"12345678"},                               // 37 Interleaved 2 of 5
    {"9780306406157"},                          // 38 ISBN
    {"979026000043"},                           // 39 ISMN
    {"977123456700"},                           // 40 ISSN
    {"1234567890123"},                          // 41 ITF-14
    {"490123456789"},                           // 42 JAN 13
    {"4901234"},                                // 43 JAN 8
    {"LOGMARS"},                                // 44 Logmars
    {"1234567"},                                // 45 Matrix 2 of 5
    {"1234567"},                                // 46 MSI/Plessey
    {"1234567890123456789"},                    // 47 Numly Number
    {"123456789"},                              // 48 Optical Product Code
    {"1234"},                                   // 49 Pharmacode One-Track
    {"1234"},                                   // 50 Pharmacode Two-Track
    {"123456"},                                 // 51 Pharma-Zentral-Nummer
    {"1234567890123"},                          // 52 SCC-14
    {"12345678901234567"},                      // 53 SSCC-18
    {"Telepen"},                                // 54 Telepen Alpha
    {"1234"},                                   // 55 Telepen Numeric
    {"1234ABCD"},                               // 56 UK Plessey
    {"12345678901"},                            // 57 UPC-A
    {"123456"},                                 // 58 UPC-E
    {"12345678901234567"},                      // 59 VICS BOL
    {"ABCD1234567890"},                         // 60 VICS SCAC PRO
    {"12345678"},                               // 61 Australia Post Standard Customer
    {"12345678"},                               // 62 Australia Post Redirection
    {"12345678"},                               // 63 Australia Post Reply Paid
    {"12345678"},                               // 64 Australia Post Routing
    {"1234567890"},                             // 65 China Post
    {"12345678"},                               // 66 Danish Post
    {"12345678901"},                            // 67 Deutsche Post Identcode
    {"1234567890123"},                          // 68 Deutsche Post Leitcode
    {"12345"},                                  // 69 France Post Code 39
    {"12345678"},                               // 70 Italy Post 2/5
    {"12345"},                                  // 71 Italy Post Code 39
    {"1234567"},                                // 72 Japan Post
    {"2500GG30250"},                            // 73 KIX
    {"123456"},                                 // 74 Korea Post
    {"W1J0TR01"},                               // 75 Royal Mail 4 State
    {"123456"},                                 // 76 Singapore Post
    {"9812345678"},                             // 77 Swiss Parcel Post
    {"DAFTDAFT"},                               // 78 USPS DAFT
    {"A"},                                      // 79 USPS FIM
    {"C"},                                      // 80 USPS Horizontal Bars
    {"01234567094987654321"},                   // 81 USPS Intelligent Mail
    {"12345678901"},                            // 82 USPS PLANET
    {"12345"},                                  // 83 USPS POSTNET
    {"12345678"},                               // 84 USPS Sack Label
    {"1234567890"},                             // 85 USPS Tray Label
    {"Codablock-F test"},                       // 86 Codablock-F
    {"Code 16K"},                               // 87 Code 16K
    {"CODE 49"},                                // 88 Code 49
    {"Code One"},                               // 89 Code One
    {"MicroPDF417"},                            // 90 Micro PDF417
    {"12345"},                                  // 91 Micro QR Code
}};

}  // namespace tarn::linear
