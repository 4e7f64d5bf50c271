// The C library as a caller drives it: the input is a small program of libtarn calls on two
// handle slots (a byte picks each call, the bytes after it give names, values and sizes). Every
// answer is checked against the header's promises; every buffer handed out is freed, so a leak
// shows in the sanitizer's leak check. Boxes, scales and resolutions are clamped so that every
// drawing stays small.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tarn/tarn.h"

namespace {

using tarn::fuzz::Expect;

// Besides ordinary names, the list holds a differently cased one, the empty name and a made-up
// one, so that lookups of names that match only without case, are empty or are unknown get
// exercised too.
constexpr const char* kPropertyNames[] = {
    "Data",        "BarColor",   "BackColor",      "Orientation",     "ModuleSize", "Mode",
    "PreferredFormat", "Version", "Level",         "Columns",         "Rows",       "HandleTilde",
    "Symbology",   "NarrowBarWidth", "Ratio",      "QuietZone",       "ErrorCorrection", "Truncated",
    "moduleSIZE",  "",           "NoSuchProperty"};
// Bounds the message bytes in calls 8, 9 and 22.
constexpr size_t kMaxMessage = 256;  // a linear symbol's width grows with its message

// A null control stands for an empty slot, and calls are still made on it so that every function's
// handling of a NULL handle is exercised.
struct Handle {
  tarn_control* control = nullptr;
};

// Half the time a random name of up to 16 bytes, which tarn_create may refuse; otherwise a name
// from tarn_symbology_name, whose list ends at the first NULL answer.
std::string SymbologyName(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(16);
  // The library's own list: what tarn_create takes.
  size_t count = 0;
  while (tarn_symbology_name(count) != nullptr) ++count;
  return tarn_symbology_name(in.ConsumeIntegralInRange<size_t>(0, count - 1));
}

std::string PropertyName(FuzzedDataProvider& in) {
  // One draw in eight (0 of 0 to 7) gives a random name of up to 24 bytes; the rest pick from
  // kPropertyNames.
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.ConsumeRandomLengthString(24);
  return kPropertyNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kPropertyNames) - 1)];
}

// A status of a call on control: anything but success leaves words in tarn_last_error.
void CheckStatus(const tarn_control* control, tarn_status status) {
  Expect(tarn_status_text(status) != nullptr, "tarn_status_text never answers NULL");
  const char* error = tarn_last_error(control);
  Expect(error != nullptr, "tarn_last_error never answers NULL");
  // Only a failure must leave a non-empty reason; a success may leave any text, including an empty
  // one.
  if (status != TARN_OK) Expect(error[0] != '\0', "a failed call leaves a reason in tarn_last_error");
}

void GetText(tarn_control* control, FuzzedDataProvider& in) {
  const std::string name = PropertyName(in);
  const size_t size = in.ConsumeIntegralInRange<size_t>(0, 80);
  // One byte more than the size passed, all 0x7f: the byte at index size is a guard that changes
  // only if the call writes past the size it was given.
  std::vector<char> buffer(size + 1, '\x7f');
  size_t length = 12345;
  // A null buffer asks only for the length.
  const bool measure = in.ConsumeBool();
  const tarn_status status = tarn_get_text(control, name.c_str(), measure ? nullptr : buffer.data(), size, &length);
  CheckStatus(control, status);
  if (status == TARN_OK && !measure) {
    // The text and its NUL must fit: with size 5 the length is at most 4, the NUL sitting at
    // buffer[4].
    Expect(length < size && buffer[length] == '\0', "tarn_get_text ends the text it writes with a NUL");
    Expect(buffer[size] == '\x7f', "tarn_get_text writes inside the buffer");
  }
}

// Every save gets a small box or a small scale first, so no property makes a huge drawing.
void SaveMemory(tarn_control* control, FuzzedDataProvider& in) {
  // Both ranges include negative and zero values, so refused sizes and scales are exercised as
  // well as accepted ones.
  if (in.ConsumeBool())
    CheckStatus(control, tarn_set_size(control, in.ConsumeIntegralInRange(-2, 300), in.ConsumeIntegralInRange(-2, 300)));
  else
    CheckStatus(control, tarn_set_scale(control, in.ConsumeIntegralInRange(-1, 4)));
  // Half the time a small value from -1 to 8, otherwise any int, so values far outside any format
  // list are also passed.
  const int format = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 8) : in.ConsumeIntegral<int>();
  // Non-null data and a non-zero size are preset, so that a failed call that leaves them untouched
  // is caught by the check below.
  void* data = reinterpret_cast<void*>(uintptr_t{1});
  size_t size = 99;
  const tarn_status status = tarn_save_memory(control, format, &data, &size);
  CheckStatus(control, status);
  if (status == TARN_OK) {
    Expect(data != nullptr && size > 0, "a saved image has bytes");
    // A volatile read of the last byte, so the address sanitizer reports a buffer shorter than the
    // size claimed.
    static_cast<void>(static_cast<volatile unsigned char*>(data)[size - 1]);
  } else if (control != nullptr) {
    // With a null control a failed call's outputs are not checked, and data may still hold the
    // preset address 1.
    Expect(data == nullptr && size == 0, "a failed tarn_save_memory gives NULL data and size 0");
  }
  // The preset address 1 must never reach tarn_free, so with a null control only a successful
  // call's data is freed.
  if (status == TARN_OK || control != nullptr) tarn_free(data);
}

void Pattern(tarn_control* control, FuzzedDataProvider& in) {
  int32_t rows = -1;
  int32_t columns = -1;
  const size_t size = in.ConsumeIntegralInRange<size_t>(0, 40000);
  // As in GetText, the byte at index size is a 0x55 guard against writes past the given size.
  std::vector<uint8_t> modules(size + 1, 0x55);
  const bool measure = in.ConsumeBool();
  const tarn_status status = tarn_pattern(control, measure ? nullptr : modules.data(), size, &rows, &columns);
  CheckStatus(control, status);
  if (status == TARN_OK && !measure) {
    // The product is taken in size_t so it cannot overflow int32_t: rows 3 and columns 4 need a
    // size of at least 12.
    Expect(rows >= 0 && columns >= 0 && static_cast<size_t>(rows) * static_cast<size_t>(columns) <= size,
           "tarn_pattern fills only a buffer that holds the pattern");
    Expect(modules[size] == 0x55, "tarn_pattern writes inside the buffer");
    // Only the first rows × columns bytes are the pattern; the rest keep 0x55 and go unchecked.
    for (size_t i = 0; i < static_cast<size_t>(rows) * static_cast<size_t>(columns); ++i)
      Expect(modules[i] <= 1, "a module is 0 or 1");
  }
}

void Codewords(tarn_control* control, FuzzedDataProvider& in) {
  const size_t size = in.ConsumeIntegralInRange<size_t>(0, 4000);
  // The element at index size is a 0xBEEF guard.
  std::vector<uint16_t> codewords(size + 1, 0xBEEF);
  size_t count = 0;
  const bool measure = in.ConsumeBool();
  const tarn_status status = tarn_codewords(control, measure ? nullptr : codewords.data(), size, &count);
  CheckStatus(control, status);
  if (status == TARN_OK && !measure) Expect(codewords[size] == 0xBEEF, "tarn_codewords writes inside the buffer");
}

void Properties(tarn_control* control, FuzzedDataProvider& in) {
  size_t count = 0;
  const tarn_status status = tarn_property_count(control, &count);
  CheckStatus(control, status);
  // Indexes up to count + 2 are drawn, so the count itself and indexes past it are asked too.
  const size_t index = in.ConsumeIntegralInRange<size_t>(0, count + 2);
  tarn_property info{};
  const tarn_status infoStatus = tarn_property_info(control, index, &info);
  CheckStatus(control, infoStatus);
  if (infoStatus != TARN_OK) return;
  Expect(index < count, "tarn_property_info answers only indexes below the count");
  // strlen runs over each text, so the sanitizer catches one that is unterminated or points
  // outside memory; the 100000 bound rejects implausibly long texts.
  for (const char* text : {info.name, info.type, info.values, info.unit, info.initial, info.meaning})
    Expect(text != nullptr && std::strlen(text) < 100000, "every property text is a text");
}

// One call on the handle of the slot (a NULL handle included).
void RunCall(Handle& handle, FuzzedDataProvider& in) {
  tarn_control* c = handle.control;
  // Draws of 24 go to the default case, a tarn_get_text call with every pointer NULL.
  switch (in.ConsumeIntegralInRange(0, 24)) {
    case 0:
      // The old handle is destroyed first, NULL included, so replacing a slot leaks nothing.
      tarn_destroy(handle.control);
      handle.control = tarn_create(SymbologyName(in).c_str());
      return;
    case 1:
      tarn_destroy(handle.control);
      handle.control = nullptr;
      return;
    case 2: {
      const std::string name = PropertyName(in);
      return CheckStatus(c, tarn_set_int(c, name.c_str(), in.ConsumeIntegral<int32_t>()));
    }
    case 3: {
      const std::string name = PropertyName(in);
      double value = 0;
      // Up to eight raw bytes, so any bit pattern (NaN, infinities, denormals) reaches
      // tarn_set_float; when the input runs short, the bytes not copied keep the zero the value
      // starts with.
      const std::string bytes = in.ConsumeBytesAsString(sizeof value);
      std::memcpy(&value, bytes.data(), bytes.size());
      return CheckStatus(c, tarn_set_float(c, name.c_str(), value));
    }
    case 4: {
      const std::string name = PropertyName(in);
      return CheckStatus(c, tarn_set_text(c, name.c_str(), in.ConsumeRandomLengthString(64).c_str()));
    }
    case 5: {
      const std::string name = PropertyName(in);
      int32_t value = 0;
      return CheckStatus(c, tarn_get_int(c, name.c_str(), &value));
    }
    case 6: {
      const std::string name = PropertyName(in);
      double value = 0;
      return CheckStatus(c, tarn_get_float(c, name.c_str(), &value));
    }
    case 7: return GetText(c, in);
    case 8: {
      const std::string bytes = in.ConsumeRandomLengthString(kMaxMessage);  // NULs included
      // Passing the length reaches the embedded NULs that a c_str() call would cut off.
      return CheckStatus(c, tarn_set_message(c, bytes.data(), bytes.size()));
    }
    // Through c_str(), so the message ends at its first NUL.
    case 9: return CheckStatus(c, tarn_set_message_utf8(c, in.ConsumeRandomLengthString(kMaxMessage).c_str()));
    case 10: {
      const int allow = in.ConsumeIntegralInRange(-1, 1);
      const int id = in.ConsumeIntegralInRange(-2, 18);
      // Each argument range reaches just below and past its valid values: allow from -1 to 1, the
      // other two from -2 to 18.
      return CheckStatus(c, tarn_set_structured_append(c, allow, id, in.ConsumeIntegralInRange(-2, 18)));
    }
    case 11: {
      const int32_t width = in.ConsumeIntegralInRange(-2, 300);
      return CheckStatus(c, tarn_set_size(c, width, in.ConsumeIntegralInRange(-2, 300)));
    }
    case 12: return CheckStatus(c, tarn_fit_size(c));
    case 13: return CheckStatus(c, tarn_set_scale(c, in.ConsumeIntegralInRange(-1, 4)));
    case 14: return CheckStatus(c, tarn_set_resolution(c, in.ConsumeIntegralInRange(-1, 300)));
    case 15: return SaveMemory(c, in);
    case 16: return Pattern(c, in);
    case 17: return Codewords(c, in);
    case 18: {
      // Both calls write into the same two variables, and only their statuses are checked.
      int32_t a = 0;
      int32_t b = 0;
      CheckStatus(c, tarn_actual_rc(c, &a, &b));
      return CheckStatus(c, tarn_actual_size(c, &a, &b));
    }
    case 19: return Properties(c, in);
    // Any 32-bit value, codes the library never returns included.
    case 20: Expect(tarn_status_text(in.ConsumeIntegral<int32_t>()) != nullptr, "tarn_status_text never answers NULL");
      return;
    case 21: {
      // Half the time a string of the element string's shape, so that the checks past the first
      // bracket are reached too.
      const std::string text = (in.ConsumeBool() ? "[01]" : "") + in.ConsumeRandomLengthString(64);
      const tarn_status status = tarn_set_gs1(c, text.c_str());
      // Any status outside these four breaks the promise checked next, in addition to the usual
      // CheckStatus checks.
      const bool expected = status == TARN_OK || status == TARN_NOTHING_DONE || status == TARN_E_INVALIDARG ||
                            status == TARN_E_POINTER;
      Expect(expected, "tarn_set_gs1 takes the element string, refuses it, or finds it too long");
      return CheckStatus(c, status);
    }
    case 22: return CheckStatus(c, tarn_set_message_unicode(c, in.ConsumeRandomLengthString(kMaxMessage).c_str()));
    case 23: return CheckStatus(c, tarn_set_eci(c, in.ConsumeIntegralInRange(-2, 1000000)));
    default: {
      const std::string name = PropertyName(in);
      return CheckStatus(c, tarn_get_text(c, name.c_str(), nullptr, 0, nullptr));
    }
  }
}

}  // namespace

// Always answers 0; failures surface through Expect.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::array<Handle, 2> handles;
  // Slot 0 starts with a control and slot 1 starts empty, so calls on a NULL handle come without
  // any destroy call first.
  handles[0].control = tarn_create(SymbologyName(in).c_str());
  // At most 64 calls per input, which keeps each run short.
  for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls)
    RunCall(handles[in.ConsumeBool() ? 1 : 0], in);
  // Both slots are destroyed whether or not they hold a control, so any leak the calls left shows
  // in the leak check.
  for (Handle& handle : handles) tarn_destroy(handle.control);
  return 0;
}
