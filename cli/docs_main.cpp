// tarn_docs: writes one of the documents of cli/docs.h into a file, for the build.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/docs.h"

// The kind is read only when exactly two arguments follow the program name, so any other count
// falls through to the usage message.
int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? argv[1] : "";
  const std::string text = kind == "manual" ? tarn::cli::ManualPage()
                           : kind == "bash" ? tarn::cli::BashCompletion()
                           : kind == "zsh"  ? tarn::cli::ZshCompletion()
                                            : std::string();
  // An unknown kind yields an empty text, and so would a document that came out empty.
  if (text.empty()) {
    std::fputs("usage: tarn_docs (manual | bash | zsh) FILE\n", stderr);
    return 2;
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The file is closed whenever it opened, even after a short write. A failed close also counts as
  // an error because buffered bytes may be lost there.
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
