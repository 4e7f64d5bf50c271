/*
 * Maps each ControlKind to its rules table and to a newly built control, so a test can loop over
 * kinds and run one case on each. The two switches must list the same kinds; a value they do not
 * list falls through to the Data Matrix rules and a null control.
 */
#pragma once
// The controls by kind, for tests that run one case over every control.
#include <memory>

#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "linear/linear_control.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace tarn::testing {

inline const ControlRules& RulesOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return kDataMatrixRules;
    case ControlKind::QrCode: return kQrCodeRules;
    case ControlKind::Pdf417: return kPdf417Rules;
    case ControlKind::Hexmark: return kHexmarkRules;
    case ControlKind::Linear: return kLinearRules;
  }
  return kDataMatrixRules;
}

// site and screen go to the constructor; both default to null so tests can build a control with no
// host.
inline std::unique_ptr<SymbolControl> MakeControl(ControlKind kind, HostSite* site = nullptr,
                                                  const Device* screen = nullptr) {
  switch (kind) {
    case ControlKind::DataMatrix: return std::make_unique<Tessera>(site, screen);
    case ControlKind::QrCode: return std::make_unique<Gridlet>(site, screen);
    case ControlKind::Pdf417: return std::make_unique<Stackline>(site, screen);
    case ControlKind::Hexmark: return std::make_unique<Hexmark>(site, screen);
    case ControlKind::Linear: return std::make_unique<Linear>(site, screen);
  }
  return nullptr;
}

}  // namespace tarn::testing
