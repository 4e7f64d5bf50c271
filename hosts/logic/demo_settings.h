#pragma once
// The PDF417 demo window without the window: its lists, what its widgets hold, and the routine that
// copies them into the control in a fixed order, stopping silently at the first conversion or call
// that fails (the settings before it stay sent, those after it keep their previous values).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::hosts {

inline constexpr std::string_view kDemoCaption = "Tarn PDF417 ActiveX Demo";
inline constexpr std::array<std::string_view, 4> kOrientationItems = {"0 Degree", "90 Degrees", "180 Degrees",
                                                                       "270 Degrees"};
inline constexpr std::array<std::string_view, 9> kEcLevelItems = {"Level 0", "Level 1", "Level 2",
                                                                   "Level 3", "Level 4", "Level 5",
                                                                   "Level 6", "Level 7", "Level 8"};
inline constexpr std::array<std::string_view, 3> kModeItems = {"Binary", "Text", "Auto"};
inline constexpr std::array<std::string_view, 4> kNarrowBarWidthItems = {"0.03", "0.05", "0.07", "0.09"};
inline constexpr std::array<std::string_view, 4> kY2XRatioItems = {"3.0", "4.0", "5.0", "6.0"};

// The list selections the window makes while it loads, in this order; each runs ApplySettings.
enum class DemoList { Orientation, EcLevel, Mode, NarrowBarWidth, Y2XRatio };
struct ListSelection {
  DemoList List;
  int Index;
};
inline constexpr std::array<ListSelection, 5> kDemoStartSelections = {{{DemoList::Mode, 0},
                                                                        {DemoList::EcLevel, 2},
                                                                        {DemoList::Y2XRatio, 0},
                                                                        {DemoList::NarrowBarWidth, 2},
                                                                        {DemoList::Orientation, 0}}};

// The rows and columns the window offers; a value outside them is sent as 3.
inline constexpr int16_t kDemoFallbackRowsColumns = 3;
inline constexpr int16_t kDemoMaxRows = 90;
inline constexpr int16_t kDemoMaxColumns = 30;

// What the widgets hold. A list index is -1 while a list has no selection (its text is then empty).
struct DemoForm {
  std::string Message = "1234";  // UTF-8
  bool Unicode = false;
  bool HandleTilde = false;
  int OrientationIndex = -1;
  int EcLevelIndex = -1;
  std::string Rows = "3";
  std::string Columns = "3";
  int ModeIndex = -1;
  bool TruncateSymbol = false;
  std::string NarrowBarWidth;  // the list's text
  std::string Y2XRatio;
  std::string Width = "90";
  std::string Height = "100";
};

// The window-level white space (16-bit), changed only by ApplySettings.
struct DemoWhiteSpace {
  int16_t Horizontal = 0;
  int16_t Vertical = 0;
};

// The control's members the window writes; each answers whether the call succeeded.
class DemoControl {
 public:
  virtual ~DemoControl() = default;
  virtual bool PutData(const std::string& utf8) = 0;
  virtual bool PutHandleTilde(bool on) = 0;
  virtual bool PutRows(int16_t rows) = 0;
  virtual bool PutColumns(int16_t columns) = 0;
  virtual bool PutErrorCorrectionLevel(int16_t level) = 0;
  virtual bool PutMode(int16_t mode) = 0;
  virtual bool PutTruncateSymbol(bool on) = 0;
  virtual bool PutNarrowBarWidth(float centimetres) = 0;
  virtual bool PutY2XRatio(float ratio) = 0;
  virtual bool PutOrientation(int16_t index) = 0;
};

// Copies the form into the control; false when a step failed and the rest was left out.
bool ApplyDemoSettings(const DemoForm& form, DemoControl& control, DemoWhiteSpace& whiteSpace);

// The box the control is sized to around a symbol of w x h unrotated pixels: at 90 or 270 degrees
// (list index 1 or 3) the symbol stands on its side, so its width and height swap.
struct BoxSize {
  int32_t Width;
  int32_t Height;
};
BoxSize FitControlBox(int32_t width, int32_t height, int orientationIndex, DemoWhiteSpace whiteSpace);

}  // namespace tarn::hosts
