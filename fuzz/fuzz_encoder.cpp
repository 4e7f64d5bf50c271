// One symbology's encoder alone (TARN_FUZZ_SYMBOLOGY): message bytes, any option values and
// structured append straight into the encoder, nothing drawn. The promises: every Reed-Solomon
// block of the codewords is a codeword of its generator, the symbol has the size its parameters
// name, and the control given the same message and options answers GetActualRC with that size.
// Each harness makes its encoder and control once and sets every value they read for each input:
// both are meant to serve many requests (a control keeps its encoder, whose caches must not leak
// from one message into the next), and their fixed storage, made anew for every input, would cost
// more than the encoding under the sanitizers.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "fuzz/reed_solomon_check.h"
#include "gridlet/qr_encoder.h"
#include "gridlet/qr_tables.h"
#include "hexmark/hex_encoder.h"
#include "library/message_intake.h"
#include "stackline/pdf417_encoder.h"
#include "stackline/pdf417_error_correction.h"
#include "tessera/dm_encoder.h"

namespace tarn::fuzz {
namespace {

// A value the fuzzer drew, brought into 0..count-1: most inputs then build a symbol.
int16_t InRange(int16_t value, int count) { return static_cast<int16_t>(static_cast<uint16_t>(value) % count); }

// Mostly small symbols, which encode in microseconds; the whole range one input in oneIn.
int16_t MostlySmall(FuzzedDataProvider& input, int16_t value, int small, int count, int oneIn = 4) {
  return InRange(value, input.ConsumeIntegralInRange(1, oneIn) == oneIn ? count : small);
}

// How the message's bytes are read: an ECI designator half the time (out of range included, which
// the encoder refuses) and, where the symbology takes it, GS1 element data.
MessageEncoding FuzzedEncoding(FuzzedDataProvider& input, bool gs1) {
  MessageEncoding encoding;
  if (input.ConsumeBool()) encoding.Eci = input.ConsumeIntegralInRange<int32_t>(-2, 1000000);
  encoding.Gs1 = gs1 && input.ConsumeBool();
  return encoding;
}

// The control's answer is compared for one input in four: it encodes the message again.
bool CompareControl(FuzzedDataProvider& input) { return input.ConsumeIntegralInRange(0, 3) == 3; }

// The encoder and the control of one harness.
template <typename Encoder>
struct Bench {
  explicit Bench(std::string_view symbology) : Control(MakeControl(symbology)) {}
  std::unique_ptr<Encoder> Coder = std::make_unique<Encoder>();
  std::unique_ptr<SymbolControl> Control;
};

// The block of the largest symbol of any of the four, data and error correction together.
using BlockBuffer = std::array<uint16_t, 256>;

// The control given the message and the options' stored values answers GetActualRC with
// (rows, columns), or with its no-symbol answer when the encoder built nothing. A message the
// control's Data does not keep is not compared.
template <typename SetOptions>
void ExpectControlAgrees(SymbolControl& control, const std::string& message, const EncodeResult& symbol,
                         int32_t rows, int32_t columns, SetOptions setOptions) {
  if (library::PutMessageBytes(control, message) != kOk) return;
  setOptions(control.MutableState());
  int32_t actualRows = 0, actualColumns = 0;
  const Status status = control.GetActualRC(&actualRows, &actualColumns);
  if (!symbol) {
    Expect(status == control.Rules().NoSymbol.Code, "GetActualRC fails as the encoder does");
    return;
  }
  Expect(status == kOk && actualRows == rows && actualColumns == columns,
         "GetActualRC answers the encoder's rows and columns");
}

// Data Matrix: data codeword i in block i mod B, error codewords behind each block's data, the
// stream read position by position across the blocks while each still has codewords.
void CheckDataMatrixBlocks(std::span<const uint16_t> stream, const tessera::DmSize& size) {
  const int32_t blocks = size.Blocks;
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t length = tessera::BlockDataCodewords(size, b) + size.ErrorPerBlock;
    BlockBuffer block{};
    int32_t next = 0, taken = 0;
    for (int32_t position = 0; taken < length; ++position)
      for (int32_t other = 0; other < blocks; ++other) {
        if (position >= tessera::BlockDataCodewords(size, other) + size.ErrorPerBlock) continue;
        if (other == b) block[static_cast<size_t>(taken++)] = stream[static_cast<size_t>(next)];
        ++next;
      }
    Expect(kDataMatrixField.Vanishes(std::span<const uint16_t>(block.data(), static_cast<size_t>(length)), 1,
                                     size.ErrorPerBlock),
           "every Data Matrix block is a Reed-Solomon codeword");
  }
}

void FuzzDataMatrix(FuzzedDataProvider& input) {
  static Bench<DmEncoder> bench("datamatrix");
  const std::string message = input.ConsumeRandomLengthString(2100);
  DmEncodeOptions options;
  options.Mode = input.ConsumeIntegral<int16_t>();
  options.SizeIndex = input.ConsumeIntegral<int16_t>();
  if (input.ConsumeBool()) options.SizeIndex = static_cast<int16_t>(MostlySmall(input, options.SizeIndex, 14, 31) - 1);
  options.HandleTilde = input.ConsumeBool();
  options.PaintPath = input.ConsumeBool();
  options.WithStructuredAppend = !input.ConsumeBool();
  {  // the stored form of structured append is the control's own rule
    const int16_t id = input.ConsumeIntegral<int16_t>();
    const int16_t count = input.ConsumeIntegral<int16_t>();
    bench.Control->MutableState().StructuredAppend = {};
    static_cast<void>(bench.Control->SetStructuredAppend(input.ConsumeBool() ? kTrue : kFalse, id, count));
    options.StructuredAppend = bench.Control->State().StructuredAppend;
  }
  const MessageEncoding encoding = FuzzedEncoding(input, true);
  options.Eci = encoding.Eci;
  options.Gs1 = encoding.Gs1;
  DmEncoder& encoder = *bench.Coder;
  const EncodeResult symbol = encoder.Encode(message, options);
  if (symbol) {
    const tessera::DmSize& size = tessera::kDmSizeTable.at(static_cast<size_t>(symbol.Chosen.SizeIndex));
    Expect(symbol.Symbol.Rows == size.SymbolRows && symbol.Symbol.Columns == size.SymbolColumns,
           "the Data Matrix symbol has its size's rows and columns");
    Expect(std::ssize(symbol.Codewords) == size.DataCodewords + size.ErrorCodewords &&
               encoder.DataCodewordCount() == size.DataCodewords,
           "the Data Matrix stream fills its size");
    CheckDataMatrixBlocks(symbol.Codewords, size);
  }
  // GetActualRC encodes off the paint path, with the structured append header.
  if (options.PaintPath || !options.WithStructuredAppend || !CompareControl(input)) return;
  ExpectControlAgrees(*bench.Control, message, symbol, symbol.Symbol.Rows, symbol.Symbol.Columns,
                      [&](ControlState& state) {
                        state.Mode = options.Mode;
                        state.DmSizeIndex = options.SizeIndex;
                        state.HandleTilde = options.HandleTilde;
                        state.StructuredAppend = options.StructuredAppend;
                        state.Encoding = encoding;
                      });
}

// QR Code: the data codewords interleaved across the blocks (the longer blocks last), then the
// error codewords likewise.
void CheckQrBlocks(std::span<const uint16_t> stream, const gridlet::QrVersionInfo& info, int32_t level) {
  const gridlet::QrBlockLayout& layout = info.Levels[level];
  const int32_t blocks = layout.Blocks();
  const int32_t ec = layout.EcPerBlock();
  const int32_t dataTotal = info.DataCodewords(level);
  auto dataOf = [&](int32_t b) { return layout.Group1DataCodewords + (b < layout.Group1Blocks ? 0 : 1); };
  for (int32_t b = 0; b < blocks; ++b) {
    BlockBuffer block{};
    int32_t taken = 0, next = 0;
    for (int32_t position = 0; position <= layout.Group1DataCodewords; ++position)
      for (int32_t other = 0; other < blocks; ++other) {
        if (position >= dataOf(other)) continue;
        if (other == b) block[static_cast<size_t>(taken++)] = stream[static_cast<size_t>(next)];
        ++next;
      }
    for (int32_t k = 0; k < ec; ++k)
      block[static_cast<size_t>(taken++)] = stream[static_cast<size_t>(dataTotal + k * blocks + b)];
    Expect(kQrField.Vanishes(std::span<const uint16_t>(block.data(), static_cast<size_t>(taken)), 0, ec),
           "every QR Code block is a Reed-Solomon codeword");
  }
}

void FuzzQrCode(FuzzedDataProvider& input) {
  static Bench<QrEncoder> bench("qrcode");
  std::string message = input.ConsumeRandomLengthString(8100);
  // Three inputs in four keep 64 bytes at most: a QR Code symbol costs as many modules as it has
  // (eight mask trials each), and long messages make large ones.
  if (input.ConsumeIntegralInRange(0, 3) != 3 && message.size() > 64) message.resize(64);
  QrEncodeOptions options;
  options.Version = input.ConsumeIntegral<int16_t>();
  options.Level = input.ConsumeIntegral<int16_t>();
  options.Mask = input.ConsumeIntegral<int16_t>();
  // Three inputs in four have options in range, and then mostly a fixed mask: choosing one tries
  // all eight. (An input that runs out of bytes reads zeros: automatic version, level L, mask 0.)
  if (input.ConsumeIntegralInRange(0, 3) != 3) {
    // A large QR Code symbol costs up to fifty small ones (and eight mask trials each when the
    // mask is automatic), so large versions come one input in sixteen.
    options.Version = MostlySmall(input, options.Version, 8, 41, 16);
    options.Level = InRange(options.Level, 4);
    const int16_t mask = InRange(options.Mask, 9);
    options.Mask = static_cast<int16_t>(mask == 8 ? 0 : mask + 1);
  }
  const MessageEncoding encoding = FuzzedEncoding(input, true);
  options.Eci = encoding.Eci;
  options.Gs1 = encoding.Gs1;
  const EncodeResult symbol = bench.Coder->Encode(message, options);
  if (symbol) {
    const gridlet::QrVersionInfo& info = gridlet::VersionInfo(symbol.Chosen.Version);
    Expect(symbol.Chosen.Version >= options.Version && symbol.Chosen.ErrorCorrection == options.Level,
           "the QR Code version is the wanted one or larger, at the wanted level");
    Expect(symbol.Symbol.Rows == info.Size() && symbol.Symbol.Columns == info.Size(),
           "the QR Code symbol is 17 + 4 x version modules a side");
    Expect(std::ssize(symbol.Codewords) == info.TotalCodewords, "the QR Code stream fills its version");
    CheckQrBlocks(symbol.Codewords, info, options.Level);
  }
  if (!CompareControl(input)) return;
  ExpectControlAgrees(*bench.Control, message, symbol, symbol.Symbol.Rows, symbol.Symbol.Columns, [&](ControlState& state) {
    state.Version = options.Version;
    state.Level = options.Level;
    state.Mask = options.Mask;
    state.Encoding = encoding;
  });
}

void FuzzPdf417(FuzzedDataProvider& input) {
  static Bench<Pdf417Encoder> bench("pdf417");
  const std::string message = input.ConsumeRandomLengthString(15100);
  Pdf417Options options;
  options.HandleTilde = input.ConsumeBool();
  options.ErrorCorrectionLevel = input.ConsumeIntegral<int16_t>();
  options.Mode = input.ConsumeIntegral<int16_t>();
  options.Columns = input.ConsumeIntegral<int16_t>();
  options.Rows = input.ConsumeIntegral<int16_t>();
  options.TruncateSymbol = input.ConsumeBool();
  if (input.ConsumeBool()) {
    options.ErrorCorrectionLevel = MostlySmall(input, options.ErrorCorrectionLevel, 5, 9);
    options.Mode = InRange(options.Mode, 3);
    options.Columns = MostlySmall(input, options.Columns, 8, 32);  // 0 and 31 are out of range
    options.Rows = MostlySmall(input, options.Rows, 16, 100);
  }
  const MessageEncoding encoding = FuzzedEncoding(input, false);
  options.Eci = encoding.Eci;
  const EncodeResult symbol = bench.Coder->Encode(message, options);
  Expect(symbol.WriteBacks.Mode.has_value() && symbol.WriteBacks.Columns.has_value(),
         "PDF417 always writes back Mode and Columns");
  if (symbol) {
    const int32_t rows = symbol.Chosen.Rows, columns = symbol.Chosen.DataColumns;
    Expect(rows >= Pdf417Encoder::kMinRows && rows <= Pdf417Encoder::kMaxRows && columns >= 1 &&
               columns <= Pdf417Encoder::kMaxColumns && rows >= std::min<int32_t>(options.Rows, 90),
           "PDF417 rows and columns are in range, rows at least the wanted ones");
    Expect(symbol.Symbol.Rows == rows &&
               symbol.Symbol.Columns == 17 * columns + (options.TruncateSymbol ? 36 : 69),
           "the PDF417 pattern has a row per symbol row and the modules of its columns");
    Expect(std::ssize(symbol.Codewords) == rows * columns && symbol.Codewords[0] == rows * columns -
               Pdf417EcCount(symbol.Chosen.ErrorCorrection),
           "the PDF417 codewords fill the symbol and the length descriptor counts the data region");
    Expect(Pdf417Vanishes(symbol.Codewords, Pdf417EcCount(symbol.Chosen.ErrorCorrection)),
           "the PDF417 codewords are a Reed-Solomon codeword");
  }
  if (!CompareControl(input)) return;
  ExpectControlAgrees(*bench.Control, message, symbol, symbol.Chosen.Rows, symbol.Chosen.DataColumns,
                      [&](ControlState& state) {
                        state.HandleTilde = options.HandleTilde;
                        state.ErrorCorrectionLevel = options.ErrorCorrectionLevel;
                        state.Mode = options.Mode;
                        state.Columns = options.Columns;
                        state.Rows = options.Rows;
                        state.TruncateSymbol = options.TruncateSymbol;
                        state.Encoding = encoding;
                      });
}

// The hexagonal symbol: primary codewords 0..19 one block of ten error codewords; the secondary
// codewords 20..143 two interleaved blocks (even and odd places) of 20 error codewords, 28 in mode 5.
void CheckHexBlocks(std::span<const uint16_t> words, int mode) {
  Expect(kHexField.Vanishes(words.first(20), 1, 10), "the primary block is a Reed-Solomon codeword");
  const int ec = mode == 5 ? 28 : 20;
  for (size_t b = 0; b < 2; ++b) {
    BlockBuffer block{};
    for (size_t k = 0; k < 62; ++k) block[k] = words[20 + 2 * k + b];
    Expect(kHexField.Vanishes(std::span<const uint16_t>(block.data(), 62), 1, ec),
           "each secondary block is a Reed-Solomon codeword");
  }
}

void FuzzHexmark(FuzzedDataProvider& input) {
  static Bench<HexEncoder> bench("hexmark");
  const std::string message = input.ConsumeRandomLengthString(1100);
  const std::string zip = input.ConsumeRandomLengthString(24);
  const std::string country = input.ConsumeRandomLengthString(6);
  const std::string service = input.ConsumeRandomLengthString(6);
  HexOptions options;
  options.Mode = input.ConsumeIntegral<int16_t>();
  if (input.ConsumeBool()) options.Mode = static_cast<int16_t>(1 + InRange(options.Mode, 7));  // 1..7
  options.HandleTilde = input.ConsumeBool();
  options.ZipCode = zip.c_str();  // the control's carrier fields end at a NUL
  options.CountryCode = country.c_str();
  options.ServiceClass = service.c_str();
  options.StructuredAppend = input.ConsumeBool();
  options.SymbolID = input.ConsumeIntegral<int16_t>();
  options.SymbolCount = input.ConsumeIntegral<int16_t>();
  const MessageEncoding encoding = FuzzedEncoding(input, false);
  options.Eci = encoding.Eci;
  const EncodeResult symbol = bench.Coder->Encode(message, options);
  if (symbol) {
    Expect(symbol.Symbol.Rows == kHexRows && symbol.Symbol.Columns == kHexColumns && symbol.Codewords.size() == 144,
           "the hexagonal symbol is 33 x 30 modules of 144 codewords");
    Expect(symbol.Chosen.Mode >= 2 && symbol.Chosen.Mode <= 6 && symbol.Codewords[0] % 16 == symbol.Chosen.Mode % 16,
           "the symbol's mode is 2 to 6 and its first codeword names it");
    CheckHexBlocks(symbol.Codewords, symbol.Chosen.Mode);
  }
  // The control has no GetActualRC: it measures a symbol exactly when the encoder builds one.
  if (!CompareControl(input)) return;
  SymbolControl& control = *bench.Control;
  if (library::PutMessageBytes(control, message) != kOk) return;
  ControlState& state = control.MutableState();
  state.Mode = options.Mode;
  state.HandleTilde = options.HandleTilde;
  state.ZipCode = options.ZipCode;
  state.CountryCode = options.CountryCode;
  state.ServiceClass = options.ServiceClass;
  state.StructuredAppend = {options.StructuredAppend, options.SymbolID, options.SymbolCount};
  state.Encoding = encoding;
  int32_t width = 0, height = 0;
  Expect((control.GetActualSize(kTrue, nullptr, &width, &height) == kOk) == symbol.Built(),
         "the control measures a symbol exactly when the encoder builds one");
}

using Harness = void (*)(FuzzedDataProvider&);
constexpr std::pair<std::string_view, Harness> kHarnesses[] = {
    {"datamatrix", FuzzDataMatrix}, {"qrcode", FuzzQrCode}, {"pdf417", FuzzPdf417}, {"hexmark", FuzzHexmark}};

constexpr Harness HarnessOf(std::string_view symbology) {
  for (const auto& [name, harness] : kHarnesses)
    if (name == symbology) return harness;
  return nullptr;
}

}  // namespace
}  // namespace tarn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr tarn::fuzz::Harness kHarness = tarn::fuzz::HarnessOf(TARN_FUZZ_SYMBOLOGY);
  static_assert(kHarness != nullptr, "TARN_FUZZ_SYMBOLOGY names one of the four encoders");
  FuzzedDataProvider input(data, size);
  kHarness(input);
  return 0;
}
