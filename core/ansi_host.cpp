// The host's code page where there is no system code page: the build's.
#include "core/code_page.h"

namespace tarn {

std::string ToAnsi(std::u16string_view text) { return ToAnsi(text, kAnsiCodePage); }
std::u16string FromAnsi(std::string_view bytes) { return FromAnsi(bytes, kAnsiCodePage); }

}  // namespace tarn
