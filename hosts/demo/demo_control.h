#pragma once
// The control the PDF417 demo hosts, as the demo knows it: the ProgID it creates it by and the
// DISPIDs of the members its window and buttons call, fixed by the control's type library.
#include <oaidl.h>

namespace tarn::hosts::demo {

inline constexpr wchar_t kProgId[] = L"Stackline.PDF417";

inline constexpr DISPID kData = 1, kNarrowBarWidth = 4, kOrientation = 5, kErrorCorrectionLevel = 6, kMode = 7,
                        kY2XRatio = 8, kColumns = 9, kRows = 10, kTruncateSymbol = 11, kCopyToClipboard = 13,
                        kSaveAsWMF = 14, kImageData = 16, kRender = 17, kSetSize = 18, kHandleTilde = 20,
                        kGetActualSize = 23, kGetPatternData = 24;

}  // namespace tarn::hosts::demo
