// How the notice reaches screen readers, against recording accessibility calls: the notification
// event where the system has it, the live regions where it has not or where it fails, the
// provider that WM_GETOBJECT hands to UI Automation and what it answers, and what is let go of
// when the notice closes. (Wine has neither the notification event nor annotation: only these
// calls show what Windows is asked.)
#include "app/win/notice_announcer_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win/notice_window_win.h"
#include "app/win/window_messages_win.h"
#include "tests/support/recording_accessibility_win.h"

namespace {

const std::string kRegionChanged = "event " + std::to_string(kLiveRegionChanged);
const char kLine[] = "Der PC wird in 60 Sekunden ausgeschaltet.";
const char kWarning[] = "Andere Benutzer sind angemeldet.";

struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

class NoticeAnnouncerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.reset(CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr));
    ASSERT_TRUE(main_);
    open();
  }
  void open() {
    notice_ = std::make_unique<NoticeWindow>(main_.get(), calls_, L"Veskaro 2024", widen(kLine),
                                             widen(kWarning));
    calls_.windowNames[notice_->handle()] = "notice";
  }
  // The calls since the notice opened.
  std::vector<std::string> callsSinceOpening() const {
    return std::vector<std::string>(calls_.calls.begin() + 2, calls_.calls.end());
  }
  IRawElementProviderSimple* handedOut() {
    const LRESULT key = SendMessageW(notice_->handle(), WM_GETOBJECT, 0, kUiaRootObjectId);
    EXPECT_EQ(key, calls_.providerKey);
    return calls_.providers.empty() ? nullptr : calls_.providers.back();
  }

  RecordingAccessibility calls_;
  UniqueWindow main_;
  std::unique_ptr<NoticeWindow> notice_;
};

TEST_F(NoticeAnnouncerTest, ItsLinesAreLiveRegionsTheLineAssertiveTheWarningPolite) {
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"live " + std::string(kLine) + " 2",
                                                    "live " + std::string(kWarning) + " 1"}));
  notice_.reset();
  // Never handed to UI Automation: nothing to let go of but the annotations.
  EXPECT_EQ(callsSinceOpening(), (std::vector<std::string>{"clear " + std::string(kLine),
                                                           "clear " + std::string(kWarning)}));
}

TEST_F(NoticeAnnouncerTest, SpeaksThroughTheNotificationEventOrElseItsLiveRegions) {
  const std::string words = kLine;
  const std::string notification = "notification 4 1 " + words + " | ShutdownTimer.PowerNotice";
  const std::string lineChanged = kRegionChanged + " " + kLine + " -4 0";
  const std::string warningChanged = kRegionChanged + " " + kWarning + " -4 0";
  const struct {
    const char* name;
    HRESULT notificationAnswer;
    bool withWarning;
    std::vector<std::string> calls;
  } cases[] = {
      {"the system has the event", S_OK, true, {notification}},
      {"Windows before 10 1709", E_NOTIMPL, false, {notification, lineChanged}},
      {"and with the warning", E_NOTIMPL, true, {notification, lineChanged, warningChanged}},
      {"the event fails", E_FAIL, false, {notification, lineChanged}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.calls.erase(calls_.calls.begin() + 2, calls_.calls.end());
    calls_.notificationAnswer = c.notificationAnswer;
    notice_->announce(widen(words), c.withWarning);
    EXPECT_EQ(callsSinceOpening(), c.calls);
  }
}

TEST_F(NoticeAnnouncerTest, UIAutomationGetsTheProviderForItsRootObjectOnly) {
  SendMessageW(notice_->handle(), WM_GETOBJECT, 0, OBJID_CLIENT);
  SendMessageW(notice_->handle(), WM_GETOBJECT, 0, OBJID_WINDOW);
  EXPECT_TRUE(callsSinceOpening().empty()) << "the system answers Active Accessibility";
  IRawElementProviderSimple* provider = handedOut();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(callsSinceOpening(), std::vector<std::string>{"provider notice 0 -25"});
  // The notification comes from the same element.
  notice_->announce(L"Der PC wird in 10 Sekunden ausgeschaltet.", false);
  ASSERT_EQ(calls_.providers.size(), 2u);
  EXPECT_EQ(calls_.providers[1], provider);
}

TEST_F(NoticeAnnouncerTest, TheProviderIsTheNoticesWindowOfFixedSizeThatCloseStops) {
  IRawElementProviderSimple* provider = handedOut();
  ASSERT_NE(provider, nullptr);
  ProviderOptions options{};
  ASSERT_EQ(provider->get_ProviderOptions(&options), S_OK);
  EXPECT_TRUE(options & ProviderOptions_ServerSideProvider);
  // The window's own properties (its title, its kind) are the system's: the host provider.
  IRawElementProviderSimple* host = nullptr;
  EXPECT_EQ(provider->get_HostRawElementProvider(&host), S_OK);
  EXPECT_EQ(calls_.calls.back(), "host notice");
  VARIANT value;
  EXPECT_EQ(provider->GetPropertyValue(30005 /* UIA_NamePropertyId */, &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);

  IUnknown* pattern = nullptr;
  ASSERT_EQ(provider->GetPatternProvider(kWindowPatternId, &pattern), S_OK);
  ASSERT_NE(pattern, nullptr);
  WindowPattern* window = nullptr;
  ASSERT_EQ(pattern->QueryInterface(kWindowPatternInterface, reinterpret_cast<void**>(&window)),
            S_OK);
  pattern->Release();
  BOOL answer = FALSE;
  EXPECT_EQ(window->get_IsTopmost(&answer), S_OK);
  EXPECT_TRUE(answer);
  for (const auto get : {&WindowPattern::get_CanMaximize, &WindowPattern::get_CanMinimize,
                         &WindowPattern::get_IsModal}) {
    answer = TRUE;
    EXPECT_EQ((window->*get)(&answer), S_OK);
    EXPECT_FALSE(answer);
  }
  EXPECT_NE(window->SetVisualState(1 /* maximised */), S_OK);
  // Closing it is Alt+F4: the main window is asked to stop the countdown.
  EXPECT_EQ(window->Close(), S_OK);
  MSG message{};
  for (int i = 0;
       i < 50 && !PeekMessageW(&message, main_.get(), kNoticeCancel, kNoticeCancel, PM_REMOVE);
       ++i) {
    MSG other;
    while (PeekMessageW(&other, notice_->handle(), 0, 0, PM_REMOVE)) DispatchMessageW(&other);
    Sleep(10);
  }
  EXPECT_EQ(message.message, kNoticeCancel);
  window->Release();
}

TEST_F(NoticeAnnouncerTest, ClosingLetsUIAutomationGoAndTheProviderAnswersThatItIsGone) {
  IRawElementProviderSimple* provider = handedOut();
  ASSERT_NE(provider, nullptr);
  notice_.reset();
  EXPECT_EQ(
      callsSinceOpening(),
      (std::vector<std::string>{"provider notice 0 -25", "provider notice 0 0 none", "disconnect",
                                "clear " + std::string(kLine), "clear " + std::string(kWarning)}));
  VARIANT value;
  EXPECT_EQ(provider->GetPropertyValue(30005, &value), kElementNotAvailable);
  IRawElementProviderSimple* host = nullptr;
  EXPECT_EQ(provider->get_HostRawElementProvider(&host), kElementNotAvailable);
  EXPECT_EQ(calls_.calls.back(), "clear " + std::string(kWarning))
      << "the host was asked after the window went";
}

}  // namespace
