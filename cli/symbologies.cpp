#include "cli/symbologies.h"

#include "tessera/tessera_control.h"

namespace tarn::cli {

std::vector<std::string_view> SymbologyNames() { return {"datamatrix"}; }

std::unique_ptr<Control> CreateControl(std::string_view symbology) {
  if (symbology == "datamatrix") return std::make_unique<Tessera>();
  return nullptr;
}

PaintedCodewords PaintCodewords(Control& control) {
  PaintedCodewords painted;
  if (auto* tessera = dynamic_cast<Tessera*>(&control)) {
    if (tessera->Regenerate(EntryPoint::Paint) != nullptr) {
      painted.HasSymbol = true;
      for (uint16_t codeword : tessera->Codewords()) painted.Codewords.push_back(codeword);
    }
  }
  return painted;
}

std::optional<std::vector<std::string>> PatternRows(Control& control, Status& status) {
  int32_t size = 0;
  int16_t rows = 0, columns = 0;
  InterfaceBool result = kFalse;
  status = control.GetPatternData(nullptr, &size, &rows, &columns, &result);
  if (status != kOk || size == 0) return std::nullopt;
  std::vector<uint16_t> buffer(static_cast<size_t>(size));
  status = control.GetPatternData(buffer.data(), &size, &rows, &columns, &result);
  if (status != kOk || result != kTrue) return std::nullopt;
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += static_cast<char>(buffer[static_cast<size_t>(r) * columns + c]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tarn::cli
