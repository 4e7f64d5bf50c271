// The C interface of libtarn as a C or FFI caller sees it: statuses and error texts, property
// access by interface name, messages as text and bytes, the symbol queries, the images in memory
// and on disk (the same bytes the tool's image files have), and handles on several threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/device.h"
#include "library/image_files.h"
#include "library/property_listing.h"
#include "library/symbologies.h"
#include "tarn/tarn.h"

namespace {

// Deleter for Handle, so tarn_destroy runs on every way out of a test, including the early return
// an ASSERT makes.
struct Destroy {
  void operator()(tarn_control* control) const { tarn_destroy(control); }
};
using Handle = std::unique_ptr<tarn_control, Destroy>;

// Uses EXPECT rather than ASSERT, so a null handle is reported with the symbology name and still
// returned; the caller's own checks then fail on it.
Handle Create(const char* symbology) {
  Handle handle(tarn_create(symbology));
  EXPECT_NE(handle, nullptr) << symbology;
  return handle;
}

// Checks the status against the expected one and copies the library's buffer into a vector before
// releasing it with tarn_free. The failure cases in this file expect an empty vector back, which
// needs data and size to stay null and zero when no image is made.
std::vector<uint8_t> Memory(tarn_control* control, tarn_format format, tarn_status expected = TARN_OK) {
  void* data = nullptr;
  size_t size = 0;
  EXPECT_EQ(tarn_save_memory(control, format, &data, &size), expected) << tarn_last_error(control);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  tarn_free(data);
  return bytes;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// stream iterator starts at its end.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Puts the running test's name in the path, so tests that use the same file name do not share a
// file.
std::string ScratchPath(const std::string& name) {
  return ::testing::TempDir() + "tarn_capi_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + name;
}

// Calls tarn_codewords twice: with no buffer to learn the count, then with a buffer of exactly
// that many entries.
std::vector<uint16_t> Codewords(tarn_control* control) {
  size_t count = 0;
  EXPECT_EQ(tarn_codewords(control, nullptr, 0, &count), TARN_OK) << tarn_last_error(control);
  std::vector<uint16_t> codewords(count);
  EXPECT_EQ(tarn_codewords(control, codewords.data(), codewords.size(), &count), TARN_OK);
  return codewords;
}

// Walks the registry in step with tarn_symbology_name. Index is advanced only on the second call,
// so both calls ask for the same entry.
TEST(TarnCapi, HandlesAreCreatedByTheToolsSymbologyNames) {
  // tarn_symbology_name lists the registry, and each name makes a handle.
  size_t index = 0;
  for (const tarn::library::Symbology& symbology : tarn::library::kSymbologies) {
    ASSERT_NE(tarn_symbology_name(index), nullptr) << index;
    EXPECT_EQ(tarn_symbology_name(index++), symbology.Name);
    Handle handle = Create(std::string(symbology.Name).c_str());
    // A fresh handle starts with an empty error text.
    EXPECT_STREQ(tarn_last_error(handle.get()), "");
  }
  // After the loop, index equals the registry size, so the first index past the end gives null,
  // and so does the largest index.
  EXPECT_EQ(tarn_symbology_name(index), nullptr);
  EXPECT_EQ(tarn_symbology_name(SIZE_MAX), nullptr);
  // Only registry names make handles, and "code128" is not one of them.
  EXPECT_EQ(tarn_create("code128"), nullptr);
  EXPECT_EQ(tarn_create(nullptr), nullptr);
  // A null handle must be accepted here without a crash.
  tarn_destroy(nullptr);
  EXPECT_STREQ(tarn_version(), TARN_PROJECT_VERSION);
}

// Every status has a text of its own that a caller can print without a handle; a value the
// library never returns still gets a text.
TEST(TarnCapi, EveryStatusHasAFixedText) {
  // The thirteen statuses the header names; each one must get a text that differs from the unknown
  // text and from all the others.
  const tarn_status statuses[] = {TARN_OK,           TARN_NOTHING_DONE,   TARN_E_POINTER,        TARN_E_OUTOFMEMORY,
                                  TARN_E_FAIL,       TARN_E_ACCESSDENIED, TARN_E_WRITEFAULT,     TARN_E_NOTIMPL,
                                  TARN_E_MEMBERNOTFOUND, TARN_E_TYPEMISMATCH, TARN_E_UNKNOWNNAME, TARN_E_OVERFLOW,
                                  TARN_E_INVALIDARG};
  // Two values outside the enumeration, 12345 and -1, must give one shared text, and that text
  // must not be empty.
  const std::string unknown = tarn_status_text(12345);
  EXPECT_FALSE(unknown.empty());
  EXPECT_EQ(tarn_status_text(-1), unknown);
  std::set<std::string> texts;
  for (tarn_status status : statuses) {
    const char* text = tarn_status_text(status);
    ASSERT_NE(text, nullptr) << status;
    EXPECT_NE(text, unknown) << status;
    texts.insert(text);
  }
  // A set drops duplicates, so any two statuses that shared a text would make it smaller than 13.
  EXPECT_EQ(texts.size(), std::size(statuses));
  EXPECT_STREQ(tarn_status_text(TARN_OK), "success");
  // tarn_last_error falls back to the same words.
  Handle handle = Create("qrcode");
  // An unknown name gets an error text of its own that names the property.
  EXPECT_EQ(tarn_set_int(handle.get(), "NoSuchProperty", 1), TARN_E_UNKNOWNNAME);
  EXPECT_NE(std::string(tarn_last_error(handle.get())).find("NoSuchProperty"), std::string::npos);
  // An overflow has no such text, so the error text is the status text itself.
  EXPECT_EQ(tarn_set_int(handle.get(), "Level", 70000), TARN_E_OVERFLOW);
  EXPECT_STREQ(tarn_last_error(handle.get()), tarn_status_text(TARN_E_OVERFLOW));
}

// The listing the tool prints, property by property, with every name one that tarn_get_text reads;
// the texts stay valid while the handle lives.
TEST(TarnCapi, PropertyListingIsTheToolsAndNamesReadableProperties) {
  for (const tarn::library::Symbology& symbology : tarn::library::kSymbologies) {
    SCOPED_TRACE(symbology.Name);
    Handle handle = Create(std::string(symbology.Name).c_str());
    tarn_control* h = handle.get();
    size_t count = 0;
    ASSERT_EQ(tarn_property_count(h, &count), TARN_OK);
    std::vector<tarn::library::PropertyInfo> expected;
    for (const tarn::library::PropertyInfo& info : tarn::library::ListProperties(symbology.Kind))
      if (!info.SettingMethod) expected.push_back(info);
    ASSERT_EQ(count, expected.size());
    std::vector<tarn_property> infos(count);
    // All entries are fetched first, then compared; each is compared field by field with the
    // tool's row.
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(tarn_property_info(h, i, &infos[i]), TARN_OK);
    for (size_t i = 0; i < count; ++i) {
      const tarn_property& info = infos[i];
      EXPECT_EQ(info.name, expected[i].Name);
      EXPECT_EQ(info.type, expected[i].Type);
      EXPECT_EQ(info.values, expected[i].Values);
      EXPECT_EQ(info.unit, expected[i].Unit);
      EXPECT_EQ(info.initial, expected[i].Initial);
      EXPECT_EQ(info.meaning, expected[i].Meaning);
      size_t length = 0;
      // A null buffer of size 0 only asks for the length, so this shows every listed name can be
      // read as text.
      EXPECT_EQ(tarn_get_text(h, info.name, nullptr, 0, &length), TARN_OK) << info.name;
    }
    // The zeroed struct shows that an index one past the end is refused and leaves no name in it.
    tarn_property past{};
    EXPECT_EQ(tarn_property_info(h, count, &past), TARN_E_INVALIDARG);
    EXPECT_EQ(past.name, nullptr);
    EXPECT_EQ(tarn_property_info(h, 0, nullptr), TARN_E_POINTER);
  }
  size_t count = 0;
  EXPECT_EQ(tarn_property_count(nullptr, &count), TARN_E_POINTER);
  Handle handle = Create("datamatrix");
  EXPECT_EQ(tarn_property_count(handle.get(), nullptr), TARN_E_POINTER);
}

// Every pointer argument is tried null in turn; each call must answer TARN_E_POINTER and leave an
// error text.
TEST(TarnCapi, NullArgumentsAnswerTheInvalidPointerStatus) {
  int32_t value = 0;
  size_t count = 0;
  EXPECT_EQ(tarn_set_int(nullptr, "Orientation", 1), TARN_E_POINTER);
  // The text is expected even though no handle was passed in.
  EXPECT_STRNE(tarn_last_error(nullptr), "");
  Handle handle = Create("qrcode");
  tarn_control* h = handle.get();
  EXPECT_EQ(tarn_set_int(h, nullptr, 1), TARN_E_POINTER);
  EXPECT_STRNE(tarn_last_error(h), "");
  EXPECT_EQ(tarn_get_int(h, "Level", nullptr), TARN_E_POINTER);
  EXPECT_EQ(tarn_set_text(h, "Data", nullptr), TARN_E_POINTER);
  EXPECT_EQ(tarn_set_message(h, nullptr, 3), TARN_E_POINTER);
  EXPECT_EQ(tarn_codewords(h, nullptr, 0, nullptr), TARN_E_POINTER);
  EXPECT_EQ(tarn_actual_rc(h, &value, nullptr), TARN_E_POINTER);
  EXPECT_EQ(tarn_save_memory(h, TARN_FORMAT_PNG, nullptr, &count), TARN_E_POINTER);
  EXPECT_EQ(tarn_save_file(h, TARN_FORMAT_PNG, nullptr), TARN_E_POINTER);
  // A later success clears the error text.
  EXPECT_EQ(tarn_get_int(h, "Level", &value), TARN_OK);
  EXPECT_STREQ(tarn_last_error(h), "");
}

// Each case writes a number through tarn_set_int and reads it back. The read can differ from the
// write, as HandleTilde shows: 1 goes in and -1 comes out.
TEST(TarnCapi, PropertiesAreReadAndWrittenByInterfaceName) {
  struct Case {
    const char* symbology;
    const char* name;
    int32_t written;
    int32_t read;
  };
  for (const Case& c : {
           Case{"qrcode", "Level", 3, 3},
           Case{"qrcode", "level", 2, 2},  // case ignored, as late binding does
           Case{"datamatrix", "PreferredFormat", 7, 7},
           Case{"datamatrix", "HandleTilde", 1, -1},  // any non-zero number is true
           Case{"pdf417", "Columns", 5, 5},
           Case{"hexmark", "Mode", 2, 2},
           Case{"datamatrix", "BarColor", 0x0000FF, 0x0000FF},
       }) {
    Handle handle = Create(c.symbology);
    // Starts at -99 so a get that wrote nothing cannot pass by chance.
    int32_t value = -99;
    ASSERT_EQ(tarn_set_int(handle.get(), c.name, c.written), TARN_OK) << c.name << tarn_last_error(handle.get());
    ASSERT_EQ(tarn_get_int(handle.get(), c.name, &value), TARN_OK) << c.name;
    EXPECT_EQ(value, c.read) << c.symbology << " " << c.name;
  }

  Handle qr = Create("qrcode");
  double size = 0;
  // 0.125 is exact in binary, so it makes the round trip with no rounding.
  ASSERT_EQ(tarn_set_float(qr.get(), "ModuleSize", 0.125), TARN_OK);
  ASSERT_EQ(tarn_get_float(qr.get(), "ModuleSize", &size), TARN_OK);
  EXPECT_DOUBLE_EQ(size, 0.125);
  // Text converts to the property's type as late binding converts it.
  int32_t level = 0;
  // "&H3" is hexadecimal 3 in late-binding syntax, so Level reads back as 3.
  ASSERT_EQ(tarn_set_text(qr.get(), "Level", "&H3"), TARN_OK);
  ASSERT_EQ(tarn_get_int(qr.get(), "Level", &level), TARN_OK);
  EXPECT_EQ(level, 3);
}

// Each case sets a text and expects the same status the late-binding shell gives, with an error
// text that is not empty.
TEST(TarnCapi, PropertyFailuresKeepTheShellsStatusesAndSayWhy) {
  struct Case {
    const char* symbology;
    const char* name;
    const char* value;
    tarn_status status;
  };
  for (const Case& c : {
           Case{"datamatrix", "Version", "3", TARN_E_UNKNOWNNAME},  // a QR Code property
           Case{"qrcode", "NoSuchThing", "1", TARN_E_UNKNOWNNAME},
           Case{"qrcode", "Level", "high", TARN_E_TYPEMISMATCH},
           Case{"qrcode", "Orientation", "70000", TARN_E_OVERFLOW},
           Case{"qrcode", "SaveAsBMP", "x.bmp", TARN_E_MEMBERNOTFOUND},  // a method, not a property
           Case{"hexmark", "ZipCode", "123456789012345678901", TARN_NOTHING_DONE},  // over 20 bytes
       }) {
    Handle handle = Create(c.symbology);
    EXPECT_EQ(tarn_set_text(handle.get(), c.name, c.value), c.status) << c.name;
    EXPECT_STRNE(tarn_last_error(handle.get()), "") << c.name;
  }
  Handle dm = Create("datamatrix");
  // The integer setter names the same unknown property in its error text.
  EXPECT_EQ(tarn_set_int(dm.get(), "Version", 3), TARN_E_UNKNOWNNAME);
  EXPECT_NE(std::string(tarn_last_error(dm.get())).find("Version"), std::string::npos);
}

TEST(TarnCapi, TextReadsReportTheirLengthAndRefuseSmallBuffers) {
  Handle handle = Create("hexmark");
  tarn_control* h = handle.get();
  // As UTF-8, "Grüße" is 7 bytes: G, r, e one each, ü and ß two each.
  ASSERT_EQ(tarn_set_message_utf8(h, "Grüße"), TARN_OK);
  size_t length = 0;
  // The length reported leaves out the terminator.
  ASSERT_EQ(tarn_get_text(h, "Data", nullptr, 0, &length), TARN_OK);
  EXPECT_EQ(length, std::string("Grüße").size());
  std::vector<char> small(length, 'x');
  // A buffer of exactly the length has no room for the terminator, so it is refused.
  EXPECT_EQ(tarn_get_text(h, "Data", small.data(), small.size(), &length), TARN_E_INVALIDARG);
  // A refused read leaves the buffer untouched.
  EXPECT_EQ(small[0], 'x');
  std::vector<char> fits(length + 1);
  // One more byte fits, and the lowercase name shows lookup ignores case.
  ASSERT_EQ(tarn_get_text(h, "data", fits.data(), fits.size(), &length), TARN_OK);
  EXPECT_STREQ(fits.data(), "Grüße");
}

TEST(TarnCapi, MessagesAreTextOrBytesEndingAtTheirFirstNul) {
  Handle text = Create("datamatrix");
  Handle bytes = Create("datamatrix");
  ASSERT_EQ(tarn_set_message_utf8(text.get(), "12"), TARN_OK);
  // The literal is split so that \0 is not read together with 34 as the octal escape \034. Five
  // bytes are passed, but the message stops at the NUL, so it encodes like "12".
  ASSERT_EQ(tarn_set_message(bytes.get(), "12\0" "34", 5), TARN_OK);
  EXPECT_EQ(Codewords(bytes.get()), Codewords(text.get()));
  EXPECT_EQ(Codewords(text.get()), (std::vector<uint16_t>{142, 129, 70, 199, 165, 81, 164, 113}));
  // Bytes outside ASCII go in unconverted; the same text through Data is converted first.
  ASSERT_EQ(tarn_set_message(bytes.get(), "\xC4", 1), TARN_OK);
  ASSERT_EQ(tarn_set_message_utf8(text.get(), "\xC3\x84"), TARN_OK);  // U+00C4
  // Windows-1252 maps U+00C4 to byte 0xC4, so only under that code page must the two results
  // agree; under other code pages nothing is compared.
  if (tarn::kAnsiCodePage == tarn::CodePage::Windows1252) {
    EXPECT_EQ(Codewords(bytes.get()), Codewords(text.get()));
  }

  // 5000 bytes is over the limit for both setters: they give the not-done status, and the text
  // setter's error mentions the length.
  const std::string tooLong(5000, 'A');
  EXPECT_EQ(tarn_set_message_utf8(text.get(), tooLong.c_str()), TARN_NOTHING_DONE);
  EXPECT_NE(std::string(tarn_last_error(text.get())).find("long"), std::string::npos);
  EXPECT_EQ(tarn_set_message(bytes.get(), tooLong.data(), tooLong.size()), TARN_NOTHING_DONE);
}

// Reads Data into a fixed 256-byte buffer and uses the reported length, not a terminator. Since a
// read needs length plus one bytes, messages of up to 255 bytes can be read this way.
std::string DataText(tarn_control* control) {
  char buffer[256] = {};
  size_t length = 0;
  EXPECT_EQ(tarn_get_text(control, "Data", buffer, sizeof buffer, &length), TARN_OK);
  return std::string(buffer, length);
}

// tarn_set_gs1 stores the element data with the GS1 flag; a plain message drops the flag again.
TEST(TarnCapi, Gs1ElementStringsSetTheMessageAndTheFlag) {
  Handle handle = Create("datamatrix");
  tarn_control* h = handle.get();
  ASSERT_EQ(tarn_set_gs1(h, "[10]AB[17]251231"), TARN_OK) << tarn_last_error(h);
  // The brackets go, and byte 0x1D separates the first element from the second. The split literal
  // keeps \x1D from taking in the hex digits that follow.
  EXPECT_EQ(DataText(h), "10AB\x1D" "17251231");
  const std::vector<uint16_t> gs1 = Codewords(h);
  // 232 is the first codeword the GS1 flag gives in these checks, and it appears again as the
  // fifth. Later checks look only at the first codeword to tell whether the flag is on.
  EXPECT_EQ(std::vector<uint16_t>(gs1.begin(), gs1.begin() + 5), (std::vector<uint16_t>{232, 140, 66, 67, 232}));
  // The same 13 bytes set as a plain message encode without the flag.
  ASSERT_EQ(tarn_set_message(h, "10AB\x1D" "17251231", 13), TARN_OK);
  EXPECT_NE(Codewords(h)[0], 232);
  ASSERT_EQ(tarn_set_gs1(h, "[10]AB[17]251231"), TARN_OK);
  ASSERT_EQ(tarn_set_text(h, "Data", "10AB"), TARN_OK);
  EXPECT_NE(Codewords(h)[0], 232);
  // Both setters take a handle and a C string, so their pointers have one type, as a braced list
  // for auto requires. Each of them must drop the flag.
  for (auto plain : {tarn_set_message_utf8, tarn_set_message_unicode}) {
    ASSERT_EQ(tarn_set_gs1(h, "[10]AB[17]251231"), TARN_OK);
    ASSERT_EQ(plain(h, "10AB"), TARN_OK);
    EXPECT_NE(Codewords(h)[0], 232);
  }
  ASSERT_EQ(tarn_set_gs1(h, "[10]AB[17]251231"), TARN_OK);
  // Setting an unrelated property leaves the flag on.
  ASSERT_EQ(tarn_set_int(h, "Mode", 2), TARN_OK);  // other properties keep the flag
  EXPECT_EQ(Codewords(h)[0], 232);

  Handle linear = Create("linear");
  // Symbology 13 is one of the GS1 entries named in the linear refusal below, so the element
  // string is accepted.
  ASSERT_EQ(tarn_set_int(linear.get(), "Symbology", 13), TARN_OK);
  EXPECT_EQ(tarn_set_gs1(linear.get(), "[01]09501101530003[10]AB"), TARN_OK) << tarn_last_error(linear.get());
  EXPECT_EQ(tarn_set_gs1(nullptr, "[10]A"), TARN_E_POINTER);
  EXPECT_EQ(tarn_set_gs1(h, nullptr), TARN_E_POINTER);
}

TEST(TarnCapi, BadGs1ElementStringsAreInvalidArgumentsThatSayWhy) {
  struct Case {
    const char* Symbology;
    const char* ElementString;
    const char* Reason;
  };
  // Each case first sets the message "kept", then checks that a refused element string leaves that
  // message unchanged and gives its exact reason.
  for (const Case& c : {
           Case{"datamatrix", "[01]09501101530004", "the GS1 element string: AI (01): the check digit is 3, not 4"},
           Case{"qrcode", "[17]25123", "the GS1 element string: AI (17): 6 digits expected, 5 given"},
           Case{"qrcode", "[99x]1", "the GS1 element string: unknown AI (99x)"},
           Case{"datamatrix", "10AB", "the GS1 element string: the element string must start with an AI in brackets, such as [01]"},
           Case{"pdf417", "[10]AB", "GS1 element strings need datamatrix, qrcode or linear"},
           Case{"hexmark", "[10]AB", "GS1 element strings need datamatrix, qrcode or linear"},
           Case{"linear", "[10]AB", "GS1 element strings need a GS1 entry of the linear control (Symbology 13, 18 to 30)"},
       }) {
    Handle handle = Create(c.Symbology);
    tarn_control* h = handle.get();
    ASSERT_EQ(tarn_set_message_utf8(h, "kept"), TARN_OK);
    EXPECT_EQ(tarn_set_gs1(h, c.ElementString), TARN_E_INVALIDARG) << c.ElementString;
    EXPECT_STREQ(tarn_last_error(h), c.Reason);
    EXPECT_EQ(DataText(h), "kept");
  }
}

// Unicode text keeps its UTF-8 bytes under ECI 26, as `tarn --utf8` does; a designator set by
// tarn_set_eci goes before a byte message, as `tarn --eci` does.
TEST(TarnCapi, UnicodeMessagesAndEciDesignators) {
  Handle unicode = Create("qrcode");
  Handle bytes = Create("qrcode");
  // Ω is the two bytes CE A9 in UTF-8, so "Ωmega" is the same 6 bytes the byte handle gets under
  // designator 26.
  ASSERT_EQ(tarn_set_message_unicode(unicode.get(), "Ωmega"), TARN_OK) << tarn_last_error(unicode.get());
  ASSERT_EQ(tarn_set_eci(bytes.get(), 26), TARN_OK);
  ASSERT_EQ(tarn_set_message(bytes.get(), "\xCE\xA9mega", 6), TARN_OK);
  const std::vector<uint16_t> announced = Codewords(unicode.get());
  EXPECT_EQ(announced, Codewords(bytes.get()));
  EXPECT_EQ(std::vector<uint16_t>(announced.begin(), announced.begin() + 2), (std::vector<uint16_t>{113, 164}));

  // ASCII text announces nothing, clearing a designator set before; -1 clears it too.
  Handle plain = Create("qrcode");
  ASSERT_EQ(tarn_set_message_utf8(plain.get(), "Hello"), TARN_OK);
  // The designator 3 set here is cleared by the ASCII text that follows, so the result equals the
  // plain handle's.
  ASSERT_EQ(tarn_set_eci(unicode.get(), 3), TARN_OK);
  ASSERT_EQ(tarn_set_message_unicode(unicode.get(), "Hello"), TARN_OK);
  EXPECT_EQ(Codewords(unicode.get()), Codewords(plain.get()));
  ASSERT_EQ(tarn_set_message(bytes.get(), "Hello", 5), TARN_OK);
  // A designator can be set after the message; -1 clears it, which brings the result back to plain
  // "Hello".
  ASSERT_EQ(tarn_set_eci(bytes.get(), -1), TARN_OK);
  EXPECT_EQ(Codewords(bytes.get()), Codewords(plain.get()));

  // Refusals change nothing and say why.
  EXPECT_EQ(tarn_set_message_unicode(unicode.get(), "ab\xFF"), TARN_E_INVALIDARG);
  EXPECT_NE(std::string(tarn_last_error(unicode.get())).find("not UTF-8: byte 3"), std::string::npos)
      << tarn_last_error(unicode.get());
  // Accepted values are 0 to 999999, plus -1 for clearing. -2 and 1000000 are the nearest values
  // outside that.
  for (const int32_t designator : {-2, 1000000}) {
    EXPECT_EQ(tarn_set_eci(unicode.get(), designator), TARN_E_INVALIDARG) << designator;
    EXPECT_NE(std::string(tarn_last_error(unicode.get())).find("0 to 999999"), std::string::npos);
  }
  // The refusals above changed nothing on this handle.
  EXPECT_EQ(Codewords(unicode.get()), Codewords(plain.get()));
  EXPECT_EQ(tarn_set_message_unicode(unicode.get(), nullptr), TARN_E_POINTER);
  EXPECT_EQ(tarn_set_eci(nullptr, 3), TARN_E_POINTER);
  // Text that is valid but too long gives the not-done status, not an invalid argument.
  EXPECT_EQ(tarn_set_message_unicode(unicode.get(), std::string(5000, 'x').append("Ω").c_str()), TARN_NOTHING_DONE);

  Handle linear = Create("linear");
  // The linear control takes no designator, and neither does Unicode text, which needs one.
  EXPECT_EQ(tarn_set_eci(linear.get(), 3), TARN_E_NOTIMPL);
  EXPECT_NE(std::string(tarn_last_error(linear.get())).find("linear"), std::string::npos);
  EXPECT_EQ(tarn_set_message_unicode(linear.get(), "Ω"), TARN_E_NOTIMPL);

  // PDF417 reaches designator 811799: beyond it the symbol fails with the reason.
  Handle pdf417 = Create("pdf417");
  // 811800 is inside tarn_set_eci's range, so it is accepted. The refusal only comes when the
  // symbol is encoded, and the reason names 811799.
  ASSERT_EQ(tarn_set_eci(pdf417.get(), 811800), TARN_OK);
  size_t count = 0;
  EXPECT_EQ(tarn_codewords(pdf417.get(), nullptr, 0, &count), TARN_NOTHING_DONE);
  EXPECT_NE(std::string(tarn_last_error(pdf417.get())).find("811799"), std::string::npos);
}

TEST(TarnCapi, StructuredAppendOpensTheDataMatrixStream) {
  Handle handle = Create("datamatrix");
  ASSERT_EQ(tarn_set_message_utf8(handle.get(), "12"), TARN_OK);
  // The stream's opening codewords come before the message's codewords.
  ASSERT_EQ(tarn_set_structured_append(handle.get(), 1, 1, 2), TARN_OK);
  const std::vector<uint16_t> codewords = Codewords(handle.get());
  ASSERT_GE(codewords.size(), 5u);
  EXPECT_EQ(std::vector<uint16_t>(codewords.begin(), codewords.begin() + 5),
            (std::vector<uint16_t>{233, 15, 1, 1, 142}));
  // 70000 as the third argument is refused, where 2 is accepted.
  EXPECT_EQ(tarn_set_structured_append(handle.get(), 1, 1, 70000), TARN_E_INVALIDARG);
}

// The symbol queries answer what the tool's pattern and codewords commands print.
TEST(TarnCapi, PatternCodewordsAndSizesMatchTheControls) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark"}) {
    Handle handle = Create(symbology);
    ASSERT_EQ(tarn_set_message_utf8(handle.get(), "Tarn 0123456789"), TARN_OK);
    // A reference control built straight from the library with the same data, whose results the C
    // answers must match.
    const std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl(symbology);
    ASSERT_EQ(control->PutData(std::u16string_view(u"Tarn 0123456789")), tarn::kOk);

    const auto rows = tarn::library::PatternRows(tarn::library::Encode(*control, tarn::EntryPoint::PatternData));
    ASSERT_TRUE(rows);
    int32_t rowCount = 0, columnCount = 0;
    // With no buffer, tarn_pattern only reports the dimensions.
    ASSERT_EQ(tarn_pattern(handle.get(), nullptr, 0, &rowCount, &columnCount), TARN_OK);
    ASSERT_EQ(rowCount, static_cast<int32_t>(rows->size()));
    ASSERT_EQ(columnCount, static_cast<int32_t>(rows->front().size()));
    // One byte per module, row after row. A buffer one byte short is refused.
    std::vector<uint8_t> modules(static_cast<size_t>(rowCount) * columnCount);
    EXPECT_EQ(tarn_pattern(handle.get(), modules.data(), modules.size() - 1, &rowCount, &columnCount),
              TARN_E_INVALIDARG);
    ASSERT_EQ(tarn_pattern(handle.get(), modules.data(), modules.size(), &rowCount, &columnCount), TARN_OK);
    std::string printed;
    // Any non-zero byte is printed as '1', matching the tool's row strings.
    for (size_t i = 0; i < modules.size(); ++i) printed += modules[i] ? '1' : '0';
    std::string expected;
    for (const std::string& row : *rows) expected += row;
    EXPECT_EQ(printed, expected) << symbology;

    const auto painted = tarn::library::Codewords(tarn::library::Encode(*control, tarn::EntryPoint::Paint));
    ASSERT_TRUE(painted);
    EXPECT_EQ(Codewords(handle.get()), *painted) << symbology;

    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The status and both numbers must match the control's own answer.
    EXPECT_EQ(tarn_actual_rc(handle.get(), &r1, &c1), control->GetActualRC(&r2, &c2)) << symbology;
    EXPECT_EQ(std::pair(r1, c1), std::pair(r2, c2)) << symbology;
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    EXPECT_EQ(tarn_actual_size(handle.get(), &w1, &h1), control->GetActualSize(tarn::kTrue, nullptr, &w2, &h2));
    EXPECT_EQ(std::pair(w1, h1), std::pair(w2, h2)) << symbology;
  }
}

TEST(TarnCapi, NoSymbolIsNothingDoneWithTheEncodersReason) {
  Handle handle = Create("qrcode");
  // Level 9 is accepted when set. The encoder refuses it later, and its reason becomes the error
  // text.
  ASSERT_EQ(tarn_set_int(handle.get(), "Level", 9), TARN_OK);  // stored; the encoder refuses it
  size_t count = 0;
  EXPECT_EQ(tarn_codewords(handle.get(), nullptr, 0, &count), TARN_NOTHING_DONE);
  EXPECT_STREQ(tarn_last_error(handle.get()), "Level must be 0 to 3");
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(tarn_pattern(handle.get(), nullptr, 0, &rows, &columns), TARN_NOTHING_DONE);
  // No image of the empty box is handed out.
  ASSERT_EQ(tarn_set_size(handle.get(), 40, 40), TARN_OK);
  EXPECT_TRUE(Memory(handle.get(), TARN_FORMAT_BMP, TARN_NOTHING_DONE).empty());
  EXPECT_STREQ(tarn_last_error(handle.get()), "Level must be 0 to 3");
}

// A setting that leaves the drawing without a module is no barcode: the not-done status names the
// setting, no image is handed out and the file on disk stays as it was.
TEST(TarnCapi, BlankedSymbolsAreNothingDoneAndNameTheSetting) {
  struct Case {
    const char* symbology;
    const char* property;
    double value;
    const char* reason;
  };
  // Each case sets a value that gives a symbol with no modules; the reason names the property and
  // its value.
  for (const Case& c : {
           Case{"datamatrix", "Orientation", 5, "Orientation 5 draws no module"},
           Case{"qrcode", "ModuleSize", 0, "ModuleSize 0 draws no module"},
           Case{"pdf417", "NarrowBarWidth", -1, "NarrowBarWidth -1 draws no module"},
       }) {
    Handle handle = Create(c.symbology);
    ASSERT_EQ(tarn_set_float(handle.get(), c.property, c.value), TARN_OK) << c.property;
    EXPECT_TRUE(Memory(handle.get(), TARN_FORMAT_PNG, TARN_NOTHING_DONE).empty()) << c.symbology;
    EXPECT_STREQ(tarn_last_error(handle.get()), c.reason);
    const std::string path = ScratchPath(std::string(c.symbology) + ".bmp");
    // Writes "old" first, so the later comparison shows the refused save left the file as it was.
    std::ofstream(path) << "old";
    EXPECT_EQ(tarn_save_file(handle.get(), TARN_FORMAT_AUTO, path.c_str()), TARN_NOTHING_DONE);
    EXPECT_STREQ(tarn_last_error(handle.get()), c.reason);
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'o', 'l', 'd'})) << path;
    std::remove(path.c_str());
  }
}

// Every format in memory is the image file the tool writes for the same control, and the file
// the library writes has the same bytes.
TEST(TarnCapi, ImagesAreTheToolsImageFiles) {
  struct Case {
    const char* symbology;
    tarn_format format;
    tarn::library::ImageFormat toolFormat;
    const char* extension;
  };
  for (const Case& c : {
           Case{"datamatrix", TARN_FORMAT_BMP, tarn::library::ImageFormat::Bmp, "bmp"},
           Case{"qrcode", TARN_FORMAT_WMF, tarn::library::ImageFormat::Wmf, "wmf"},
           Case{"pdf417", TARN_FORMAT_EMF, tarn::library::ImageFormat::Emf, "emf"},
           Case{"hexmark", TARN_FORMAT_PNG, tarn::library::ImageFormat::Png, "png"},
           Case{"qrcode", TARN_FORMAT_SVG, tarn::library::ImageFormat::Svg, "svg"},
           Case{"hexmark", TARN_FORMAT_EPS, tarn::library::ImageFormat::Eps, "eps"},
           Case{"pdf417", TARN_FORMAT_PDF, tarn::library::ImageFormat::Pdf, "pdf"},
       }) {
    // Each format is checked twice: in a fitted box and in a fixed box of 400 by 380.
    for (const bool fixedBox : {false, true}) {
      Handle handle = Create(c.symbology);
      ASSERT_EQ(tarn_set_message_utf8(handle.get(), "Image 42"), TARN_OK);
      ASSERT_EQ(tarn_set_resolution(handle.get(), 120), TARN_OK);
      ASSERT_EQ(tarn_set_int(handle.get(), "Orientation", 1), TARN_OK);
      const std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl(c.symbology);
      // The reference control draws at 120 dpi, the same resolution given to the C handle.
      const tarn::FixedDevice screen(120, 120);
      control->SetScreen(&screen);
      ASSERT_EQ(control->PutData(std::u16string_view(u"Image 42")), tarn::kOk);
      ASSERT_EQ(control->PutOrientation(1), tarn::kOk);
      tarn::library::BoxSize box;
      if (fixedBox) {
        // Left empty, the box is fitted to the symbol; set, it matches the size given through
        // tarn_set_size.
        box.emplace(400, 380);
        ASSERT_EQ(tarn_set_size(handle.get(), 400, 380), TARN_OK);
      }
      const tarn::library::ExportDrawing expected = tarn::library::DrawOn(*control, c.toolFormat, box);
      ASSERT_EQ(expected.Drawn, tarn::kOk);
      const std::vector<uint8_t> memory = Memory(handle.get(), c.format);
      EXPECT_EQ(memory, expected.Bytes) << c.symbology << " " << c.extension << " fixed box " << fixedBox;

      const std::string path = ScratchPath(std::string(c.symbology) + "." + c.extension);
      // AUTO takes the format from the file extension, so the file must hold the same bytes as the
      // memory image.
      ASSERT_EQ(tarn_save_file(handle.get(), TARN_FORMAT_AUTO, path.c_str()), TARN_OK) << tarn_last_error(handle.get());
      EXPECT_EQ(FileBytes(path), memory) << path;
      std::remove(path.c_str());
    }
  }
}

TEST(TarnCapi, SizeAndFileFailuresAreReported) {
  Handle handle = Create("hexmark");
  tarn_control* h = handle.get();
  const std::string missing = ScratchPath("no/such/folder/x.png");
  EXPECT_EQ(tarn_save_file(h, TARN_FORMAT_AUTO, missing.c_str()), TARN_E_WRITEFAULT);
  EXPECT_NE(std::string(tarn_last_error(h)).find(missing), std::string::npos);
  // An extension with no format is an invalid argument, not a write fault.
  EXPECT_EQ(tarn_save_file(h, TARN_FORMAT_AUTO, ScratchPath("x.gif").c_str()), TARN_E_INVALIDARG);
  size_t size = 0;
  void* data = nullptr;
  // In memory there is no extension for AUTO to read, so it is refused, and data stays null.
  EXPECT_EQ(tarn_save_memory(h, TARN_FORMAT_AUTO, &data, &size), TARN_E_INVALIDARG);
  EXPECT_EQ(data, nullptr);
  // Hexmark keeps a size of 0 as given: no bitmap of that box.
  ASSERT_EQ(tarn_set_size(h, 0, 0), TARN_OK);
  // A box of 0 by 0 gives a plain failure, not the not-done status of a symbol that failed.
  EXPECT_EQ(tarn_save_memory(h, TARN_FORMAT_BMP, &data, &size), TARN_E_FAIL);
  // Fitting again makes the image.
  ASSERT_EQ(tarn_fit_size(h), TARN_OK);
  EXPECT_FALSE(Memory(h, TARN_FORMAT_BMP).empty());
  EXPECT_EQ(tarn_set_resolution(h, 0), TARN_E_INVALIDARG);
  // The system's reason comes with the path.
  EXPECT_NE(std::string(tarn_last_error(h)).find("resolution"), std::string::npos);
}

// The header's numbers are public and never move: each names its row of the format table, and
// the listing functions give exactly the table.
TEST(TarnCapi, FormatNumbersNameTheTablesFormats) {
  const std::pair<tarn_format, const char*> kPublished[] = {
      {TARN_FORMAT_BMP, "bmp"}, {TARN_FORMAT_WMF, "wmf"}, {TARN_FORMAT_EMF, "emf"}, {TARN_FORMAT_PNG, "png"},
      {TARN_FORMAT_SVG, "svg"}, {TARN_FORMAT_EPS, "eps"}, {TARN_FORMAT_PDF, "pdf"},
  };
  // The count must equal the table's size. Every published number keeps its name, and every table
  // row is reached by its number.
  ASSERT_EQ(tarn_format_count(), static_cast<int>(std::size(tarn::library::kImageFormats)));
  for (const auto& [number, name] : kPublished) EXPECT_STREQ(tarn_format_name(number), name) << number;
  for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats)
    EXPECT_STREQ(tarn_format_name(row.Number), std::string(row.Name).c_str());
  // AUTO, -1 and a number past the count are not table rows, so they give no name.
  for (const int outside : {int{TARN_FORMAT_AUTO}, -1, tarn_format_count() + 1}) EXPECT_EQ(tarn_format_name(outside), nullptr);
}

// A format is an int from C: values outside the enumeration are refused with words, never cast.
TEST(TarnCapi, FormatsOutsideTheEnumerationAreInvalidArguments) {
  Handle handle = Create("qrcode");
  tarn_control* h = handle.get();
  ASSERT_EQ(tarn_set_message_utf8(h, "12"), TARN_OK);
  // Formats arrive as plain ints. Each of these values is outside the enumeration, from just past
  // PDF up to 1 << 30.
  for (int format : {-1, TARN_FORMAT_PDF + 1, 9, 1 << 30}) {
    // Set to a non-null value so the check can show the refusal resets data to null.
    void* data = reinterpret_cast<void*>(1);
    size_t size = 1;
    EXPECT_EQ(tarn_save_memory(h, format, &data, &size), TARN_E_INVALIDARG) << format;
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(std::string(tarn_last_error(h)).find("no tarn_format value"), std::string::npos) << tarn_last_error(h);
    EXPECT_EQ(tarn_save_file(h, format, ScratchPath("format.png").c_str()), TARN_E_INVALIDARG) << format;
    // A refused format must not create the file.
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("format.png")));
  }
}

// The C library's file writes and colours follow the tool's rules: a link is written through and
// kept, a missing folder is reported with the system's reason, and #RRGGBB is a colour.
TEST(TarnCapi, FilesAndColoursAsTheToolTakesThem) {
  Handle handle = Create("datamatrix");
  tarn_control* h = handle.get();
  ASSERT_EQ(tarn_set_message_utf8(h, "12"), TARN_OK);
  // "#3366CC" is stored with red in the low byte, so R 0x33, G 0x66 and B 0xCC read back as
  // 0xCC6633.
  ASSERT_EQ(tarn_set_text(h, "BarColor", "#3366CC"), TARN_OK);
  int32_t colour = 0;
  ASSERT_EQ(tarn_get_int(h, "BarColor", &colour), TARN_OK);
  EXPECT_EQ(colour, 0xCC6633);
  // Five hex digits are not a colour.
  EXPECT_EQ(tarn_set_text(h, "BarColor", "#3366C"), TARN_E_TYPEMISMATCH);

  const std::filesystem::path target = ScratchPath("link_target.bmp"), link = ScratchPath("link.bmp");
  std::filesystem::remove(link);
  std::ofstream(target) << "old";
  // The link's target is given by file name alone, so it resolves inside the same folder.
  std::filesystem::create_symlink(target.filename(), link);
  ASSERT_EQ(tarn_save_file(h, TARN_FORMAT_AUTO, link.c_str()), TARN_OK) << tarn_last_error(h);
  // After the save the link is still a link, and the BMP bytes were written to its target.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FileBytes(target), Memory(h, TARN_FORMAT_BMP));

  const std::string missing = ScratchPath("no/such/folder/x.png");
  EXPECT_EQ(tarn_save_file(h, TARN_FORMAT_AUTO, missing.c_str()), TARN_E_WRITEFAULT);
  // The exact text is "cannot write", then the path, then the system's reason.
  EXPECT_STREQ(tarn_last_error(h), ("cannot write " + missing + ": No such file or directory").c_str());
}

// The tool's "-" (standard output) is its own rule: to a C caller "-" is a file of that name.
TEST(TarnCapi, APathOfDashIsAFileOfThatName) {
  Handle handle = Create("qrcode");
  ASSERT_EQ(tarn_set_message_utf8(handle.get(), "Dash"), TARN_OK);
  const std::filesystem::path folder = ScratchPath("folder");
  std::filesystem::create_directories(folder);
  const std::filesystem::path before = std::filesystem::current_path();
  // Changing into the scratch folder makes the file named "-" land there. The old directory is
  // restored before any check.
  std::filesystem::current_path(folder);
  ::testing::internal::CaptureStdout();
  // Standard output is captured to show that nothing goes there.
  const tarn_status saved = tarn_save_file(handle.get(), TARN_FORMAT_PNG, "-");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  std::filesystem::current_path(before);
  EXPECT_EQ(saved, TARN_OK) << tarn_last_error(handle.get());
  EXPECT_EQ(printed, "");
  EXPECT_EQ(FileBytes((folder / "-").string()), Memory(handle.get(), TARN_FORMAT_PNG));
  std::filesystem::remove_all(folder);
}

// Handles share nothing: one per thread, at once, gives what one thread alone gives.
TEST(TarnCapi, HandlesOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  const char* const symbologies[kThreads] = {"datamatrix", "qrcode", "pdf417", "hexmark"};
  // Each call makes its own handle and 20 PNG images of numbered messages. On a failure it stops
  // early and returns fewer images, which the size check then catches.
  auto images = [&](const char* symbology) {
    Handle handle(tarn_create(symbology));
    std::vector<std::vector<uint8_t>> made;
    for (int round = 0; round < kRounds; ++round) {
      const std::string message = "thread message " + std::to_string(round);
      if (tarn_set_message_utf8(handle.get(), message.c_str()) != TARN_OK) return made;
      void* data = nullptr;
      size_t size = 0;
      if (tarn_save_memory(handle.get(), TARN_FORMAT_PNG, &data, &size) != TARN_OK) return made;
      made.emplace_back(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      tarn_free(data);
    }
    return made;
  };
  // Each thread writes only its own slot, so no lock is needed.
  std::vector<std::vector<std::vector<uint8_t>>> together(kThreads);
  {
    // A jthread joins when it is destroyed, so all results are in place when this block ends.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { together[t] = images(symbologies[t]); });
  }
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(together[t].size(), static_cast<size_t>(kRounds)) << symbologies[t];
    // The images made on several threads at once must equal a rerun of the same work on the main
    // thread.
    EXPECT_EQ(together[t], images(symbologies[t])) << symbologies[t];
  }
}

}  // namespace

namespace {

// tarn_set_scale: N pixels a module in a fitted box, the same bytes as the library draws, the
// resolution only stated; tarn_set_size and tarn_set_scale turn each other off.
TEST(TarnCapi, ScaleGivesPixelsPerModule) {
  Handle handle = Create("datamatrix");
  tarn_control* h = handle.get();
  ASSERT_EQ(tarn_set_message_utf8(h, "12"), TARN_OK);
  ASSERT_EQ(tarn_set_resolution(h, 300), TARN_OK);
  // The image at 300 dpi with no scale, kept to compare with after the scale is turned off.
  const std::vector<uint8_t> unscaled = Memory(h, TARN_FORMAT_BMP);
  ASSERT_EQ(tarn_set_scale(h, 4), TARN_OK);
  const std::vector<uint8_t> scaled = Memory(h, TARN_FORMAT_BMP);
  // 10 x 10 modules and a quiet module on each side, 4 pixels each: width and height at 18, 22.
  ASSERT_GE(scaled.size(), 26u);
  // Width and height are little-endian at bytes 18 and 22. With 10 modules plus one quiet module
  // on each side, that is 12 modules, and 12 times 4 pixels gives 48.
  EXPECT_EQ(scaled[18] | (scaled[19] << 8), 48);
  EXPECT_EQ(scaled[22] | (scaled[23] << 8), 48);

  // The library's drawing at 96 dpi: the resolution changes no pixel.
  const tarn::FixedDevice screen(96, 96);
  std::unique_ptr<tarn::SymbolControl> control = tarn::library::CreateControl("datamatrix");
  control->SetScreen(&screen);
  ASSERT_EQ(control->PutData(std::u16string_view(u"12")), tarn::kOk);
  // The library draws at 96 dpi with scale 4 and gives the same bytes, so the resolution of 300
  // only changes what the file states.
  EXPECT_EQ(tarn::library::DrawOn(*control, tarn::library::ImageFormat::Bmp, std::nullopt, 4).Bytes, scaled);

  // The module size the caller set stays.
  double moduleSize = 0.0;
  ASSERT_EQ(tarn_get_float(h, "ModuleSize", &moduleSize), TARN_OK);
  // Compared as float, since the stored value need not be the exact double 0.07.
  EXPECT_FLOAT_EQ(static_cast<float>(moduleSize), 0.07f);

  // Setting a size turns the scale off. 1300 is 0x0514, so it reads back from bytes 18 and 19.
  ASSERT_EQ(tarn_set_size(h, 1300, 1300), TARN_OK);
  const std::vector<uint8_t> sized = Memory(h, TARN_FORMAT_BMP);
  EXPECT_EQ(sized[18] | (sized[19] << 8), 1300);
  ASSERT_EQ(tarn_set_scale(h, 2), TARN_OK);
  // Setting a scale turns the size off again: 12 modules times 2 pixels gives 24.
  EXPECT_EQ(Memory(h, TARN_FORMAT_BMP)[18], 24);
  // Scale 0 turns scaling off without bringing back the box of 1300.
  ASSERT_EQ(tarn_set_scale(h, 0), TARN_OK);
  EXPECT_EQ(Memory(h, TARN_FORMAT_BMP), unscaled);  // the box set before went with the scale
  ASSERT_EQ(tarn_set_scale(h, 3), TARN_OK);
  // Fitting also turns off a scale set just before, giving the unscaled image again.
  ASSERT_EQ(tarn_fit_size(h), TARN_OK);
  EXPECT_EQ(Memory(h, TARN_FORMAT_BMP), unscaled);

  // The scale must be 0 to 1000. -1 and 1001 are refused, and the error text names the limit 1000.
  EXPECT_EQ(tarn_set_scale(h, -1), TARN_E_INVALIDARG);
  EXPECT_EQ(tarn_set_scale(h, 1001), TARN_E_INVALIDARG);
  EXPECT_NE(std::string(tarn_last_error(h)).find("1000"), std::string::npos);
  EXPECT_EQ(tarn_set_scale(nullptr, 2), TARN_E_POINTER);
}

}  // namespace
