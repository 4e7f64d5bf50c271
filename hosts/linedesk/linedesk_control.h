#pragma once
// The control the linear demo hosts, as the demo knows it: the ProgID it creates it by and the
// DISPIDs of the members its window and buttons call, fixed by the control's type library.
#include <oaidl.h>

namespace tarn::hosts::linedesk {

inline constexpr wchar_t kProgId[] = L"Barcode.TarnBarcode";

inline constexpr DISPID kBarHeight = 3, kNarrowBarWidth = 4, kAddCheckDigit = 21, kSymbology = 27, kShowText = 29,
                        kCopyToClipboard = 31, kSaveAsWMF = 32, kImageData = 34, kData = 36, kRender = 38,
                        kSetSize = 39, kGetActualSize = 42, kSetSecondaryMessage = 43, kSetCodeOneVersion = 44,
                        kSetMicroPdfColumns = 45, kSetMicroQrOptions = 46, kBearerBars = 47;

}  // namespace tarn::hosts::linedesk
