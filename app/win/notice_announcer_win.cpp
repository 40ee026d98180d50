#include "app/win/notice_announcer_win.h"

#include <atomic>
#include <utility>

namespace {

// Spelled out, as the program does with the GUIDs it uses (see accessibility_win.cpp).
const GUID kRawElementProviderSimpleInterface = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION

constexpr int kWindowVisualStateNormal = 0;
constexpr int kWindowInteractionStateReadyForUserInteraction = 2;

// Identifies the notices' notifications to screen readers; never shown.
constexpr wchar_t kActivityId[] = L"ShutdownTimer.PowerNotice";

}  // namespace

// The notice as UI Automation sees it: the window's own properties come from the system (the
// host provider); the provider adds the window pattern. It outlives the window where a client
// still holds it, and then answers that the element is no longer there.
class NoticeProvider final : public IRawElementProviderSimple, public WindowPattern {
 public:
  NoticeProvider(HWND window, AccessibilityCalls& calls) : window_(window), calls_(&calls) {}

  void detach() {
    window_ = nullptr;
    calls_ = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
    if (!result) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kRawElementProviderSimpleInterface)) {
      *result = static_cast<IRawElementProviderSimple*>(this);
    } else if (IsEqualIID(id, kWindowPatternInterface)) {
      *result = static_cast<WindowPattern*>(this);
    } else {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* result) override {
    if (!result) return E_POINTER;
    // Called on the window's thread, under COM's rules, as Microsoft's providers for a window
    // of their own are.
    *result = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                           ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!window_) return kElementNotAvailable;
    if (pattern == kWindowPatternId) {
      *result = static_cast<WindowPattern*>(this);
      AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* result) override {
    if (!result) return E_POINTER;
    VariantInit(result);  // empty: the host provider's value (name, control type, ...) holds
    return window_ ? S_OK : kElementNotAvailable;
  }
  HRESULT STDMETHODCALLTYPE
  get_HostRawElementProvider(IRawElementProviderSimple** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    AccessibilityCalls* calls = calls_;
    const HWND window = window_;
    if (!window || !calls) return kElementNotAvailable;
    return calls->hostProviderFromHwnd(window, result);
  }

  // The window pattern: a notice of fixed size, above all others, that closes as Alt+F4 closes
  // it (the safe way out: the countdown stops).
  HRESULT STDMETHODCALLTYPE SetVisualState(int state) override {
    if (!window_) return kElementNotAvailable;
    return state == kWindowVisualStateNormal ? S_OK : kInvalidOperation;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    const HWND window = window_;
    if (!window) return kElementNotAvailable;
    PostMessageW(window, WM_CLOSE, 0, 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE WaitForInputIdle(int, BOOL* result) override {
    return answer(result, TRUE);  // it runs on the window's own thread, which is taking calls
  }
  HRESULT STDMETHODCALLTYPE get_CanMaximize(BOOL* result) override { return answer(result, FALSE); }
  HRESULT STDMETHODCALLTYPE get_CanMinimize(BOOL* result) override { return answer(result, FALSE); }
  HRESULT STDMETHODCALLTYPE get_IsModal(BOOL* result) override { return answer(result, FALSE); }
  HRESULT STDMETHODCALLTYPE get_WindowVisualState(int* result) override {
    return answer(result, kWindowVisualStateNormal);
  }
  HRESULT STDMETHODCALLTYPE get_WindowInteractionState(int* result) override {
    return answer(result, kWindowInteractionStateReadyForUserInteraction);
  }
  HRESULT STDMETHODCALLTYPE get_IsTopmost(BOOL* result) override { return answer(result, TRUE); }

 private:
  ~NoticeProvider() = default;

  template <typename Value>
  HRESULT answer(Value* result, Value value) const {
    if (!result) return E_POINTER;
    *result = value;
    return window_ ? S_OK : kElementNotAvailable;
  }

  std::atomic<ULONG> references_{1};
  std::atomic<HWND> window_;
  std::atomic<AccessibilityCalls*> calls_;
};

NoticeAnnouncer::NoticeAnnouncer(AccessibilityCalls& calls) : calls_(calls) {}

NoticeAnnouncer::~NoticeAnnouncer() { detach(); }

void NoticeAnnouncer::attach(HWND notice, HWND line, HWND warningLine) {
  detach();
  *provider_.put() = new NoticeProvider(notice, calls_);  // its first reference is ours
  notice_ = notice;
  line_ = line;
  warningLine_ = warningLine;
  // A failed annotation (there is no such service under Wine) leaves the notification event,
  // and the alert raised as the notice opens.
  calls_.annotateLiveSetting(line_, kLiveSettingAssertive);
  calls_.annotateLiveSetting(warningLine_, kLiveSettingPolite);
}

std::optional<LRESULT> NoticeAnnouncer::answerGetObject(WPARAM wParam, LPARAM lParam) {
  if (!notice_ || static_cast<LONG>(lParam) != kUiaRootObjectId) return std::nullopt;
  providerGiven_ = true;
  return calls_.returnRawElementProvider(notice_, wParam, lParam, provider_.get());
}

void NoticeAnnouncer::announce(const std::wstring& words, bool withWarning) {
  if (!notice_) return;
  providerGiven_ = true;  // UI Automation may keep it for the listeners of the event
  if (SUCCEEDED(calls_.raiseNotification(provider_.get(), kNotificationKindOther,
                                         kNotificationProcessingImportantMostRecent, words,
                                         kActivityId)))
    return;
  // The line's text has changed by now: a live region's change is read from the control.
  calls_.notifyWinEvent(kLiveRegionChanged, line_, OBJID_CLIENT, CHILDID_SELF);
  if (withWarning)
    calls_.notifyWinEvent(kLiveRegionChanged, warningLine_, OBJID_CLIENT, CHILDID_SELF);
}

void NoticeAnnouncer::detach() {
  if (!notice_) return;
  // From here on a WM_GETOBJECT, re-entrant or not, no longer gets the provider, which answers
  // that the element is gone.
  const HWND notice = std::exchange(notice_, nullptr);
  provider_->detach();
  if (providerGiven_) {
    // Microsoft's documentation: a window that returned providers calls
    // UiaReturnRawElementProvider(hwnd, 0, 0, NULL) as it is destroyed (WM_DESTROY), so that UI
    // Automation drops the references its map of raised events holds. UiaDisconnectProvider
    // then lets go of what clients still hold; it "cannot be called in response to a call to
    // the SendMessage function" (of another thread), where the detached provider has to do.
    calls_.returnRawElementProvider(notice, 0, 0, nullptr);
    if (!(InSendMessageEx(nullptr) & ISMEX_SEND)) calls_.disconnectProvider(provider_.get());
  }
  calls_.clearAnnotations(line_);
  calls_.clearAnnotations(warningLine_);
  line_ = warningLine_ = nullptr;
  providerGiven_ = false;
}
