/*
 * Turns a control's state into a Symbol. Encode copies the state onto a workspace control of the
 * same kind and runs the encoder there. It then copies the result into the symbol's own storage
 * and keeps the workspace, the raw result and the workspace's encoding count. ForExport later
 * hands that workspace to a drawing and encodes again only when needed. The accessor functions
 * refuse with kNothingDone when nothing was built.
 */
#include "library/symbol.h"

#include <memory>

#include "library/symbologies.h"

namespace tarn::library {
namespace {

// The encoder's result copied out of its storage.
Symbol Owned(ControlKind kind, const ControlState& state, EntryPoint entry, const EncodeResult& result) {
  Symbol symbol;
  symbol.Kind = kind;
  symbol.State = state;
  symbol.Entry = entry;
  symbol.Failure = result.Failure;
  symbol.Chosen = result.Chosen;
  symbol.WriteBacks = result.WriteBacks;
  // Failure, Chosen and WriteBacks are copied even when encoding fails. A failure then adds only
  // the reason, and the grid and codewords stay empty.
  if (!result) {
    symbol.Reason = std::string(FailureReason(result));
    return symbol;
  }
  const ModulePattern& modules = result.Symbol;
  symbol.Rows = modules.Rows;
  symbol.Columns = modules.Columns;
  // Cells holds Rows × Columns bytes, so a 10 × 10 grid copies 100.
  symbol.Modules.assign(modules.Cells, modules.Cells + static_cast<size_t>(modules.Rows) * modules.Columns);
  symbol.Codewords.assign(result.Codewords.begin(), result.Codewords.end());
  return symbol;
}

Error NoSymbol(const Symbol& symbol) { return Error{kNothingDone, symbol.Reason}; }

}  // namespace

Symbol Encode(const SymbolControl& control, EntryPoint entry, std::unique_ptr<SymbolControl> workspace) {
  // The workspace handed in is reused only when its kind matches; otherwise a fresh control is
  // made.
  if (workspace == nullptr || workspace->Kind() != control.Kind()) workspace = CreateControl(control.Kind());
  // Encoders never read the screen; a drawing sets its own.
  workspace->SetScreen(nullptr);
  // Copying the state onto the workspace leaves the caller's control as it was. The symbol records
  // control.State(), which is the state before any write-backs.
  workspace->MutableState() = control.State();
  const EncodeResult encoded = workspace->Regenerate(entry);
  Symbol symbol = Owned(control.Kind(), control.State(), entry, encoded);
  symbol.encoded_ = encoded;
  // The count is read after encoding, so ForExport can tell whether a later encoding on the
  // workspace has replaced encoded_.
  symbol.encodedAt_ = workspace->Encodings();
  symbol.workspace_ = std::move(workspace);
  return symbol;
}

Symbol::Workbench Symbol::ForExport() const {
  if (workspace_ == nullptr) workspace_ = CreateControl(Kind);
  SymbolControl& control = *workspace_;
  // The saved State is copied back and the symbol is encoded again when it was made for another
  // entry point or the count shows a later encoding. Otherwise the stored export result is
  // returned as it is.
  if (Entry != EntryPoint::Export || control.Encodings() != encodedAt_) {
    control.MutableState() = State;
    return {control, control.Regenerate(EntryPoint::Export)};
  }
  return {control, encoded_};
}

Result<ModulePattern> BuiltPattern(const Symbol& symbol) {
  if (!symbol.Built()) return NoSymbol(symbol);
  return symbol.Pattern();
}

Result<std::vector<std::string>> PatternRows(const Symbol& symbol) {
  const Result<ModulePattern> built = BuiltPattern(symbol);
  if (!built) return built.error();
  const ModulePattern& modules = *built;
  std::vector<std::string> lines;
  for (int32_t r = 0; r < modules.Rows; ++r) {
    std::string line;
    for (int32_t c = 0; c < modules.Columns; ++c) line += modules.IsDark(r, c) ? '1' : '0';
    lines.push_back(std::move(line));
  }
  return lines;
}

Result<std::vector<uint16_t>> Codewords(const Symbol& symbol) {
  if (!symbol.Built()) return NoSymbol(symbol);
  return symbol.Codewords;
}

}  // namespace tarn::library
