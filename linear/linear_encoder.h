#pragma once
// The linear control's encoder: runs the encoder library for one entry of the symbology list and
// turns its output into our module form, rows of modules with a height each.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/encode_result.h"
#include "linear/linear_symbologies.h"

struct zint_symbol;

namespace tarn::linear {

struct LinearOptions {
  int16_t Symbology = 4;
  // The bar height in modules (BarHeight / NarrowBarWidth): the height the symbol's rows share.
  float HeightModules = 50.0f;
  bool AddCheckDigit = false;
  std::string_view Secondary;  // the 2D part of the composites
  int16_t CodeOneVersion = 0;
  int16_t MicroPdfColumns = 0;
  int16_t MicroQrVersion = 0;
  int16_t MicroQrLevel = 0;
  // The message is GS1 element data (GS bytes between fields), for the entries Gs1InputOf names.
  bool Gs1 = false;
};

class LinearEncoder {
 public:
  LinearEncoder() = default;
  LinearEncoder(const LinearEncoder&) = delete;
  LinearEncoder& operator=(const LinearEncoder&) = delete;

  // Symbol: one pattern row per symbol row, Chosen.Rows its row count. A failure carries the
  // encoder library's own text in Detail.
  EncodeResult Encode(std::string_view message, const LinearOptions& options);

  // Of the last successful Encode: each row's height in modules, the human-readable text (ASCII
  // or UTF-8, empty when the symbology has none), and the entry that built it.
  std::span<const float> RowHeights() const { return heights_; }
  std::string_view Text() const { return text_; }
  const LinearEntry* Entry() const { return entry_; }

 private:
  EncodeResult Fail(EncodeFailure failure, std::string detail);
  void CopyModules(const zint_symbol& symbol);

  std::vector<uint8_t> cells_;
  std::vector<float> heights_;
  std::string text_;
  std::string detail_;
  const LinearEntry* entry_ = nullptr;
};

// The library's input for GS1 element data (see Gs1Input), or "" with problem set to why the entry
// cannot carry it.
std::string Gs1LibraryData(const LinearEntry& entry, std::string_view message, std::string& problem);

// Why the message breaks an entry's own rules (charset, prefix, length); empty when it does not.
std::string EntryRuleViolation(const LinearEntry& entry, std::string_view message);

}  // namespace tarn::linear
