// The one control class of this library, chosen by TARN_MODULE_CONTROL at compile time: the one
// place that ties the COM layer to a symbology.
#include "activex/control_object.h"
#include "activex/dual_interface.h"

#if TARN_MODULE_CONTROL == 1
#include "tessera/tessera_control.h"
#define TARN_MODULE_KIND DataMatrix
#define TARN_MODULE_CLASS Tessera
#elif TARN_MODULE_CONTROL == 2
#include "gridlet/gridlet_control.h"
#define TARN_MODULE_KIND QrCode
#define TARN_MODULE_CLASS Gridlet
#elif TARN_MODULE_CONTROL == 3
#include "stackline/stackline_control.h"
#define TARN_MODULE_KIND Pdf417
#define TARN_MODULE_CLASS Stackline
#elif TARN_MODULE_CONTROL == 4
#include "hexmark/hexmark_control.h"
#define TARN_MODULE_KIND Hexmark
#define TARN_MODULE_CLASS Hexmark
#elif TARN_MODULE_CONTROL == 5
#include "linear/linear_control.h"
#define TARN_MODULE_KIND Linear
#define TARN_MODULE_CLASS Linear
#else
#error "TARN_MODULE_CONTROL names the library's control: 1 Tessera, 2 Gridlet, 3 Stackline, 4 Hexmark, 5 Linear"
#endif

namespace tarn::automation::com {
namespace {

constexpr ControlKind kKind = ControlKind::TARN_MODULE_KIND;

std::unique_ptr<SymbolControl> CreateControl(HostSite* site, const Device* screen) {
  return std::make_unique<TARN_MODULE_CLASS>(site, screen);
}

}  // namespace

const ModuleClass& ThisModuleClass() {
  static const ModuleClass moduleClass{IdentityOf(kKind), DualTable<kKind>(), &CreateControl};
  return moduleClass;
}

}  // namespace tarn::automation::com
