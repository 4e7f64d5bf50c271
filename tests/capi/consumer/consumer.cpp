// A C++ program built against the installed package through find_package(Tarn):
//   consumer_cpp SYMBOLOGY OUTPUT MESSAGE [NAME=VALUE...]
// writes OUTPUT from the image in memory (format from its extension), after the property writes.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <tarn/tarn.h>

namespace {

// With Destroy as its deleter, unique_ptr calls tarn_destroy on every return from main. That is
// why Fail, unlike the C version, does not destroy the control itself.
struct Destroy {
  void operator()(tarn_control* control) const { tarn_destroy(control); }
};
using Control = std::unique_ptr<tarn_control, Destroy>;

// Suffixes are matched exactly and case-sensitively, so "x.PNG" falls through to TARN_FORMAT_AUTO.
tarn_format FormatOf(std::string_view path) {
  constexpr std::pair<std::string_view, tarn_format> kFormats[] = {
      {".bmp", TARN_FORMAT_BMP}, {".wmf", TARN_FORMAT_WMF}, {".emf", TARN_FORMAT_EMF},
      {".png", TARN_FORMAT_PNG}, {".svg", TARN_FORMAT_SVG}, {".eps", TARN_FORMAT_EPS}};
  for (const auto& [extension, format] : kFormats)
    if (path.ends_with(extension)) return format;
  return TARN_FORMAT_AUTO;
}

// %.*s with the view's size is needed because a string_view need not end in a NUL.
int Fail(const Control& control, std::string_view what) {
  std::fprintf(stderr, "consumer_cpp: %.*s: %s\n", static_cast<int>(what.size()), what.data(),
               tarn_last_error(control.get()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const Control control(tarn_create(argv[1]));
  if (!control) return 2;
  for (int i = 4; i < argc; ++i) {
    const std::string setting = argv[i];
    // The name and value are split at the first '=', so "A=b=c" sets A to "b=c".
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) return Fail(control, "NAME=VALUE");
    const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
    if (tarn_set_text(control.get(), name.c_str(), value.c_str()) != TARN_OK) return Fail(control, name);
  }
  if (tarn_set_message_utf8(control.get(), argv[3]) != TARN_OK) return Fail(control, "message");
  void* data = nullptr;
  size_t size = 0;
  // Only the memory image is made here; the file is written from it by the stream below.
  if (tarn_save_memory(control.get(), FormatOf(argv[2]), &data, &size) != TARN_OK) return Fail(control, "image");
  // owned hands the buffer back through tarn_free on every path out, including a failed write.
  const std::unique_ptr<void, decltype(&tarn_free)> owned(data, &tarn_free);
  std::ofstream file(argv[2], std::ios::binary);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file.good() ? 0 : Fail(control, "write");
}
