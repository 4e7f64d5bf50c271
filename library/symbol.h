#pragma once
// One encoding of a control's state as a value: what the encoder built (or why it built
// nothing), held in storage of its own, with the state it was encoded from. It outlives the
// control and the encoder's next run, and reading it changes no control.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/encode_result.h"
#include "core/error.h"
#include "render/symbol_control.h"

namespace tarn::library {

struct Symbol {
  ControlKind Kind = ControlKind::DataMatrix;
  // The state as the control held it: before the encoder's write-backs, which are below.
  ControlState State;
  EntryPoint Entry = EntryPoint::Export;
  EncodeFailure Failure = EncodeFailure::None;
  // Why no symbol was built, in the encoder's most precise words; empty for a symbol.
  std::string Reason;
  // The module grid, row-major, 1 dark and 0 light (see EncodeResult::Symbol).
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::vector<uint8_t> Modules;
  std::vector<uint16_t> Codewords;
  SymbolParameters Chosen;
  PropertyWriteBacks WriteBacks;

  bool Built() const { return Failure == EncodeFailure::None; }
  // A view of the module grid, valid while this symbol lives.
  ModulePattern Pattern() const { return ModulePattern{Rows, Columns, Modules.data()}; }

  // The control the symbol was encoded on, with the export encoding in its encoder's storage, so
  // that a drawing draws the very symbol: it encodes again only when the symbol was encoded for
  // another entry point or an earlier drawing has encoded something else on it since. The
  // control's state is the state the encoding left (write-backs stored); a drawing may change it
  // and puts it back. For Draw (library/image_files.h); one drawing of a symbol at a time.
  struct Workbench {
    SymbolControl& Control;
    EncodeResult Export;
  };
  Workbench ForExport() const;

  // The control the symbol was encoded on, for the next Encode to reuse (its state is this
  // symbol's). The symbol keeps its values; a drawing of it then encodes on a new control.
  std::unique_ptr<SymbolControl> TakeWorkspace() { return std::move(workspace_); }

 private:
  friend Symbol Encode(const SymbolControl&, EntryPoint, std::unique_ptr<SymbolControl>);

  // Made anew by ForExport after TakeWorkspace.
  mutable std::unique_ptr<SymbolControl> workspace_;
  EncodeResult encoded_;
  // The workspace's count of encodings just after encoded_ was made.
  uint64_t encodedAt_ = 0;
};

// Encodes the control's state for one entry point on a control of the same kind that the symbol
// owns: the caller's control, its encoder's storage and its state are left as they were (the
// write-backs are the symbol's, not the control's). `workspace` is that control when it is of the
// same kind (a caller encoding many symbols hands back what TakeWorkspace returned, so that no
// control is made per symbol); else a new one is made.
Symbol Encode(const SymbolControl& control, EntryPoint entry, std::unique_ptr<SymbolControl> workspace = nullptr);

// The module grid, or the refusal (kNothingDone, the encoder's reason) when no symbol was built.
Result<ModulePattern> BuiltPattern(const Symbol& symbol);

// The module grid as `tarn pattern` prints it: rows of "1" / "0". Refused (kNothingDone, the
// encoder's reason) when no symbol was built.
Result<std::vector<std::string>> PatternRows(const Symbol& symbol);

// The final codeword sequence in symbol order. Refused like PatternRows.
Result<std::vector<uint16_t>> Codewords(const Symbol& symbol);

}  // namespace tarn::library
