#pragma once
// How the notice reaches a screen reader while the user works in another program: the notice
// never takes the keyboard, so nothing would read it. Where Windows has UI Automation's
// notification event (Windows 10 1709 and later), it says the words; elsewhere, or where that
// fails, the notice's line is an assertive live region (its warning a polite one) and its
// change is announced. UiaRaiseNotificationEvent needs a provider for the window it comes from,
// and Microsoft's documentation adds that a window of the WS_POPUP style "must also implement
// the Window Control Pattern and handle the WM_GETOBJECT message": the notice's provider is a
// small one of its own, with the window's own properties from the system (its host provider).
#include <windows.h>

#include <optional>
#include <string>

#include "app/win/accessibility_win.h"
#include "common/win/unique_resource_win.h"

// UI Automation's window pattern (IWindowProvider), which MinGW's headers lack; its methods in
// the order of Microsoft's declaration.
struct WindowPattern : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetVisualState(int state) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE WaitForInputIdle(int milliseconds, BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanMaximize(BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanMinimize(BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsModal(BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowVisualState(int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowInteractionState(int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsTopmost(BOOL* result) = 0;
};
inline constexpr GUID kWindowPatternInterface = {
    0x987df77b, 0xdb06, 0x4d77, {0x8f, 0x8a, 0x86, 0xa9, 0xc3, 0xbb, 0x90, 0xb9}};
inline constexpr PATTERNID kWindowPatternId = 10009;  // UIA_WindowPatternId
inline constexpr LONG kUiaRootObjectId = -25;         // WM_GETOBJECT's object for UI Automation
inline constexpr DWORD kLiveRegionChanged = 0x8019;   // EVENT_OBJECT_LIVEREGIONCHANGED
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);

class NoticeProvider;

class NoticeAnnouncer {
 public:
  explicit NoticeAnnouncer(AccessibilityCalls& calls);
  NoticeAnnouncer(const NoticeAnnouncer&) = delete;
  NoticeAnnouncer& operator=(const NoticeAnnouncer&) = delete;
  ~NoticeAnnouncer();

  // The notice has its controls: its line and its warning become live regions.
  void attach(HWND notice, HWND line, HWND warningLine);
  // WM_GETOBJECT: the provider for UI Automation's root object of the notice; nothing for the
  // other objects, which the system answers.
  std::optional<LRESULT> answerGetObject(WPARAM wParam, LPARAM lParam);
  // Has screen readers say the words: the line as it stands now, and with the warning where
  // withWarning (the live regions then say both lines).
  void announce(const std::wstring& words, bool withWarning);
  // WM_DESTROY: UI Automation lets go of the provider, the annotations come off; the provider
  // answers that the element is gone from now on.
  void detach();

 private:
  AccessibilityCalls& calls_;
  ComPtr<NoticeProvider> provider_;  // from attach() on
  HWND notice_ = nullptr;
  HWND line_ = nullptr;
  HWND warningLine_ = nullptr;
  bool providerGiven_ = false;  // UI Automation was handed the provider
};
