/*
 * Adapts the platform's IStream, IPropertyBag and IStorage to the shell's Stream, PropertyBag and
 * Storage, turning each failing HRESULT it passes on into a Status through FromHresult. The
 * property bag converts names from UTF-8 to wide text and moves values through the variant bridge
 * in both directions. ComStorage holds the stream references it opens and the ComStream wrappers
 * over them, so a Stream it hands out is valid only while that storage lives.
 */
#include "activex/persistence_bridge.h"

#include "activex/com_text.h"
#include "activex/status_bridge.h"
#include "activex/variant_bridge.h"
#include "automation/automation_status.h"
#include "core/code_page.h"

namespace tarn::automation::com {

Status ComStream::Read(std::span<uint8_t> bytes, size_t* count) {
  ULONG read = 0;
  const HRESULT hr = stream_->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  // *count is written only on success; a short read is not a failure here, and the caller sees it
  // in the count.
  if (FAILED(hr)) return FromHresult(hr);
  *count = read;
  return kOk;
}

Status ComStream::Write(std::span<const uint8_t> bytes) {
  ULONG written = 0;
  const HRESULT hr = stream_->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return FromHresult(hr);
  // A write that succeeds but takes fewer bytes than given is reported as a full medium, so a save
  // never stops short without a failure.
  return written == bytes.size() ? kOk : FromHresult(STG_E_MEDIUMFULL);
}

bool ComStream::HasStatistics() const {
  STATSTG statistics{};
  return SUCCEEDED(stream_->Stat(&statistics, STATFLAG_NONAME));
}

Status ComPropertyBag::Read(std::string_view name, VarType type, Variant* value) {
  const std::wstring key = ToWide(Utf8ToUtf16(name));
  VARIANT stored;
  VariantInit(&stored);
  // Hosts' bags convert to the type asked for; the shell's rules then check the value as usual.
  stored.vt = static_cast<VARTYPE>(type);
  const HRESULT hr = bag_->Read(key.c_str(), &stored, log_);
  // Any failure of the bag, a missing name included, becomes an invalid argument rather than the
  // bag's own code.
  if (FAILED(hr)) return kInvalidArgument;
  Variant read;
  HRESULT converted = ToShellVariant(stored, &read);
  Status status = SUCCEEDED(converted) ? ChangeType(read, type, value) : FromHresult(converted);
  VariantClear(&stored);
  return status;
}

Status ComPropertyBag::Write(std::string_view name, const Variant& value) {
  const std::wstring key = ToWide(Utf8ToUtf16(name));
  VARIANT stored;
  if (HRESULT hr = ToPlatformVariant(value, &stored); FAILED(hr)) return FromHresult(hr);
  const HRESULT hr = bag_->Write(key.c_str(), &stored);
  VariantClear(&stored);
  return FAILED(hr) ? FromHresult(hr) : kOk;
}

ComStorage::~ComStorage() {
  // The wrappers go first so that none is left pointing at a stream already released below.
  streams_.clear();
  for (IStream* stream : opened_) stream->Release();
}

Status ComStorage::Keep(IStream* opened, Stream** stream) {
  opened_.push_back(opened);
  streams_.push_back(std::make_unique<ComStream>(opened));
  *stream = streams_.back().get();
  return kOk;
}

Status ComStorage::CreateStream(std::u16string_view name, Stream** stream) {
  const std::wstring wide = ToWide(name);
  IStream* created = nullptr;
  const HRESULT hr =
      storage_->CreateStream(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &created);
  return FAILED(hr) ? FromHresult(hr) : Keep(created, stream);
}

Status ComStorage::OpenStream(std::u16string_view name, Stream** stream) {
  const std::wstring wide = ToWide(name);
  IStream* opened = nullptr;
  const HRESULT hr = storage_->OpenStream(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &opened);
  return FAILED(hr) ? FromHresult(hr) : Keep(opened, stream);
}

}  // namespace tarn::automation::com
