#pragma once
// The tool's documents that are written from its command and option tables: the manual page and
// the bash and zsh completions. tarn_docs writes them at build time; `make install` installs them.
#include <string>

namespace tarn::cli {

std::string ManualPage();
std::string BashCompletion();
std::string ZshCompletion();

}  // namespace tarn::cli
