/*
 * Pairs each widget name of the two host windows with its numeric control ID. The constants sit in
 * one namespace per window: inputs and the picture take the 100s and buttons take the 200s. Two
 * name tables map the windows' names onto these constants for lookup by name. Both windows reuse
 * the same numbers, so an ID identifies a widget only together with its window.
 */
#pragma once
// The control IDs of the host windows' widgets, by the names the windows give them: the programs
// create their widgets with these IDs, and anything that drives a running window (the tests'
// driver, an accessibility tool) finds the widgets by them.
#include <array>
#include <string_view>

namespace tarn::hosts {

// Name is the text the window uses for the widget; Id is the value the widget is created with.
struct WidgetId {
  std::string_view Name;
  int Id;
};

namespace demo {
// The demo window's inputs and picture run from 101 to 114 with no gaps.
inline constexpr int kTxtMessage = 101, kChkUnicode = 102, kChkHandleTilde = 103, kCbxOrientation = 104,
                     kCbxECLevel = 105, kTxtRows = 106, kTxtColumns = 107, kCbxMode = 108,
                     kChkTruncateSymbol = 109, kCbxNarrowBarWidth = 110, kCbxY2XRatio = 111, kTxtWidth = 112,
                     kTxtHeight = 113, kPicture1 = 114;
// The buttons are numbered from 201, apart from the inputs, so the four print buttons run from 204
// to 207.
inline constexpr int kCmdCopy = 201, kCmdBMP = 202, kCmdWMF = 203, kCmdPrint1 = 204, kCmdPrint2 = 205,
                     kCmdPrint3 = 206, kCmdPrint4 = 207, kCmdExit = 208;
}  // namespace demo

namespace linedesk {
// The same values as in the demo window stand for different widgets here: 102 is the type list
// here but the Unicode box there.
inline constexpr int kTxtMessage = 101, kCbxType = 102, kTxtBarHeight = 103, kTxtNarrowBar = 104,
                     kChkAddCheckDigit = 105, kChkShowText = 106, kTxtWidth = 107, kTxtHeight = 108,
                     kPicture1 = 109;
// Here the print buttons come first, so cmdCopy is 206 rather than 201 as in the demo window.
inline constexpr int kCmdPrint1 = 201, kCmdPrint2 = 202, kCmdPrint3 = 203, kCmdBMP = 204, kCmdWMF = 205,
                     kCmdCopy = 206, kCmdExit = 207;
}  // namespace linedesk

// All 22 demo constants, 14 inputs and 8 buttons; adding a widget means raising the array size as
// well as adding its row.
inline constexpr std::array<WidgetId, 22> kDemoWidgets = {{
    {"txtMessage", demo::kTxtMessage},       {"chkUnicode", demo::kChkUnicode},
    {"chkHandleTilde", demo::kChkHandleTilde}, {"cbxOrientation", demo::kCbxOrientation},
    {"cbxECLevel", demo::kCbxECLevel},       {"txtRows", demo::kTxtRows},
    {"txtColumns", demo::kTxtColumns},       {"cbxMode", demo::kCbxMode},
    {"chkTruncateSymbol", demo::kChkTruncateSymbol}, {"cbxNarrowBarWidth", demo::kCbxNarrowBarWidth},
    {"cbxY2XRatio", demo::kCbxY2XRatio},     {"txtWidth", demo::kTxtWidth},
    {"txtHeight", demo::kTxtHeight},         {"Picture1", demo::kPicture1},
    {"cmdCopy", demo::kCmdCopy},             {"cmdBMP", demo::kCmdBMP},
    {"cmdWMF", demo::kCmdWMF},               {"cmdPrint1", demo::kCmdPrint1},
    {"cmdPrint2", demo::kCmdPrint2},         {"cmdPrint3", demo::kCmdPrint3},
    {"cmdPrint4", demo::kCmdPrint4},         {"cmdExit", demo::kCmdExit},
}};

// All 16 linear-window constants: 9 inputs and 7 buttons.
inline constexpr std::array<WidgetId, 16> kLinedeskWidgets = {{
    {"txtMessage", linedesk::kTxtMessage},     {"cbxType", linedesk::kCbxType},
    {"txtBarHeight", linedesk::kTxtBarHeight}, {"txtNarrowBar", linedesk::kTxtNarrowBar},
    {"chkAddCheckDigit", linedesk::kChkAddCheckDigit}, {"chkShowText", linedesk::kChkShowText},
    {"txtWidth", linedesk::kTxtWidth},         {"txtHeight", linedesk::kTxtHeight},
    {"Picture1", linedesk::kPicture1},         {"cmdPrint1", linedesk::kCmdPrint1},
    {"cmdPrint2", linedesk::kCmdPrint2},       {"cmdPrint3", linedesk::kCmdPrint3},
    {"cmdBMP", linedesk::kCmdBMP},             {"cmdWMF", linedesk::kCmdWMF},
    {"cmdCopy", linedesk::kCmdCopy},           {"cmdExit", linedesk::kCmdExit},
}};

}  // namespace tarn::hosts
