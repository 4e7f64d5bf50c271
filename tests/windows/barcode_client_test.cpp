// The linear control's library driven as its host drives it: late-bound calls by the DISPIDs the
// host knows, SaveAsBMP by name on a fresh instance, every entry of the symbology list drawn into
// a file that run_wine_tests.sh compares with `tarn save`, and the reason of a failed call.
#include <cstdio>
#include <string>

#include "com_support.h"
#include "activex/variant_bridge.h"
#include "automation/identity.h"
#include "core/code_page.h"
#include "linear/linear_samples.h"
#include "linear/linear_symbologies.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::Variant;

// The host's DISPIDs.
constexpr DISPID kBarHeight = 3, kNarrowBarWidth = 4, kAddCheckDigit = 21, kSymbology = 27, kShowText = 29,
                 kData = 36, kSetSize = 39, kGetActualSize = 42, kSecondaryMessage = 43, kCodeOneVersion = 44,
                 kMicroPdfColumns = 45, kMicroQrOptions = 46, kBearerBars = 47;

// The white space the host adds around the symbol in its exports.
constexpr int32_t kWhiteWidth = 60, kWhiteHeight = 70;

const automation::ControlIdentity& Barcode() { return automation::IdentityOf(ControlKind::Linear); }

VARIANT Platform(const Variant& value) { return ToPlatformArgument(value); }

void Put(IDispatch* object, DISPID dispid, const Variant& value) {
  CHECK_EQ(CallLate(object, dispid, DISPATCH_PROPERTYPUT, {Platform(value)}), S_OK);
}

void Call(IDispatch* object, DISPID dispid, std::vector<VARIANT> args) {
  CHECK_EQ(CallLate(object, dispid, DISPATCH_METHOD, std::move(args)), S_OK);
}

// The host's settings for entry k in its order, through put(dispid, value).
template <typename PutFunction>
void ApplySettingsThrough(PutFunction put, int16_t entry, std::u16string_view message) {
  put(kSymbology, Variant::I2(entry));
  put(kData, Variant::Text(std::u16string(message)));
  put(kShowText, Variant::Bool(true));
  put(kAddCheckDigit, Variant::Bool(false));
  put(kBarHeight, Variant::R4(1.5f));
  put(kNarrowBarWidth, Variant::R4(0.04f));
}

void ApplySettings(IDispatch* object, int16_t entry, std::u16string_view message) {
  ApplySettingsThrough([object](DISPID dispid, const Variant& value) { Put(object, dispid, value); }, entry, message);
}

void ApplySettings(Reference& reference, int16_t entry, std::u16string_view message) {
  ApplySettingsThrough(
      [&reference](DISPID dispid, const Variant& value) {
        std::vector<Variant> one{value};
        CHECK_EQ(reference.Shell.Invoke(dispid, automation::kInvokePropertyPut, one, nullptr), kOk);
      },
      entry, message);
}

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
};

// GetActualSize on the screen, then SetSize with the host's white space.
Size SizeWithWhiteSpace(IDispatch* object) {
  Size size;
  Variant width = Variant::I4Ref(&size.Width), height = Variant::I4Ref(&size.Height);
  Call(object, kGetActualSize,
       {Platform(Variant::Bool(true)), Platform(Variant::I4(1)), Platform(width), Platform(height)});
  CHECK(size.Width > 0 && size.Height > 0);
  Call(object, kSetSize,
       {Platform(Variant::I4(size.Width + kWhiteWidth)), Platform(Variant::I4(size.Height + kWhiteHeight))});
  return size;
}

void SaveByName(IDispatch* object, const std::string& file) {
  CHECK_EQ(CallLate(object, DispidOf(object, L"SaveAsBMP"), DISPATCH_METHOD,
                    {Platform(Variant::Text(Utf8ToUtf16(file)))}),
           S_OK);
}

// Every entry with its sample, on a fresh instance each, as entry-K.bmp; entries.txt tells the
// runner how to draw the same with `tarn save` (entry, box, message, secondary message).
WIN_TEST(BarcodeDrawsEveryEntryOfTheList) {
  FILE* list = std::fopen("entries.txt", "wb");
  CHECK(list != nullptr);
  if (list == nullptr) return;
  for (const linear::LinearEntry& entry : linear::kEntries) {
    const linear::LinearSample& sample = linear::kSamples[static_cast<size_t>(entry.Number - 1)];
    ComPtr<IDispatch> object = CreateControl(Barcode());
    CHECK(static_cast<bool>(object));
    if (!object) break;
    ApplySettings(object.Get(), entry.Number, Utf8ToUtf16(sample.Message));
    if (!sample.Secondary.empty()) {
      Call(object.Get(), kSecondaryMessage, {Platform(Variant::Text(Utf8ToUtf16(sample.Secondary)))});
    }
    const Size size = SizeWithWhiteSpace(object.Get());
    SaveByName(object.Get(), "entry-" + std::to_string(entry.Number) + ".bmp");
    std::fprintf(list, "%d\t%dx%d\t%.*s\t%.*s\n", entry.Number, size.Width + kWhiteWidth, size.Height + kWhiteHeight,
                 static_cast<int>(sample.Message.size()), sample.Message.data(),
                 static_cast<int>(sample.Secondary.size()), sample.Secondary.data());
  }
  std::fclose(list);
}

// The host's member calls for entries 25, 37, 89, 90 and 91, by DISPID, each compared with the
// same settings made on the portable control.
WIN_TEST(BarcodeEntryMembersByDispidMatchThePortableControl) {
  struct EntryCall {
    int16_t Entry;
    DISPID Dispid;
    WORD Flags;
    std::vector<Variant> Args;
  };
  const EntryCall calls[] = {
      {25, kSecondaryMessage, DISPATCH_METHOD, {Variant::Text(u"This is the secondary message")}},
      {37, kBearerBars, DISPATCH_PROPERTYPUT, {Variant::I2(1)}},
      {89, kCodeOneVersion, DISPATCH_METHOD, {Variant::I2(2)}},
      {90, kMicroPdfColumns, DISPATCH_METHOD, {Variant::I2(4)}},
      {91, kMicroQrOptions, DISPATCH_METHOD, {Variant::I2(3), Variant::I2(2)}},
  };
  for (const EntryCall& call : calls) {
    Runner::Instance().SetContext("[entry " + std::to_string(call.Entry) + "]");
    const std::u16string message = Utf8ToUtf16(linear::kSamples[static_cast<size_t>(call.Entry - 1)].Message);
    ComPtr<IDispatch> object = CreateControl(Barcode());
    Reference reference(ControlKind::Linear);
    ApplySettings(object.Get(), call.Entry, message);
    ApplySettings(reference, call.Entry, message);
    std::vector<Variant> shellArgs = call.Args;
    std::vector<VARIANT> platformArgs;
    for (const Variant& arg : call.Args) platformArgs.push_back(Platform(arg));
    CHECK_EQ(CallLate(object.Get(), call.Dispid, call.Flags, platformArgs), S_OK);
    const uint16_t shellFlags = call.Flags == DISPATCH_METHOD ? automation::kInvokeMethod : automation::kInvokePropertyPut;
    CHECK_EQ(reference.Shell.Invoke(call.Dispid, shellFlags, shellArgs, nullptr), kOk);

    const Size size = SizeWithWhiteSpace(object.Get());
    int32_t width = 0, height = 0;
    CHECK_EQ(reference.Control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
    CHECK_EQ(size.Width, width);
    CHECK_EQ(size.Height, height);
    CHECK_EQ(reference.Control->SetSize(width + kWhiteWidth, height + kWhiteHeight), kOk);
    const std::string name = "member-" + std::to_string(call.Entry);
    SaveByName(object.Get(), name + ".bmp");
    CHECK_EQ(reference.Control->SaveAsBMP(Utf8ToUtf16(name + "-portable.bmp")), kOk);
    const std::vector<uint8_t> drawn = ReadFileBytes(name + ".bmp");
    CHECK(!drawn.empty() && drawn == ReadFileBytes(name + "-portable.bmp"));
  }
}

// The late-bound call builds no symbol: it answers S_FALSE (status 1) and leaves the caller's
// EXCEPINFO alone (a caller frees it only after DISP_E_EXCEPTION, so anything put there would
// leak); the reason is the description of the thread's error object.
void CheckRefusedWithReason(IDispatch* object, const wchar_t* member, std::vector<VARIANT> args,
                            const wchar_t* reason) {
  EXCEPINFO exception{};
  CHECK_EQ(CallLate(object, DispidOf(object, member), DISPATCH_METHOD, std::move(args), nullptr, &exception), S_FALSE);
  CHECK(exception.bstrSource == nullptr && exception.bstrDescription == nullptr && exception.bstrHelpFile == nullptr &&
        exception.scode == 0);
  IErrorInfo* error = nullptr;
  CHECK_EQ(GetErrorInfo(0, &error), S_OK);
  if (error == nullptr) return;
  BSTR description = nullptr, source = nullptr;
  error->GetDescription(&description);
  error->GetSource(&source);
  CHECK(description != nullptr && std::wstring(description) == reason);
  CHECK(source != nullptr && std::wstring(source) == L"Barcode.TarnBarcode.1");
  SysFreeString(description);
  SysFreeString(source);
  error->Release();
}

// A message the entry cannot carry, in the control's words and in the encoder library's own.
WIN_TEST(BarcodeFailedCallGivesTheReasonInTheThreadsErrorObject) {
  ComPtr<IDispatch> object = CreateControl(Barcode());
  ApplySettings(object.Get(), 14, u"ABC");
  int32_t width = -1, height = -1;
  Variant w = Variant::I4Ref(&width), h = Variant::I4Ref(&height);
  CheckRefusedWithReason(object.Get(), L"GetActualSize",
                         {Platform(Variant::Bool(true)), Platform(Variant::I4(1)), Platform(w), Platform(h)},
                         L"this symbology takes only digits");
  CHECK_EQ(width, 0);
  Put(object.Get(), kSymbology, Variant::I2(57));
  Put(object.Get(), kData, Variant::Text(u"123456789012345678901"));
  CheckRefusedWithReason(object.Get(), L"SaveAsBMP", {Platform(Variant::Text(u"refused-entry.bmp"))},
                         L"Error 283: Input too long (19 character maximum)");
}

}  // namespace
}  // namespace tarn::wintest
