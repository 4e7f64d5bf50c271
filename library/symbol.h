#pragma once
// One encoding of a control's state as a value: what the encoder built (or why it built
// nothing), held in storage of its own, with the state it was encoded from. It outlives the
// control and the encoder's next run, and reading it changes no control.
#include <cstdint>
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
};

// Encodes the control's state for one entry point, on a control of the same kind that the
// symbol's request owns: the caller's control, its encoder's storage and its state are left as
// they were (the write-backs are the symbol's, not the control's).
Symbol Encode(const SymbolControl& control, EntryPoint entry);

// The module grid as `tarn pattern` prints it: rows of "1" / "0". Refused (kNothingDone, the
// encoder's reason) when no symbol was built.
Result<std::vector<std::string>> PatternRows(const Symbol& symbol);

// The final codeword sequence in symbol order. Refused like PatternRows.
Result<std::vector<uint16_t>> Codewords(const Symbol& symbol);

}  // namespace tarn::library
