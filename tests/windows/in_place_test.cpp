// The controls on a host's window: placed by the test container, activated in place with a
// window of their own that paints what the portable paint draws, moved, repainted after a property
// write, driven through the verbs and closed; the embedded object's extent, status, data and quick
// activation.
#include <ocidl.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "automation/identity.h"
#include "automation/registry_script.h"
#include "render/image_export.h"
#include "com_support.h"
#include "hang_bound.h"
#include "hosts/container/ole_container.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::ControlIdentity;
using automation::Variant;
using TestContainer = hosts::Container;

// The control's window as a screen shot would show it.
void Capture(HWND window, const DibCanvas& canvas) {
  RECT client{};
  GetClientRect(window, &client);
  HDC source = GetDC(window);
  BitBlt(canvas.Dc(), 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
}

// What the portable control paints into a box of the window's size.
RasterSurface PortablePaint(ControlKind kind, int width, int height, uint32_t barColor) {
  Reference reference(kind);
  (void)reference.Control->PutData(u"Tarn 2026");
  (void)reference.Control->PutBarColor(barColor);
  RasterSurface raster = ScreenRaster(width, height);
  (void)reference.Control->Paint(raster, 0, 0, width, height);
  return raster;
}

// Writes what the window shows as a 1-bit BMP for the script to decode:
// window-DPI-LIBRARY.bmp, DPI the screen's resolution.
void WriteCapture(const ControlIdentity& id, const DibCanvas& canvas, int width, int height) {
  RasterSurface raster(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) raster.SetPixel(x, y, canvas.Pixel(x, y));
  }
  const std::vector<uint8_t> bytes = ReferenceBmpFile(raster, 1);
  const automation::com::GdiScreen screen;
  std::ofstream out("window-" + std::to_string(screen.HorizontalResolution()) + "-" + std::string(id.Library) + ".bmp",
                    std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CheckWindowShows(const ControlIdentity& id, HWND window, int width, int height, uint32_t barColor,
                      bool keepCapture = false) {
  DibCanvas canvas(width, height);
  Capture(window, canvas);
  if (keepCapture) WriteCapture(id, canvas, width, height);
  CheckSamePicture(id.Kind, canvas, PortablePaint(id.Kind, width, height, barColor));
}

HWND ControlWindow(IDispatch* object) {
  ComPtr<IOleWindow> window;
  HWND handle = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IOleWindow, window.OutVoid()))) window->GetWindow(&handle);
  return handle;
}

WIN_TEST(PlacedControlPaintsItsWindowMovesAndRepaints) {
  ForEachControl([](const ControlIdentity& id) {
    TestContainer container(450, 300);
    ComPtr<IDispatch> object = CreateControl(id);
    CHECK_EQ(container.Place(object.Get(), RECT{10, 20, 410, 180}), S_OK);
    PutByName(object.Get(), L"Data", Variant::Text(u"Tarn 2026"));
    container.Paint();
    HWND window = ControlWindow(object.Get());
    CHECK(window != nullptr);
    CHECK(GetParent(window) == container.Window());
    CHECK(IsWindowVisible(window) != FALSE);
    CHECK_EQ(container.InPlaceActivations, 1);
    CheckWindowShows(id, window, 400, 160, 0x000000);

    CHECK_EQ(container.Move(RECT{0, 0, 240, 200}), S_OK);
    container.Paint();
    RECT client{};
    GetClientRect(window, &client);
    CHECK(client.right == 240 && client.bottom == 200);
    CheckWindowShows(id, window, 240, 200, 0x000000);

    // A property write invalidates the window; the next paint shows the new colour.
    PutByName(object.Get(), L"BarColor", Variant::UI4(0x0000C0));
    container.Paint();
    CheckWindowShows(id, window, 240, 200, 0x0000C0);

    // The active control's window owns the clipboard while CopyToClipboard fills it.
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"CopyToClipboard"), DISPATCH_METHOD, {}), S_OK);
    CHECK(GetClipboardOwner() == window);

    CHECK_EQ(container.Remove(), S_OK);
    CHECK(IsWindow(window) == FALSE);
    CHECK_EQ(container.InPlaceDeactivations, 1);
    CHECK_EQ(container.References(), 1u);  // the control let go of every site
  });
}

// What each window shows is kept for the script to decode, at the resolution of the run: the box
// leaves a quiet zone around every symbol at 96 and at 120 dpi (the hexagonal symbol is 150 x 133
// pixels at 96 dpi and 180 x 166 at 120).
WIN_TEST(WindowCapturesAreKeptForDecoding) {
  ForEachControl([](const ControlIdentity& id) {
    constexpr int kWidth = 400, kHeight = 240;
    TestContainer container(kWidth + 20, kHeight + 20);
    ComPtr<IDispatch> object = CreateControl(id);
    CHECK_EQ(container.Place(object.Get(), RECT{10, 10, 10 + kWidth, 10 + kHeight}), S_OK);
    PutByName(object.Get(), L"Data", Variant::Text(u"Tarn 2026"));
    container.Paint();
    CheckWindowShows(id, ControlWindow(object.Get()), kWidth, kHeight, 0x000000, true);
  });
}

// A document saved by the container and opened again: the stream holds the control's properties
// and extent, and the reloaded control paints the same symbol.
WIN_TEST(ControlSavedByTheContainerReloadsToTheSameSymbol) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IStream> document;
    CHECK_EQ(CreateStreamOnHGlobal(nullptr, TRUE, document.Out()), S_OK);
    {
      TestContainer container(300, 200);
      ComPtr<IDispatch> object = CreateControl(id);
      CHECK_EQ(container.Place(object.Get(), RECT{0, 0, 180, 140}), S_OK);
      PutByName(object.Get(), L"Data", Variant::Text(u"Tarn 2026"));
      PutByName(object.Get(), L"BarColor", Variant::UI4(0x600000));
      CHECK_EQ(object.As<IPersistStreamInit>(IID_IPersistStreamInit)->Save(document.Get(), TRUE), S_OK);
    }
    document->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    TestContainer container(300, 200);
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IOleObject> ole = object.As<IOleObject>(IID_IOleObject);
    CHECK_EQ(ole->SetClientSite(&container), S_OK);
    CHECK_EQ(object.As<IPersistStreamInit>(IID_IPersistStreamInit)->Load(document.Get()), S_OK);
    SIZEL extent{};
    CHECK_EQ(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    CHECK(extent.cx == MulDiv(180, 2540, 96) && extent.cy == MulDiv(140, 2540, 96));
    RECT position{0, 0, 180, 140};
    CHECK_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &container, 0, container.Window(), &position), S_OK);
    container.Paint();
    CheckWindowShows(id, ControlWindow(object.Get()), 180, 140, 0x600000);
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
  });
}

WIN_TEST(VerbsActivateShowHideAndDeactivate) {
  ForEachControl([](const ControlIdentity& id) {
    TestContainer container(300, 200);
    ComPtr<IDispatch> object = CreateControl(id);
    CHECK_EQ(container.Place(object.Get(), RECT{0, 0, 100, 100}, OLEIVERB_SHOW), S_OK);
    CHECK_EQ(container.UiActivations, 0);
    ComPtr<IOleObject> ole = object.As<IOleObject>(IID_IOleObject);
    RECT position{0, 0, 100, 100};
    CHECK_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &container, 0, container.Window(), &position), S_OK);
    CHECK_EQ(container.UiActivations, 1);
    CHECK(container.ActiveObject != nullptr);
    CHECK_EQ(ole->DoVerb(OLEIVERB_PRIMARY, nullptr, &container, 0, container.Window(), &position), S_OK);
    CHECK_EQ(container.UiActivations, 1);  // already active
    HWND window = ControlWindow(object.Get());
    CHECK_EQ(ole->DoVerb(OLEIVERB_HIDE, nullptr, &container, 0, container.Window(), &position), S_OK);
    CHECK(IsWindowVisible(window) == FALSE);
    CHECK_EQ(container.UiDeactivations, 1);
    CHECK(container.ActiveObject == nullptr);
    CHECK_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &container, 0, container.Window(), &position), S_OK);
    CHECK(IsWindowVisible(window) != FALSE);
    CHECK_EQ(ole->DoVerb(7, nullptr, &container, 0, container.Window(), &position), OLEOBJ_S_INVALIDVERB);

    ComPtr<IOleInPlaceObject> inPlace = object.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
    CHECK_EQ(inPlace->InPlaceDeactivate(), S_OK);
    CHECK(IsWindow(window) == FALSE);
    HWND none = nullptr;
    CHECK_EQ(inPlace->GetWindow(&none), E_FAIL);
    // The windowless members answer as a windowed control's do.
    ComPtr<IOleInPlaceObjectWindowless> windowless =
        object.As<IOleInPlaceObjectWindowless>(IID_IOleInPlaceObjectWindowless);
    LRESULT result = 1;
    CHECK_EQ(windowless->OnWindowMessage(WM_PAINT, 0, 0, &result), S_FALSE);
  });
}

// A click of the left mouse button in the middle of the window, through the system's input queue
// (which works under Wine's null display driver too), and the messages it brings handled.
void ClickOn(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(window, &middle);
  INPUT input[3]{};
  for (INPUT& event : input) event.type = INPUT_MOUSE;
  input[0].mi.dx = MulDiv(middle.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input[0].mi.dy = MulDiv(middle.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  CHECK_EQ(SendInput(3, input, sizeof(INPUT)), 3u);
  // The click has been handled once its button-up reached the window (the activation comes with
  // the button-down before it).
  const DWORD start = GetTickCount();
  bool released = false;
  while (!released && GetTickCount() - start < HangMilliseconds()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      released = released || (message.message == WM_LBUTTONUP && message.hwnd == window);
      DispatchMessageW(&message);
    }
  }
  if (!released) Runner::Instance().Fail("the click's button-up never reached the control's window");
}

// The user works with a control by clicking it or tabbing to it: either UI-activates it (the site,
// the frame and the focus hear of it once), and the control site hears of every focus change.
WIN_TEST(ClickAndFocusUiActivateTheControl) {
  ForEachControl([](const ControlIdentity& id) {
    TestContainer container(300, 200);
    ComPtr<IDispatch> object = CreateControl(id);
    CHECK_EQ(container.Place(object.Get(), RECT{0, 0, 100, 100}), S_OK);
    HWND window = ControlWindow(object.Get());
    CHECK_EQ(container.UiActivations, 0);
    ClickOn(window);
    CHECK_EQ(container.UiActivations, 1);
    CHECK(container.ActiveObject != nullptr);
    CHECK(container.DocumentActiveObject == container.ActiveObject);
    CHECK(GetFocus() == window);
    CHECK_EQ(container.FocusGains, 1);
    ClickOn(window);
    CHECK_EQ(container.UiActivations, 1);

    SetFocus(container.Window());
    CHECK_EQ(container.FocusLosses, 1);
    ComPtr<IOleInPlaceObject> inPlace = object.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
    CHECK_EQ(inPlace->UIDeactivate(), S_OK);
    CHECK(container.ActiveObject == nullptr && container.DocumentActiveObject == nullptr);
    SetFocus(window);
    CHECK_EQ(container.UiActivations, 2);
    CHECK_EQ(container.FocusGains, 2);
    CHECK(container.ActiveObject != nullptr);
  });
}

// The control has no accelerators and no mnemonics: keys go back to the host's translation.
WIN_TEST(KeysAreLeftToTheHost) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    MSG key{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ComPtr<IOleInPlaceActiveObject> active = object.As<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    CHECK_EQ(active->TranslateAccelerator(&key), S_FALSE);
    CHECK_EQ(active->TranslateAccelerator(nullptr), E_INVALIDARG);
    ComPtr<IOleControl> control = object.As<IOleControl>(IID_IOleControl);
    CONTROLINFO info{};
    info.cb = sizeof info;
    info.cAccel = 5;
    CHECK_EQ(control->GetControlInfo(&info), S_OK);
    CHECK(info.cAccel == 0 && info.hAccel == nullptr && info.dwFlags == 0);
    info.cb = 4;
    CHECK_EQ(control->GetControlInfo(&info), E_INVALIDARG);
    CHECK_EQ(control->OnMnemonic(&key), S_OK);
  });
}

WIN_TEST(ExtentStatusAndCloseAnswerAsAnEmbeddedObject) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IOleObject> ole = object.As<IOleObject>(IID_IOleObject);
    DWORD status = 0;
    CHECK_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    CHECK_EQ(status, static_cast<DWORD>(131473));
    SIZEL extent{3000, 2000};
    CHECK_EQ(ole->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    SIZEL read{};
    CHECK_EQ(ole->GetExtent(DVASPECT_CONTENT, &read), S_OK);
    CHECK(read.cx == 3000 && read.cy == 2000);
    CHECK_EQ(ole->GetExtent(DVASPECT_ICON, &read), DV_E_DVASPECT);
    // A new extent recomposes the picture: the view sink hears of it, a repeated extent changes nothing.
    AdviseSink viewSink;
    object.As<IViewObject>(IID_IViewObject)->SetAdvise(DVASPECT_CONTENT, 0, &viewSink);
    SIZEL wider{4000, 2000};
    CHECK_EQ(ole->SetExtent(DVASPECT_CONTENT, &wider), S_OK);
    CHECK_EQ(ole->SetExtent(DVASPECT_CONTENT, &wider), S_OK);
    CHECK_EQ(viewSink.ViewChanges, 1);
    object.As<IViewObject>(IID_IViewObject)->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    CHECK_EQ(ole->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // The extent is what the control saves as "_cx" / "_cy" and loads back.
    PropertyBagObject bag;
    ComPtr<IPersistPropertyBag> persist = object.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    CHECK_EQ(persist->Save(&bag, TRUE, TRUE), S_OK);
    CHECK(bag.Text().find("_cx = 3000") != std::string::npos);
    ComPtr<IDispatch> reloaded = CreateControl(id);
    CHECK_EQ(reloaded.As<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(&bag, nullptr), S_OK);
    CHECK_EQ(reloaded.As<IOleObject>(IID_IOleObject)->GetExtent(DVASPECT_CONTENT, &read), S_OK);
    CHECK(read.cx == 3000 && read.cy == 2000);

    AdviseSink sink;
    DWORD connection = 0;
    CHECK_EQ(ole->Advise(&sink, &connection), S_OK);
    CHECK_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
    CHECK_EQ(sink.Closes, 1);
    CHECK_EQ(ole->Unadvise(connection), S_OK);
    CHECK_EQ(sink.References(), 1u);
    CLSID clsid{};
    CHECK_EQ(ole->GetUserClassID(&clsid), S_OK);
    CHECK(clsid == ToPlatform(id.Clsid));
  });
}

WIN_TEST(DataObjectGivesBothMetafilesAndTellsOfChanges) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateWithMessage(id, u"Tarn 2026");
    ComPtr<IDataObject> data = object.As<IDataObject>(IID_IDataObject);
    ComPtr<IEnumFORMATETC> formats;
    CHECK_EQ(data->EnumFormatEtc(DATADIR_GET, formats.Out()), S_OK);
    FORMATETC listed[3]{};
    ULONG count = 0;
    CHECK_EQ(formats->Next(3, listed, &count), S_FALSE);
    CHECK_EQ(count, 2u);
    CHECK(listed[0].cfFormat == CF_ENHMETAFILE && listed[1].cfFormat == CF_METAFILEPICT);

    FORMATETC enhanced{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM medium{};
    CHECK_EQ(data->GetData(&enhanced, &medium), S_OK);
    CHECK(medium.tymed == TYMED_ENHMF && medium.hEnhMetaFile != nullptr);
    ReleaseStgMedium(&medium);
    FORMATETC picture{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    CHECK_EQ(data->GetData(&picture, &medium), S_OK);
    CHECK(medium.tymed == TYMED_MFPICT && medium.hMetaFilePict != nullptr);
    if (medium.hMetaFilePict != nullptr) {
      // Played at its own size, the metafile picture is the export drawing of the portable control.
      const auto* header = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
      DibCanvas canvas(100, 100);
      PlayMetaFile(canvas.Dc(), header->hMF);
      GlobalUnlock(medium.hMetaFilePict);
      Reference reference(id.Kind);
      (void)reference.Control->PutData(u"Tarn 2026");
      RasterSurface expected = ScreenRaster(100, 100);
      (void)reference.Control->DrawExport(expected, false);
      CheckSamePicture(id.Kind, canvas, expected);
    }
    ReleaseStgMedium(&medium);
    FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    CHECK_EQ(data->QueryGetData(&bitmap), DV_E_FORMATETC);

    AdviseSink sink;
    DWORD connection = 0;
    CHECK_EQ(data->DAdvise(&enhanced, ADVF_NODATA, &sink, &connection), S_OK);
    PutByName(object.Get(), L"Data", Variant::Text(u"Tarn 2027"));
    CHECK(sink.DataChanges >= 1);
    CHECK_EQ(data->DUnadvise(connection), S_OK);
  });
}

WIN_TEST(QuickActivationTakesTheSitesInOneCall) {
  ForEachControl([](const ControlIdentity& id) {
    TestContainer container(200, 200);
    AdviseSink viewSink;
    NotifySink notifySink;
    ComPtr<IDispatch> object = CreateControl(id);
    QACONTAINER host{};
    host.cbSize = sizeof host;
    host.pClientSite = &container;
    host.pAdviseSink = &viewSink;
    host.pPropertyNotifySink = &notifySink;
    QACONTROL answer{};
    answer.cbSize = sizeof answer;
    CHECK_EQ(object.As<IQuickActivate>(IID_IQuickActivate)->QuickActivate(&host, &answer), S_OK);
    CHECK_EQ(answer.dwMiscStatus, static_cast<DWORD>(automation::kMiscStatusContent));
    CHECK(answer.dwPropNotifyCookie != 0);
    ComPtr<IOleClientSite> site;
    object.As<IOleObject>(IID_IOleObject)->GetClientSite(site.Out());
    CHECK(site.Get() == static_cast<IOleClientSite*>(&container));
    site.Reset();
    PutByName(object.Get(), L"BackColor", Variant::UI4(0xF0F0F0));
    CHECK_EQ(viewSink.ViewChanges, 1);
    object.As<IOleObject>(IID_IOleObject)->SetClientSite(nullptr);
  });
}

}  // namespace
}  // namespace tarn::wintest
