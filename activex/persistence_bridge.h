#pragma once
// The platform's stream, property bag and storage as the shell's persistence channels, so the
// persistence interfaces run the portable loads and saves unchanged.
#include <objidl.h>
#include <ocidl.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "automation/property_bag.h"
#include "automation/stream.h"

namespace tarn::automation::com {

class ComStream final : public Stream {
 public:
  explicit ComStream(IStream* stream) : stream_(stream) {}
  // The stream's own failure status, as the load or save must return it.
  Status Read(std::span<uint8_t> bytes, size_t* count) override;
  Status Write(std::span<const uint8_t> bytes) override;
  // Whether Stat answers: some hosts hand out streams without statistics.
  bool HasStatistics() const override;

 private:
  IStream* stream_;
};

class ComPropertyBag final : public PropertyBag {
 public:
  ComPropertyBag(IPropertyBag* bag, IErrorLog* log) : bag_(bag), log_(log) {}
  Status Read(std::string_view name, VarType type, Variant* value) override;
  Status Write(std::string_view name, const Variant& value) override;

 private:
  IPropertyBag* bag_;
  IErrorLog* log_;
};

class ComStorage final : public Storage {
 public:
  explicit ComStorage(IStorage* storage) : storage_(storage) {}
  ~ComStorage() override;
  ComStorage(const ComStorage&) = delete;
  ComStorage& operator=(const ComStorage&) = delete;
  Status CreateStream(std::u16string_view name, Stream** stream) override;
  Status OpenStream(std::u16string_view name, Stream** stream) override;

 private:
  Status Keep(IStream* opened, Stream** stream);

  IStorage* storage_;
  std::vector<IStream*> opened_;
  std::vector<std::unique_ptr<ComStream>> streams_;
};

}  // namespace tarn::automation::com
