#include "app/win/accessibility_win.h"

#include <oleacc.h>

#include <cstddef>
#include <iterator>

#include "common/win/system_library_win.h"

namespace {

// Spelled out here, as the program does with the GUIDs it uses: the system's GUID library would
// bring all of its GUIDs into the program (and, linked statically, MinGW's copy of some of them
// has been found wrong).
const GUID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
const GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
const GUID kNameProperty = {  // PROPID_ACC_NAME
    0x608d3df8,
    0x8128,
    0x4aa7,
    {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
// UI Automation's LiveSetting property. Microsoft's documentation of direct annotation: "To
// override or add a Microsoft UI Automation property to a control, you can specify the UI
// Automation property ID instead of the Microsoft Active Accessibility property ID."
const GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

// A string for a call that takes a BSTR; empty where there is no memory for it.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

template <typename Function>
Function lookUp(HMODULE library, const char* name) {
  return library
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
             : nullptr;
}

}  // namespace

struct SystemAccessibility::Services {
  ComPtr<IAccPropServices> service;
  HRESULT created = E_FAIL;
};

struct SystemAccessibility::Automation {
  using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
  using ReturnProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
  using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
  using Disconnect = HRESULT(WINAPI*)(IRawElementProviderSimple*);

  UniqueModule library;
  RaiseNotification raiseNotification = nullptr;
  ReturnProvider returnProvider = nullptr;
  HostProvider hostProvider = nullptr;
  Disconnect disconnect = nullptr;
};

SystemAccessibility::SystemAccessibility() = default;
SystemAccessibility::~SystemAccessibility() = default;

SystemAccessibility::Services& SystemAccessibility::services() {
  if (!services_) {
    auto services = std::make_unique<Services>();
    services->created = CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                         kAccPropServicesInterface,
                                         reinterpret_cast<void**>(services->service.put()));
    services_ = std::move(services);
  }
  return *services_;
}

const SystemAccessibility::Automation& SystemAccessibility::automation() {
  if (!automation_) {
    auto automation = std::make_unique<Automation>();
    // Stays loaded while the window lives: UI Automation keeps what the window gave it.
    automation->library = UniqueModule(loadSystemLibrary(L"uiautomationcore.dll"));
    const HMODULE library = automation->library.get();
    automation->raiseNotification =
        lookUp<Automation::RaiseNotification>(library, "UiaRaiseNotificationEvent");
    automation->returnProvider =
        lookUp<Automation::ReturnProvider>(library, "UiaReturnRawElementProvider");
    automation->hostProvider = lookUp<Automation::HostProvider>(library, "UiaHostProviderFromHwnd");
    automation->disconnect = lookUp<Automation::Disconnect>(library, "UiaDisconnectProvider");
    automation_ = std::move(automation);
  }
  return *automation_;
}

HRESULT SystemAccessibility::annotateName(HWND control, const std::wstring& name) {
  Services& s = services();
  if (FAILED(s.created)) return s.created;
  return s.service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   kNameProperty, name.c_str());
}

HRESULT SystemAccessibility::annotateLiveSetting(HWND control, int setting) {
  Services& s = services();
  if (FAILED(s.created)) return s.created;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = setting;
  return s.service->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                kLiveSettingProperty, value);
}

void SystemAccessibility::clearAnnotations(HWND control) {
  // Nothing was annotated where the service never came.
  if (!services_ || FAILED(services_->created)) return;
  // "Clearing the annotation for a property will cause any associated resources to be
  // released" (Microsoft's documentation of ClearProps).
  const MSAAPROPID properties[] = {kNameProperty, kLiveSettingProperty};
  services_->service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     properties, static_cast<int>(std::size(properties)));
}

void SystemAccessibility::notifyWinEvent(DWORD event, HWND window, LONG object, LONG child) {
  NotifyWinEvent(event, window, object, child);
}

HRESULT SystemAccessibility::raiseNotification(IRawElementProviderSimple* provider, int kind,
                                               int processing, const std::wstring& text,
                                               const std::wstring& activityId) {
  const Automation& a = automation();
  if (!a.raiseNotification) return E_NOTIMPL;
  const Bstr words(text);
  const Bstr activity(activityId);
  if (!words.get() || !activity.get()) return E_OUTOFMEMORY;
  return a.raiseNotification(provider, kind, processing, words.get(), activity.get());
}

LRESULT SystemAccessibility::returnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                                      IRawElementProviderSimple* provider) {
  const Automation& a = automation();
  return a.returnProvider ? a.returnProvider(window, wParam, lParam, provider) : 0;
}

HRESULT SystemAccessibility::hostProviderFromHwnd(HWND window,
                                                  IRawElementProviderSimple** provider) {
  const Automation& a = automation();
  if (!a.hostProvider) return E_NOTIMPL;
  return a.hostProvider(window, provider);
}

void SystemAccessibility::disconnectProvider(IRawElementProviderSimple* provider) {
  // Only where UI Automation was ever asked for the provider is there anything to let go of.
  if (!automation_ || !automation_->disconnect) return;
  automation_->disconnect(provider);
}
