#pragma once
// The platform's VARIANT and the shell's Variant, which shares its type numbers.
#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include "automation/variant.h"

namespace tarn {
class Picture;
}

namespace tarn::automation::com {

// A by-value VARIANT of the shell's types converts as it is; a by-reference I2, I4, R4 or BOOL stays
// by reference so the shell writes through it; other by-reference values are read through, and
// other numbers (bytes, 64-bit integers, currency, dates, decimals) become R8 so the shell's own
// conversion rules apply. DISP_E_TYPEMISMATCH for what the shell cannot take (objects, arrays, null).
HRESULT ToShellVariant(const VARIANT& in, Variant* out);

// The shell's value as a new VARIANT the caller owns: text as a BSTR, a picture as its IPictureDisp.
HRESULT ToPlatformVariant(const Variant& in, VARIANT* out);

// The platform's picture object over the placeable metafile bytes of picture; *out is null when
// picture is.
HRESULT PictureDispatch(const Picture* picture, IPictureDisp** out);

}  // namespace tarn::automation::com
