/*
 * Builds the Version property's labels at compile time. VersionLabelText's constructor fills fixed
 * 16-character buffers with digits and text, and MakeVersionLabels then wraps each buffer in a
 * string_view.
 */
#pragma once
// The property browser's labels of the Version property: "Auto", then "N - SxS" for the versions
// 1 to 40 (side S = 17 + 4N), built at compile time.
#include <array>
#include <cstddef>
#include <string_view>

namespace tarn {
namespace qr_labels {

inline constexpr int kVersions = 40;
inline constexpr size_t kLabelCapacity = 16;
using LabelText = std::array<char, kLabelCapacity>;

// Digits are collected least significant first, then copied out in reverse. The do-while loop
// writes "0" for zero. Nothing checks the capacity, so the caller must keep the label within 16
// characters.
constexpr void AppendNumber(LabelText& text, size_t& length, int number) {
  char digits[4] = {};
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) text[length++] = digits[--count];
}

constexpr void AppendText(LabelText& text, size_t& length, std::string_view part) {
  for (char c : part) text[length++] = c;
}

struct VersionLabelText {
  std::array<LabelText, kVersions + 1> Text{};
  std::array<size_t, kVersions + 1> Length{};

  constexpr VersionLabelText() {
    AppendText(Text[0], Length[0], "Auto");
    // For example, n = 3 gives side 29 and the label "3 - 29x29". The longest label, "40 -
    // 177x177", uses 12 of the 16 characters.
    for (int n = 1; n <= kVersions; ++n) {
      const int side = 17 + 4 * n;
      AppendNumber(Text[n], Length[n], n);
      AppendText(Text[n], Length[n], " - ");
      AppendNumber(Text[n], Length[n], side);
      AppendText(Text[n], Length[n], "x");
      AppendNumber(Text[n], Length[n], side);
    }
  }
};

inline constexpr VersionLabelText kVersionLabelText;

// Each view points into the static kVersionLabelText, so the views stay valid for the whole
// program.
constexpr std::array<std::string_view, kVersions + 1> MakeVersionLabels() {
  std::array<std::string_view, kVersions + 1> views{};
  for (size_t i = 0; i < views.size(); ++i) views[i] = {kVersionLabelText.Text[i].data(), kVersionLabelText.Length[i]};
  return views;
}

}  // namespace qr_labels

inline constexpr std::array<std::string_view, qr_labels::kVersions + 1> kQrVersionLabels = qr_labels::MakeVersionLabels();

}  // namespace tarn
