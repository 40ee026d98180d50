// What a screen reader gets from the real window: the controls' names as Active Accessibility
// gives them (what Wine shows), the title bar's names given by annotation (through recording
// calls: Wine has no annotation), what the notice has spoken and when, and "+10 Min" in the
// window menu.
#include <windows.h>

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win/action_menu_win.h"
#include "app/win/notice_announcer_win.h"
#include "app/win/notice_window_win.h"
#include "common/win/wide_string_win.h"
#include "tests/support/recording_accessibility_win.h"
#include "tests/window/assistive_view_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

class AccessibilityTest : public WindowTest {
 protected:
  // Starts a countdown of five minutes without a question and ticks to the tick that shows
  // "01:00 ", where the notice opens.
  void startToTheLastMinute() {
    click(ControlId::RadioGroup_ShutDownVariante_ShutDown);
    setText(ControlId::SpinEdit_Minute, L"5");
    click(ControlId::Button_Start);
    for (int i = 0; i < 4 * 60 + 1; ++i) tick();
    ASSERT_EQ(text(control(ControlId::Panel_Status)), L"01:00 ");
  }
  void ticksTo(const std::wstring& status, int limit = 70) {
    for (int i = 0; i < limit && text(control(ControlId::Panel_Status)) != status; ++i) tick();
    ASSERT_EQ(text(control(ControlId::Panel_Status)), status);
  }
};

// Under Wine's Active Accessibility, as a screen reader would ask: the fields are named by their
// labels, not "Bearbeiten" with a number; the options and buttons by their captions.
TEST_F(AccessibilityTest, TheControlsAreNamedAsAScreenReaderSaysThem) {
  createForm();
  const struct {
    ControlId id;
    const wchar_t* name;
  } cases[] = {
      {ControlId::SpinEdit_Stunde, L"Stunden"},
      {ControlId::SpinEdit_Minute, L"Minuten"},
      {ControlId::RadioGroup_ShutDownVariante_ShutDown, L"Ausschalten"},
      {ControlId::RadioGroup_ShutDownVariante_Hibernate, L"Hibernate"},
      {ControlId::CheckBox_MitAbfrage, L"Mit Abfrage"},
      {ControlId::Button_Start, L"Start"},
      {ControlId::Button_Stop, L"Stop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(controlSpec(c.id).name);
    EXPECT_EQ(accessibleName(control(c.id)), c.name);
  }
  // Nothing new shows in the window: the labels that name the fields are never visible.
  const HWND holder = control(ControlId::Panel_Main_Holder);
  for (HWND child = GetWindow(holder, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    if (std::wstring(kind) == L"Static") {
      SCOPED_TRACE(narrow(text(child)));
      EXPECT_FALSE(IsWindowVisible(child));
      EXPECT_FALSE(GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP);
    }
  }
}

// The title bar's buttons show "?", "_" and "X": they are named by annotation, and the names
// come off as the window goes. A refused annotation (Wine's answer) leaves the window as it is.
TEST_F(AccessibilityTest, TheTitleBarsButtonsAreNamedByAnnotation) {
  for (const HRESULT answer : {S_OK, E_NOTIMPL}) {
    SCOPED_TRACE(answer == S_OK ? "annotated" : "refused");
    RecordingAccessibility recorded;
    recorded.annotationAnswer = answer;
    accessibility_ = &recorded;
    createForm();
    EXPECT_THAT(recorded.calls, ::testing::UnorderedElementsAre("name ? Info", "name _ Minimieren",
                                                                "name X Schließen"));
    EXPECT_EQ(text(control(ControlId::Button_About)), L"?");  // the caption stays
    recorded.calls.clear();
    destroyForm();
    EXPECT_THAT(recorded.calls, ::testing::UnorderedElementsAre("clear ?", "clear _", "clear X"));
    accessibility_ = nullptr;
  }
}

// Screen readers hear the notice as it opens, with its warning, and again at ten seconds left:
// through the notification event where the system has it.
TEST_F(AccessibilityTest, TheNoticeIsSpokenAsItOpensAndAtTenSecondsLeft) {
  RecordingAccessibility recorded;
  accessibility_ = &recorded;
  power_.otherUsers = true;
  createForm();
  startToTheLastMinute();
  const auto notifications = [&recorded] {
    std::vector<std::string> said;
    for (const std::string& call : recorded.calls)
      if (call.rfind("notification ", 0) == 0) said.push_back(call.substr(17));
    return said;
  };
  const std::string opened =
      "Der PC wird in 60 Sekunden ausgeschaltet. Andere Benutzer sind angemeldet. Ihre nicht "
      "gespeicherte Arbeit geht verloren. | ShutdownTimer.PowerNotice";
  EXPECT_EQ(notifications(), std::vector<std::string>{opened});
  ticksTo(L"11");
  EXPECT_EQ(notifications().size(), 1u);
  tick();
  EXPECT_EQ(notifications(),
            (std::vector<std::string>{opened,
                                      "Der PC wird in 10 Sekunden ausgeschaltet. | "
                                      "ShutdownTimer.PowerNotice"}));
  click(ControlId::Button_Stop);
  destroyForm();
  accessibility_ = nullptr;
}

std::vector<HWND> liveRegionChanges;

void CALLBACK recordLiveRegion(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  liveRegionChanges.push_back(window);
}

// With the system's own calls: where the notification event is missing (Wine 8, Windows before
// 10 1709), the notice's line is a live region whose change is announced at the same two moments
// only, never at each second.
TEST_F(AccessibilityTest, WithoutTheNotificationEventTheLineIsALiveRegion) {
  const HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
  const bool hasEvent = automation && GetProcAddress(automation, "UiaRaiseNotificationEvent");
  if (automation) FreeLibrary(automation);
  if (hasEvent) GTEST_SKIP() << "this system has UI Automation's notification event";
  liveRegionChanges.clear();
  const HWINEVENTHOOK hook =
      SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, recordLiveRegion,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  createForm();
  startToTheLastMinute();
  pump(std::chrono::milliseconds(50));
  const HWND notice = FindWindowW(kNoticeClass, nullptr);
  ASSERT_NE(notice, nullptr);
  const HWND line = FindWindowExW(notice, nullptr, L"Static", nullptr);
  EXPECT_EQ(liveRegionChanges, std::vector<HWND>{line});
  // UI Automation (Wine's too) takes the notice's provider for its root object; the notice lets
  // it go again as it closes.
  EXPECT_NE(SendMessageW(notice, WM_GETOBJECT, 0, kUiaRootObjectId), 0);
  for (int i = 0; i < 50; ++i) {
    tick();
    pump(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"10");
  pump(std::chrono::milliseconds(50));
  UnhookWinEvent(hook);
  EXPECT_EQ(liveRegionChanges, (std::vector<HWND>{line, line}));
  EXPECT_EQ(text(line), L"Der PC wird in 10 Sekunden ausgeschaltet.");
  click(ControlId::Button_Stop);
}

// "+10 Min" in the window menu, right after "Bei Ablauf", only while a countdown with a power
// action runs; it adds ten minutes as the notice's button does.
TEST_F(AccessibilityTest, TheWindowMenuOffersTenMoreMinutesWhileACountdownWithAnActionRuns) {
  createForm();
  const HMENU system = GetSystemMenu(form().handle(), FALSE);
  const auto entriesAfterTheActions = [&] {
    SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system),
                 MAKELPARAM(0, TRUE));
    std::vector<std::wstring> after;
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
      wchar_t caption[64] = {};
      GetMenuStringW(system, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
      if (found && after.size() < 2) after.push_back(caption);
      found = found || std::wstring(caption) == L"&Bei Ablauf";
    }
    return after;
  };
  const std::vector<std::wstring> idle{L"Starten, wenn ein Programm &endet",
                                       L"Starten, wenn der &PC ruht …"};
  EXPECT_EQ(entriesAfterTheActions(), idle);
  startToTheLastMinute();
  EXPECT_EQ(entriesAfterTheActions(),
            (std::vector<std::wstring>{L"+&10 Min", L"Starten, wenn ein Programm &endet"}));
  SendMessageW(form().handle(), WM_SYSCOMMAND, ActionMenu::kExtendCommand, 0);
  const HWND bar = control(ControlId::ProgressBar1);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 900);
  EXPECT_EQ(FindWindowW(kNoticeClass, nullptr), nullptr) << "the notice stays open";
  EXPECT_EQ(entriesAfterTheActions(),
            (std::vector<std::wstring>{L"+&10 Min", L"Starten, wenn ein Programm &endet"}))
      << "opened again, the menu holds it once";
  click(ControlId::Button_Stop);
  EXPECT_EQ(entriesAfterTheActions(), idle);
  // A countdown without an action (neither option, nothing under "Bei Ablauf") gets none.
  SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_ShutDown), BM_SETCHECK, 0, 0);
  SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_Hibernate), BM_SETCHECK, 0, 0);
  click(ControlId::Button_Start);
  EXPECT_TRUE(form().counting());
  EXPECT_EQ(entriesAfterTheActions(), idle);
  click(ControlId::Button_Stop);
}

}  // namespace
