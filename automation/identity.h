#pragma once
// The fixed identities of the four control libraries: names of the type library, coclass, class
// and interface, ProgIDs, registry description, help strings, and the CLSID, IID and LIBID.
// The identifiers were generated once and must never change: hosts store them in documents and
// the registry.
#include <array>
#include <cstdint>
#include <string_view>

#include "automation/guid.h"
#include "core/control_state.h"

namespace tarn::automation {

struct ControlIdentity {
  ControlKind Kind;
  std::string_view Library;                   // the library (module) name, "Tessera"
  std::string_view TypeLibrary;               // "TESSERALib"
  std::string_view Coclass;                   // "TarnTessera"
  std::string_view Class;                     // the implementing class, "CTarnTessera"
  std::string_view Interface;                 // the dual interface, "ITarnTessera"
  std::string_view ProgId;                    // "Tessera.TarnTessera.1"
  std::string_view VersionIndependentProgId;  // "Tessera.TarnTessera"
  std::string_view Description;               // registry description, "TarnTessera Class"
  std::string_view CoclassHelp;               // help string of the coclass and the type library
  std::string_view InterfaceHelp;             // help string of the dual interface
  Guid Clsid;
  Guid Iid;
  Guid Libid;
};

// The type libraries all have version 1.0.
inline constexpr uint16_t kTypeLibraryMajor = 1;
inline constexpr uint16_t kTypeLibraryMinor = 0;

// The identity of stdole2's public alias OLE_COLOR, the type of every colour member.
inline constexpr Guid kOleColorAlias = MakeGuid("66504301-be0f-101a-8bbb-00aa00300cab");

inline constexpr std::array<ControlIdentity, 5> kIdentities{{
    {ControlKind::Hexmark, "Hexmark", "HEXMARKLib", "TarnHexmark", "CTarnHexmark", "ITarnHexmark",
     "Hexmark.TarnHexmark.1", "Hexmark.TarnHexmark", "TarnHexmark Class", "Tarn Hexmark ActiveX",
     "Tarn Hexmark ActiveX", MakeGuid("d8ca5eaa-398f-4e93-bd00-c8758b14d79c"),
     MakeGuid("e5dd41d7-629e-49c4-adfd-a5c9510b8c34"), MakeGuid("1d46f1c2-166e-462a-8b5a-5307c3d2a510")},
    {ControlKind::QrCode, "Gridlet", "GRIDLETLib", "QRCode", "CQRCode", "IQRCode", "Gridlet.QRCode.1",
     "Gridlet.QRCode", "QRCode Class", "Tarn QRCode ActiveX", "IQRCode Interface",
     MakeGuid("b1d9dd91-03dc-41d8-a3d4-6138b605f1f1"), MakeGuid("3dcc4ec4-d300-4fc0-b946-e8f9306ec8da"),
     MakeGuid("d42317c8-38a3-4130-b961-78f624d3ed2f")},
    {ControlKind::DataMatrix, "Tessera", "TESSERALib", "TarnTessera", "CTarnTessera", "ITarnTessera",
     "Tessera.TarnTessera.1", "Tessera.TarnTessera", "TarnTessera Class", "Tarn Tessera ActiveX",
     "ITarnTessera Interface", MakeGuid("b9511617-b11d-42b7-bbfb-73009f30d68b"),
     MakeGuid("cb1db415-f8ad-468e-b31e-ec9fca63252e"), MakeGuid("ca136522-03d9-401e-9085-3b89d96f6a3b")},
    {ControlKind::Pdf417, "Stackline", "StacklineLib", "PDF417", "CPDF417", "IPDF417", "Stackline.PDF417.1",
     "Stackline.PDF417", "PDF417 Class", "Tarn PDF417 ActiveX", "IPDF417 Interface",
     MakeGuid("579aa935-8569-450a-8397-f11e9b61515b"), MakeGuid("1de154c7-0516-4cac-bece-881feae3d650"),
     MakeGuid("b8d6eff7-5b12-455f-b777-5c2250dab846")},
    {ControlKind::Linear, "Barcode", "ZIZIZAVUvuZav", "TarnBarcode", "CTarnBarcode", "ITarnBarcode",
     "Barcode.TarnBarcode.1", "Barcode.TarnBarcode", "TarnBarcode Class", "Tarn Barcode ActiveX",
     "ITarnBarcode Interface", MakeGuid("765ba0e4-2ede-411f-81d9-667385657502"),
     MakeGuid("004fde8d-51c2-4b5c-852b-b9f971a16061"), MakeGuid("4164bdcd-706f-423e-858a-63557997366a")},
}};

constexpr const ControlIdentity& IdentityOf(ControlKind kind) {
  for (const auto& identity : kIdentities) {
    if (identity.Kind == kind) return identity;
  }
  return kIdentities[0];  // unreachable: every kind has a row
}

// The identity whose library name, coclass or ProgID (versioned or not) equals name (ASCII
// case-insensitive): "tessera", "TarnTessera", "Tessera.TarnTessera.1", "Tessera.TarnTessera".
// Null when none does.
const ControlIdentity* FindIdentity(std::string_view name);

}  // namespace tarn::automation
