// The C interface of libtarn: a thin layer over the controls, the automation shell's member
// tables (property access by name) and the image files the tool writes. Every entry point catches
// at this boundary, so no C++ exception reaches a C caller.
#include "tarn/tarn.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "automation/automation_status.h"
#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "automation/variant.h"
#include "core/code_page.h"
#include "core/device.h"
#include "core/status.h"
#include "files/file_output.h"
#include "library/colour_text.h"
#include "library/image_files.h"
#include "library/message_intake.h"
#include "library/property_listing.h"
#include "library/pixel_scale.h"
#include "library/symbologies.h"

namespace tarn {
namespace {

static_assert(TARN_OK == kOk && TARN_NOTHING_DONE == kNothingDone);
static_assert(TARN_E_POINTER == kInvalidPointer && TARN_E_OUTOFMEMORY == kOutOfMemory);
static_assert(TARN_E_FAIL == kFailed && TARN_E_ACCESSDENIED == kAccessDenied && TARN_E_WRITEFAULT == kWriteFault);
static_assert(TARN_E_NOTIMPL == kNotImplemented);
static_assert(TARN_E_MEMBERNOTFOUND == automation::kMemberNotFound && TARN_E_TYPEMISMATCH == automation::kTypeMismatch);
static_assert(TARN_E_UNKNOWNNAME == automation::kUnknownName && TARN_E_OVERFLOW == automation::kOverflow);
static_assert(TARN_E_INVALIDARG == automation::kInvalidArgument);
// The header's version numbers are the project's (project() in the top CMakeLists.txt).
static_assert(TARN_VERSION_MAJOR == TARN_PROJECT_VERSION_MAJOR && TARN_VERSION_MINOR == TARN_PROJECT_VERSION_MINOR &&
              TARN_VERSION_PATCH == TARN_PROJECT_VERSION_PATCH);

constexpr int32_t kMaxResolution = 100000;

// The words for a status the controls or the shell return, for tarn_status_text and
// tarn_last_error. Every text is a literal: tarn_status_text hands it out as it is.
const char* StatusText(int32_t status) {
  switch (status) {
    case kOk: return "success";
    case kNothingDone: return "the request did nothing";
    case kInvalidPointer: return "a required pointer is NULL";
    case kOutOfMemory: return "out of memory";
    case kFailed: return "no image of this box size";
    case kAccessDenied: return "access denied";
    case kWriteFault: return "the file could not be written";
    case kNotImplemented: return "not implemented";
    case automation::kMemberNotFound: return "the control's interface has no such get or put";
    case automation::kTypeMismatch: return "the value does not convert to the property's type";
    case automation::kUnknownName: return "the control has no property of this name";
    case automation::kOverflow: return "the value is out of the property's range";
    case automation::kInvalidArgument: return "invalid argument";
    default: return "failed (a status libtarn does not know)";
  }
}

// The format is an int from the caller: only the numbers of the format table become a format.
std::optional<library::ImageFormat> FormatOf(int format, const char* path) {
  if (format == TARN_FORMAT_AUTO) return path != nullptr ? library::FormatOfPath(path) : std::nullopt;
  const library::ImageFormatRow* row = library::RowNumbered(format);
  return row != nullptr ? std::optional(row->Format) : std::nullopt;
}

}  // namespace
}  // namespace tarn

// One control with the shell that maps interface names onto it, its screen and its image box.
struct tarn_control {
  explicit tarn_control(std::unique_ptr<tarn::SymbolControl> made) : control(std::move(made)), shell(*control) {
    control->SetScreen(&screen);
  }

  std::unique_ptr<tarn::SymbolControl> control;
  tarn::automation::ControlShell shell;
  tarn::FixedDevice screen{tarn::kDefaultScreenResolution, tarn::kDefaultScreenResolution};
  tarn::library::BoxSize box;
  int32_t scale = 0;  // pixels per module, or 0
  std::string error;

  // Runs one entry point: clears the error, answers an exhausted allocator with its status, and
  // keeps the words for a failure (the call's own, or the status's).
  template <typename Call>
  tarn_status Run(Call&& call) noexcept {
    error.clear();
    tarn_status status = TARN_OK;
    try {
      status = call();
    } catch (const std::bad_alloc&) {
      status = TARN_E_OUTOFMEMORY;  // as CatchOutOfMemory answers at the other entry points
    } catch (...) {
      // The members throw nothing else; should a library below ever do so, the C caller still
      // gets a status (CatchOutOfMemory, being noexcept, would end the program instead).
      status = TARN_E_FAIL;
    }
    if (status != TARN_OK && error.empty()) {
      try {
        error = tarn::StatusText(status);
      } catch (...) {
      }
    }
    return status;
  }

  // A message set other than by tarn_set_gs1 is no GS1 element data.
  void PlainMessage() { control->MutableState().Encoding.Gs1 = false; }

  tarn_status Fail(tarn_status status, std::string words) {
    error = std::move(words);
    return status;
  }
  tarn_status Fail(tarn::Error refused) { return Fail(refused.Code, std::move(refused.Sentence)); }

  // A message through the library's one intake: taken whole, or refused with nothing changed.
  tarn_status PutMessage(tarn::library::MessageForm form, const char* text) {
    if (text == nullptr) return TARN_E_POINTER;
    return PutMessage(form, std::string_view(text));
  }
  tarn_status PutMessage(tarn::library::MessageForm form, std::string_view value) {
    return Fail(tarn::library::PutMessage(*control, {form, value}));
  }

  // The DISPID of an interface name, or the failure.
  tarn_status Find(const char* name, int32_t& dispid) {
    if (name == nullptr) return TARN_E_POINTER;
    const tarn_status status = shell.GetIDOfName(tarn::Utf8ToUtf16(name), &dispid);
    if (status != TARN_OK) return Fail(status, "the control has no property " + std::string(name));
    return status;
  }

  // The type of value a put of the property takes, or ArgType::None when it has no put.
  tarn::automation::ArgType PutType(const char* name) const {
    if (name == nullptr) return tarn::automation::ArgType::None;
    const tarn::automation::MemberRow* row =
        tarn::automation::FindMember(control->Kind(), name, tarn::automation::MemberKind::Put);
    return row != nullptr ? row->Signature().Value : tarn::automation::ArgType::None;
  }

  tarn_status Put(const char* name, tarn::automation::Variant value) {
    int32_t dispid = 0;
    if (const tarn_status found = Find(name, dispid); found != TARN_OK) return found;
    const std::string message = control->State().Message;
    const tarn_status status = shell.Invoke(dispid, tarn::automation::kInvokePropertyPut, {&value, 1}, nullptr);
    if (control->State().Message != message) PlainMessage();
    if (status == TARN_NOTHING_DONE) return Fail(status, "the control did not take " + std::string(name));
    return status;
  }

  // The property's value converted to type `to`.
  tarn_status Get(const char* name, tarn::automation::VarType to, tarn::automation::Variant& value) {
    int32_t dispid = 0;
    if (const tarn_status found = Find(name, dispid); found != TARN_OK) return found;
    tarn::automation::Variant read;
    const tarn_status status = shell.Invoke(dispid, tarn::automation::kInvokePropertyGet, {}, &read);
    if (status != TARN_OK) return status;
    return tarn::automation::ChangeType(read, to, &value);
  }

  // An encoding of the control's state on the handle's workspace, which Keep takes back once the
  // request is done with the symbol: a handle makes that control once, not on every request.
  tarn::library::Symbol Encode(tarn::EntryPoint entry) {
    return tarn::library::Encode(*control, entry, std::move(workspace));
  }
  void Keep(tarn::library::Symbol& symbol) { workspace = symbol.TakeWorkspace(); }
  std::unique_ptr<tarn::SymbolControl> workspace;

  // The image of the control's state, drawn from an encoding of its own: the control is left as it
  // was. No symbol, a symbol the caller's box crops, or a setting that left the symbol without a
  // single module is TARN_NOTHING_DONE with the reason, and its bytes are not delivered, so a
  // caller never takes a blank or cropped label for a barcode.
  tarn_status Image(int format, const char* path, tarn::library::Image& image) {
    if (format != TARN_FORMAT_AUTO && tarn::library::RowNumbered(format) == nullptr)
      return Fail(TARN_E_INVALIDARG, "format " + std::to_string(format) + " is no tarn_format value (0 to " +
                                         std::to_string(tarn::library::HighestFormatNumber()) + ")");
    const std::optional<tarn::library::ImageFormat> chosen = tarn::FormatOf(format, path);
    if (!chosen) return Fail(TARN_E_INVALIDARG, "no image format given, or the file name has no known extension");
    tarn::library::Symbol symbol = Encode(tarn::EntryPoint::Export);
    tarn::Result<tarn::library::Image> drawn =
        tarn::library::Draw(symbol, *chosen, {box, scale, screen.HorizontalResolution()});
    Keep(symbol);
    if (!drawn) return Fail(drawn.error());
    if (drawn->Fault) return Fail(TARN_NOTHING_DONE, std::move(drawn->Fault.Sentence));
    image = std::move(*drawn);
    return TARN_OK;
  }

  // The control's property listing, made on the first request and kept for the handle's life
  // (it never changes), so the texts tarn_property_info hands out stay valid.
  std::vector<tarn::library::PropertyInfo> properties;
  bool propertiesListed = false;

  const std::vector<tarn::library::PropertyInfo>& Properties() {
    if (!propertiesListed) {
      for (tarn::library::PropertyInfo& info : tarn::library::ListProperties(control->Kind())) {
        // The C functions write properties only: the setting methods are the tool's.
        if (!info.SettingMethod) properties.push_back(std::move(info));
      }
      propertiesListed = true;
    }
    return properties;
  }
};

namespace {

// Runs call on a live handle; a NULL handle is TARN_E_POINTER.
template <typename Call>
tarn_status OnHandle(tarn_control* control, Call&& call) noexcept {
  if (control == nullptr) return TARN_E_POINTER;
  return control->Run([&] { return call(*control); });
}

}  // namespace

extern "C" {

const char* tarn_version(void) { return TARN_PROJECT_VERSION; }

const char* tarn_status_text(tarn_status status) { return tarn::StatusText(status); }

const char* tarn_symbology_name(size_t index) {
  const auto& symbologies = tarn::library::kSymbologies;
  // The names are literals of the registry, so their data ends in a NUL.
  return index < std::size(symbologies) ? symbologies[index].Name.data() : nullptr;
}

int tarn_format_count(void) { return static_cast<int>(std::size(tarn::library::kImageFormats)); }

// The table's names are literals, so the pointer stays valid and NUL-terminated.
const char* tarn_format_name(int format) {
  const tarn::library::ImageFormatRow* row = tarn::library::RowNumbered(format);
  return row != nullptr ? row->Name.data() : nullptr;
}

tarn_control* tarn_create(const char* symbology) {
  if (symbology == nullptr) return nullptr;
  try {
    std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl(symbology);
    if (!control) return nullptr;
    return new tarn_control(std::move(control));
  } catch (...) {
    return nullptr;
  }
}

void tarn_destroy(tarn_control* control) { delete control; }

const char* tarn_last_error(const tarn_control* control) {
  return control == nullptr ? "no control (a NULL handle)" : control->error.c_str();
}

tarn_status tarn_set_int(tarn_control* control, const char* name, int32_t value) {
  return OnHandle(control, [&](tarn_control& c) { return c.Put(name, tarn::automation::Variant::I4(value)); });
}

tarn_status tarn_set_float(tarn_control* control, const char* name, double value) {
  return OnHandle(control, [&](tarn_control& c) { return c.Put(name, tarn::automation::Variant::R8(value)); });
}

tarn_status tarn_set_text(tarn_control* control, const char* name, const char* utf8) {
  return OnHandle(control, [&](tarn_control& c) {
    if (utf8 == nullptr) return TARN_E_POINTER;
    const tarn::automation::ArgType type = c.PutType(name);
    // A colour also reads as #RRGGBB, which no late-bound conversion takes.
    if (type == tarn::automation::ArgType::Colour) {
      if (const std::optional<uint32_t> colour = tarn::library::ParseColour(utf8))
        return c.Put(name, tarn::automation::Variant::UI4(*colour));
    }
    // Text the code page cannot hold is refused, as the tool refuses it, never stored as '?'.
    if (type == tarn::automation::ArgType::Text) {
      if (tarn::Error refused = tarn::library::UnmappedText(name, utf8)) return c.Fail(std::move(refused));
    }
    return c.Put(name, tarn::automation::Variant::Text(tarn::Utf8ToUtf16(utf8)));
  });
}

tarn_status tarn_get_int(tarn_control* control, const char* name, int32_t* value) {
  return OnHandle(control, [&](tarn_control& c) {
    if (value == nullptr) return TARN_E_POINTER;
    tarn::automation::Variant read;
    const tarn_status status = c.Get(name, tarn::automation::VarType::I4, read);
    if (status == TARN_OK) *value = static_cast<int32_t>(read.Integer());
    return status;
  });
}

tarn_status tarn_get_float(tarn_control* control, const char* name, double* value) {
  return OnHandle(control, [&](tarn_control& c) {
    if (value == nullptr) return TARN_E_POINTER;
    tarn::automation::Variant read;
    const tarn_status status = c.Get(name, tarn::automation::VarType::R8, read);
    if (status == TARN_OK) *value = read.Real();
    return status;
  });
}

tarn_status tarn_get_text(tarn_control* control, const char* name, char* buffer, size_t size, size_t* length) {
  return OnHandle(control, [&](tarn_control& c) {
    if (length == nullptr) return TARN_E_POINTER;
    tarn::automation::Variant read;
    const tarn_status status = c.Get(name, tarn::automation::VarType::Text, read);
    if (status != TARN_OK) return status;
    const std::string text = tarn::Utf16ToUtf8(read.TextOrNull().value_or(std::u16string()));
    *length = text.size();
    if (buffer == nullptr) return TARN_OK;
    if (size <= text.size()) return c.Fail(TARN_E_INVALIDARG, "the buffer is too small for the text and its NUL");
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return TARN_OK;
  });
}

tarn_status tarn_set_message_utf8(tarn_control* control, const char* text) {
  return OnHandle(control, [&](tarn_control& c) { return c.PutMessage(tarn::library::MessageForm::Text, text); });
}

tarn_status tarn_set_message(tarn_control* control, const void* bytes, size_t size) {
  return OnHandle(control, [&](tarn_control& c) {
    if (bytes == nullptr && size != 0) return TARN_E_POINTER;
    const std::string_view message(static_cast<const char*>(bytes), bytes == nullptr ? 0 : size);
    return c.PutMessage(tarn::library::MessageForm::Bytes, message);
  });
}

tarn_status tarn_set_gs1(tarn_control* control, const char* element_string) {
  return OnHandle(control,
                  [&](tarn_control& c) { return c.PutMessage(tarn::library::MessageForm::Gs1, element_string); });
}

tarn_status tarn_set_message_unicode(tarn_control* control, const char* utf8) {
  return OnHandle(control, [&](tarn_control& c) { return c.PutMessage(tarn::library::MessageForm::Unicode, utf8); });
}

tarn_status tarn_set_eci(tarn_control* control, int32_t designator) {
  return OnHandle(control, [&](tarn_control& c) {
    return c.Fail(tarn::library::SetEci(*c.control, designator));
  });
}

tarn_status tarn_set_structured_append(tarn_control* control, int allow, int symbol_id, int symbol_count) {
  return OnHandle(control, [&](tarn_control& c) {
    auto fits = [](int value) { return value >= INT16_MIN && value <= INT16_MAX; };
    if (!fits(symbol_id) || !fits(symbol_count))
      return c.Fail(TARN_E_INVALIDARG, "symbol_id and symbol_count are 16-bit numbers");
    return static_cast<tarn_status>(c.control->SetStructuredAppend(
        allow != 0 ? tarn::kTrue : tarn::kFalse, static_cast<int16_t>(symbol_id), static_cast<int16_t>(symbol_count)));
  });
}

tarn_status tarn_pattern(tarn_control* control, uint8_t* modules, size_t size, int32_t* rows, int32_t* columns) {
  return OnHandle(control, [&](tarn_control& c) {
    if (rows == nullptr || columns == nullptr) return TARN_E_POINTER;
    tarn::library::Symbol symbol = c.Encode(tarn::EntryPoint::PatternData);
    c.Keep(symbol);
    // The symbol's own grid, one byte a module: no detour through the text rows of `tarn pattern`.
    const tarn::Result<tarn::ModulePattern> pattern = tarn::library::BuiltPattern(symbol);
    if (!pattern) return c.Fail(pattern.error());
    *rows = pattern->Rows;
    *columns = pattern->Columns;
    if (modules == nullptr) return TARN_OK;
    if (size < static_cast<size_t>(*rows) * static_cast<size_t>(*columns))
      return c.Fail(TARN_E_INVALIDARG, "the buffer is smaller than rows x columns");
    for (int32_t r = 0; r < *rows; ++r)
      for (int32_t k = 0; k < *columns; ++k) *modules++ = pattern->IsDark(r, k) ? 1 : 0;
    return TARN_OK;
  });
}

tarn_status tarn_codewords(tarn_control* control, uint16_t* codewords, size_t size, size_t* count) {
  return OnHandle(control, [&](tarn_control& c) {
    if (count == nullptr) return TARN_E_POINTER;
    tarn::library::Symbol symbol = c.Encode(tarn::EntryPoint::Paint);
    const auto painted = tarn::library::Codewords(symbol);
    c.Keep(symbol);
    if (!painted) return c.Fail(painted.error());
    *count = painted->size();
    if (codewords == nullptr) return TARN_OK;
    if (size < painted->size()) return c.Fail(TARN_E_INVALIDARG, "the buffer holds fewer codewords than the symbol has");
    for (uint16_t codeword : *painted) *codewords++ = codeword;
    return TARN_OK;
  });
}

tarn_status tarn_actual_rc(tarn_control* control, int32_t* rows, int32_t* columns) {
  return OnHandle(control, [&](tarn_control& c) { return c.control->GetActualRC(rows, columns); });
}

tarn_status tarn_actual_size(tarn_control* control, int32_t* width, int32_t* height) {
  return OnHandle(control,
                  [&](tarn_control& c) { return c.control->GetActualSize(tarn::kTrue, nullptr, width, height); });
}

tarn_status tarn_set_resolution(tarn_control* control, int32_t dpi) {
  return OnHandle(control, [&](tarn_control& c) {
    if (dpi <= 0 || dpi > tarn::kMaxResolution) return c.Fail(TARN_E_INVALIDARG, "the resolution is 1 to 100000 dpi");
    c.screen = tarn::FixedDevice(dpi, dpi);
    return TARN_OK;
  });
}

tarn_status tarn_set_size(tarn_control* control, int32_t width, int32_t height) {
  return OnHandle(control, [&](tarn_control& c) {
    c.box.emplace(width, height);
    c.scale = 0;
    return c.control->SetSize(width, height);
  });
}

tarn_status tarn_fit_size(tarn_control* control) {
  return OnHandle(control, [&](tarn_control& c) {
    c.box.reset();
    c.scale = 0;
    return TARN_OK;
  });
}

tarn_status tarn_set_scale(tarn_control* control, int32_t n) {
  return OnHandle(control, [&](tarn_control& c) {
    if (n != 0 && !tarn::library::IsPixelScale(n))
      return c.Fail(TARN_E_INVALIDARG, "the scale is 1 to " + std::to_string(tarn::library::kMostPixelsPerModule) +
                                           " pixels a module, or 0 for none");
    c.scale = n;
    if (n != 0) c.box.reset();
    return TARN_OK;
  });
}

tarn_status tarn_save_file(tarn_control* control, int format, const char* path) {
  return OnHandle(control, [&](tarn_control& c) {
    if (path == nullptr) return TARN_E_POINTER;
    tarn::library::Image image;
    if (const tarn_status status = c.Image(format, path, image); status != TARN_OK) return status;
    std::error_code reason;
    const tarn_status written = tarn::WriteFileReplacing(path, {image.Bytes}, &reason);
    if (written != TARN_OK) return c.Fail(written, "cannot write " + std::string(path) + ": " + reason.message());
    return TARN_OK;
  });
}

tarn_status tarn_save_memory(tarn_control* control, int format, void** data, size_t* size) {
  return OnHandle(control, [&](tarn_control& c) {
    if (data == nullptr || size == nullptr) return TARN_E_POINTER;
    *data = nullptr;
    *size = 0;
    tarn::library::Image image;
    if (const tarn_status status = c.Image(format, nullptr, image); status != TARN_OK) return status;
    void* bytes = std::malloc(image.Bytes.empty() ? 1 : image.Bytes.size());
    if (bytes == nullptr) return TARN_E_OUTOFMEMORY;
    if (!image.Bytes.empty()) std::memcpy(bytes, image.Bytes.data(), image.Bytes.size());
    *data = bytes;
    *size = image.Bytes.size();
    return TARN_OK;
  });
}

void tarn_free(void* data) { std::free(data); }

tarn_status tarn_property_count(tarn_control* control, size_t* count) {
  return OnHandle(control, [&](tarn_control& c) {
    if (count == nullptr) return TARN_E_POINTER;
    *count = c.Properties().size();
    return TARN_OK;
  });
}

tarn_status tarn_property_info(tarn_control* control, size_t index, tarn_property* info) {
  return OnHandle(control, [&](tarn_control& c) {
    if (info == nullptr) return TARN_E_POINTER;
    const auto& properties = c.Properties();
    if (index >= properties.size()) return c.Fail(TARN_E_INVALIDARG, "no property of this index (tarn_property_count)");
    const tarn::library::PropertyInfo& property = properties[index];
    *info = tarn_property{property.Name.c_str(),    property.Type.c_str(),    property.Values.c_str(),
                          property.Unit.c_str(),    property.Initial.c_str(), property.Meaning.c_str()};
    return TARN_OK;
  });
}

}  // extern "C"
