#pragma once
// What screen readers are told beyond what the controls say of themselves, as a table of calls:
// names and live regions given by annotation (IAccPropServices, Microsoft's "direct
// annotation"), WinEvents, and UI Automation's notification event with the calls a provider
// of UI Automation needs. The program binds the system's (SystemAccessibility); tests pass a
// recorder.
#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <memory>
#include <string>

#include "common/win/unique_resource_win.h"

// Values of UI Automation that MinGW's headers lack, as Microsoft documents them.
inline constexpr int kNotificationKindOther = 4;                      // NotificationKind_Other
inline constexpr int kNotificationProcessingImportantMostRecent = 1;  // as soon as possible;
                                                                      // the latest supersedes
inline constexpr int kLiveSettingPolite = 1;
inline constexpr int kLiveSettingAssertive = 2;

class AccessibilityCalls {
 public:
  virtual ~AccessibilityCalls() = default;

  // The name of a control's client object (PROPID_ACC_NAME), in place of its window text.
  virtual HRESULT annotateName(HWND control, const std::wstring& name) = 0;
  // Makes a control's client object a live region of that setting (UI Automation's LiveSetting
  // property, 0 off, 1 polite, 2 assertive).
  virtual HRESULT annotateLiveSetting(HWND control, int setting) = 0;
  // Takes both annotations off again; before the control is destroyed.
  virtual void clearAnnotations(HWND control) = 0;
  virtual void notifyWinEvent(DWORD event, HWND window, LONG object, LONG child) = 0;

  // UiaRaiseNotificationEvent (Windows 10 1709 and later): E_NOTIMPL where it is missing.
  virtual HRESULT raiseNotification(IRawElementProviderSimple* provider, int kind, int processing,
                                    const std::wstring& text, const std::wstring& activityId) = 0;
  // UiaReturnRawElementProvider, for WM_GETOBJECT; 0 where UI Automation is missing.
  virtual LRESULT returnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                           IRawElementProviderSimple* provider) = 0;
  // UiaHostProviderFromHwnd: what the system knows of the window itself.
  virtual HRESULT hostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) = 0;
  // UiaDisconnectProvider (Windows 8 and later): clients let go of the provider.
  virtual void disconnectProvider(IRawElementProviderSimple* provider) = 0;
};

// The system's calls. The annotation service and UI Automation's library are loaded at their
// first use, so that a plain start loads neither; the calls are made on the window's thread,
// for which this keeps COM initialised.
class SystemAccessibility final : public AccessibilityCalls {
 public:
  SystemAccessibility();
  SystemAccessibility(const SystemAccessibility&) = delete;
  SystemAccessibility& operator=(const SystemAccessibility&) = delete;
  ~SystemAccessibility() override;

  HRESULT annotateName(HWND control, const std::wstring& name) override;
  HRESULT annotateLiveSetting(HWND control, int setting) override;
  void clearAnnotations(HWND control) override;
  void notifyWinEvent(DWORD event, HWND window, LONG object, LONG child) override;
  HRESULT raiseNotification(IRawElementProviderSimple* provider, int kind, int processing,
                            const std::wstring& text, const std::wstring& activityId) override;
  LRESULT returnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                   IRawElementProviderSimple* provider) override;
  HRESULT hostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) override;
  void disconnectProvider(IRawElementProviderSimple* provider) override;

 private:
  struct Services;    // IAccPropServices, once created
  struct Automation;  // the functions of uiautomationcore.dll, once loaded
  Services& services();
  const Automation& automation();

  ComApartment apartment_;  // first in, last out: the service is released before COM goes
  std::unique_ptr<Services> services_;
  std::unique_ptr<Automation> automation_;
};
