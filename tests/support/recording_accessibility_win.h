#pragma once
// The accessibility calls as the tests see them: each call is logged with the window it names
// (by a name the test gives the window, else its text, else its class), and answered as the
// test sets.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/win/accessibility_win.h"
#include "common/win/wide_string_win.h"

class RecordingAccessibility final : public AccessibilityCalls {
 public:
  std::vector<std::string> calls;
  std::map<HWND, std::string> windowNames;  // how the log names a window
  HRESULT annotationAnswer = S_OK;
  HRESULT notificationAnswer = S_OK;  // E_NOTIMPL: the system has no notification event
  LRESULT providerKey = 4711;         // what returnRawElementProvider answers
  // The providers the calls were given, in order; the last one is kept alive for the test.
  std::vector<IRawElementProviderSimple*> providers;

  ~RecordingAccessibility() override {
    for (IRawElementProviderSimple* provider : kept_) provider->Release();
  }

  HRESULT annotateName(HWND control, const std::wstring& name) override {
    calls.push_back("name " + nameOf(control) + " " + narrow(name));
    return annotationAnswer;
  }
  HRESULT annotateLiveSetting(HWND control, int setting) override {
    calls.push_back("live " + nameOf(control) + " " + std::to_string(setting));
    return annotationAnswer;
  }
  void clearAnnotations(HWND control) override { calls.push_back("clear " + nameOf(control)); }
  void notifyWinEvent(DWORD event, HWND window, LONG object, LONG child) override {
    calls.push_back("event " + std::to_string(event) + " " + nameOf(window) + " " +
                    std::to_string(object) + " " + std::to_string(child));
  }
  HRESULT raiseNotification(IRawElementProviderSimple* provider, int kind, int processing,
                            const std::wstring& text, const std::wstring& activityId) override {
    keep(provider);
    calls.push_back("notification " + std::to_string(kind) + " " + std::to_string(processing) +
                    " " + narrow(text) + " | " + narrow(activityId));
    return notificationAnswer;
  }
  LRESULT returnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                   IRawElementProviderSimple* provider) override {
    keep(provider);
    calls.push_back("provider " + nameOf(window) + " " + std::to_string(wParam) + " " +
                    std::to_string(static_cast<long long>(lParam)) + (provider ? "" : " none"));
    return provider ? providerKey : 0;
  }
  HRESULT hostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) override {
    calls.push_back("host " + nameOf(window));
    *provider = nullptr;
    return S_OK;
  }
  void disconnectProvider(IRawElementProviderSimple* provider) override {
    keep(provider);
    calls.push_back("disconnect");
  }

  std::string nameOf(HWND window) const {
    const auto named = windowNames.find(window);
    if (named != windowNames.end()) return named->second;
    wchar_t text[256] = {};
    if (GetWindowTextW(window, text, 256) > 0) return narrow(text);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    return narrow(className);
  }

 private:
  void keep(IRawElementProviderSimple* provider) {
    if (!provider) return;
    providers.push_back(provider);
    provider->AddRef();
    kept_.push_back(provider);
  }
  std::vector<IRawElementProviderSimple*> kept_;
};
