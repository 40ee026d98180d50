// The main window from the keyboard: which control has the focus when the window shows and when
// it is activated again, when the focus rectangle shows, and the keys of the window menu's
// entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/win/message_loop_win.h"
#include "common/win/wide_string_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;

struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

class KeyboardTest : public WindowTest {
 protected:
  // Another top-level window of this thread, activated: the timer's window is left as by
  // Alt+Tab or a click elsewhere.
  void leaveWindow() {
    if (!other_)
      other_.reset(CreateWindowExW(0, L"STATIC", L"anderes Programm", WS_POPUP | WS_VISIBLE, 600,
                                   400, 80, 40, nullptr, nullptr, nullptr, nullptr));
    SetActiveWindow(other_.get());
    pump(milliseconds(20));
  }
  void comeBack() {
    SetActiveWindow(form().handle());
    pump(milliseconds(20));
  }
  // A key as the message loop passes it to the focused control.
  void press(WPARAM key) {
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      MSG m{GetFocus(), message, key, MAKELPARAM(1, message == WM_KEYUP ? KF_UP | KF_REPEAT : 0),
            0,          {}};
      if (handleDialogKeys(form().handle(), m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    pump(milliseconds(20));
  }
  const char* focusName() const {
    for (const ControlSpec& entry : mainWindowControls())
      if (form_->control(entry.id) == GetFocus()) return entry.name;
    return GetFocus() == form_->handle() ? "the window itself" : "nothing of the window";
  }
  static bool focusHidden(HWND control) {
    return (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
  }

  UniqueWindow other_;
};

TEST_F(KeyboardTest, TheWindowOpensWithStartFocusedAndSpacePressesIt) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"5");
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Start)) << focusName();
  press(VK_SPACE);
  EXPECT_TRUE(form().counting()) << "Space did not press Start";
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Stop)) << focusName();
  click(ControlId::Button_Stop);
}

// Back in the window (Alt+Tab, a click on its task bar button), the control that had the focus
// has it again; one that cannot take it any more gives way to the first in tab order that can.
TEST_F(KeyboardTest, ComingBackTheFocusIsWhereItWasLeft) {
  createForm();
  const struct {
    const char* name;
    ControlId left;                   // focused when the window is left
    std::function<void()> meanwhile;  // while another window is active
    ControlId expected;               // focused when it comes back
  } cases[] = {
      {"a field", ControlId::SpinEdit_Minute, [] {}, ControlId::SpinEdit_Minute},
      {"an option", ControlId::CheckBox_MitAbfrage, [] {}, ControlId::CheckBox_MitAbfrage},
      // Started by another copy meanwhile: Start is greyed, Stop is what can be pressed.
      {"Start, then a countdown from elsewhere", ControlId::Button_Start,
       [this] {
         form().applyCommands(parseCommandLine({"/start", "0:05"}).commands);
       },
       ControlId::Button_Stop},
      {"Stop, then the countdown stopped from elsewhere", ControlId::Button_Stop,
       [this] { form().applyCommands(parseCommandLine({"/stop"}).commands); },
       ControlId::Button_Start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFocus(control(c.left));
    ASSERT_EQ(GetFocus(), control(c.left));
    leaveWindow();
    c.meanwhile();
    EXPECT_EQ(GetActiveWindow(), other_.get()) << "the timer took the activation";
    comeBack();
    EXPECT_EQ(GetFocus(), control(c.expected)) << focusName();
  }
  click(ControlId::Button_Stop);
}

// The same after the window was minimised and restored.
TEST_F(KeyboardTest, RestoredFromMinimisedTheFocusIsWhereItWasLeft) {
  createForm();
  SetFocus(control(ControlId::SpinEdit_Stunde));
  ShowWindow(form().handle(), SW_MINIMIZE);
  pump(milliseconds(50));
  ShowWindow(form().handle(), SW_RESTORE);
  pump(milliseconds(50));
  EXPECT_EQ(GetFocus(), control(ControlId::SpinEdit_Stunde)) << focusName();
}

// What the window asks of the system's keyboard cues (the focus rectangle, the keys'
// underlines): WM_CHANGEUISTATE as it reaches the main window, as "action flags" in hex.
std::vector<std::string> cueRequests;
HWND cueWindow = nullptr;

LRESULT CALLBACK recordCueRequest(int code, WPARAM wParam, LPARAM lParam) {
  const auto& sent = *reinterpret_cast<CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent.message == WM_CHANGEUISTATE &&
      (!cueWindow || sent.hwnd == cueWindow)) {
    char request[32];
    snprintf(request, sizeof request, "%u %x", LOWORD(sent.wParam), HIWORD(sent.wParam));
    cueRequests.push_back(request);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Hidden or shown by the last input as the window shows (UIS_INITIALIZE, 3), as the system's
// dialogs are; shown from the first key that moves the focus (UIS_CLEAR, 2, of UISF_HIDEFOCUS,
// 1), with the keys' underlines from Alt (UISF_HIDEACCEL, 2). Wine keeps no such state (it answers
// WM_QUERYUISTATE with 0 whatever it was asked), so what the window asks is what is seen here.
TEST_F(KeyboardTest, TheFocusRectangleShowsOnceTheKeyboardIsUsed) {
  cueRequests.clear();
  cueWindow = nullptr;
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, recordCueRequest, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  createForm();
  cueWindow = form().handle();
  const std::vector<std::string> atShow = cueRequests;
  cueRequests.clear();
  press(VK_SPACE);  // presses Start: no cue
  click(ControlId::Button_Stop);
  const std::vector<std::string> afterSpace = cueRequests;
  press(VK_TAB);
  const std::vector<std::string> afterTab = cueRequests;
  cueRequests.clear();
  press(VK_MENU);
  const std::vector<std::string> afterAlt = cueRequests;
  UnhookWindowsHookEx(hook);
  ASSERT_FALSE(atShow.empty());
  EXPECT_EQ(atShow.front(), "3 3") << "not as the window shows";
  EXPECT_TRUE(afterSpace.empty());
  EXPECT_EQ(afterTab, std::vector<std::string>{"2 1"});
  EXPECT_EQ(afterAlt, std::vector<std::string>{"2 3"});
}

// The program's entries of the window menu each have a key of their own, which none of the
// system's entries there has, neither in the language this Windows speaks nor in German or
// English Windows.
TEST_F(KeyboardTest, TheWindowMenusEntriesHaveKeysOfTheirOwn) {
  createForm();
  const HMENU system = GetSystemMenu(form().handle(), FALSE);
  ASSERT_NE(system, nullptr);
  // "Wiederherstellen", "Verschieben", "Größe ändern", "Minimieren", "Maximieren", "Schließen"
  // (also found as S&chließen) and "Restore", "Move", "Size", "Minimize", "Maximize", "Close".
  const std::wstring systemKeys = L"WVGNXSCRM";
  std::map<wchar_t, std::wstring> keys;  // key -> entry
  int programEntries = 0;
  for (int i = 0; i < GetMenuItemCount(system); ++i) {
    wchar_t caption[128] = {};
    if (GetMenuStringW(system, static_cast<UINT>(i), caption, 128, MF_BYPOSITION) <= 0) continue;
    const std::wstring entry = caption;
    const std::size_t mark = entry.find(L'&');
    const UINT id = GetMenuItemID(system, i);
    // The system's entries have its commands, from 0xF000 on; only the program adds submenus.
    const bool programs = GetSubMenu(system, i) != nullptr || id < 0xF000;
    SCOPED_TRACE(narrow(entry));
    if (programs) {
      ++programEntries;
      ASSERT_NE(mark, std::wstring::npos) << "no key";
    }
    if (mark == std::wstring::npos || mark + 1 >= entry.size()) continue;
    wchar_t key = entry[mark + 1];
    CharUpperBuffW(&key, 1);
    const auto [other, added] = keys.emplace(key, entry);
    EXPECT_TRUE(added) << "the same key as " << narrow(other->second);
    if (programs) {
      EXPECT_EQ(systemKeys.find(key), std::wstring::npos) << "a key of a system entry";
    }
  }
  EXPECT_EQ(programEntries, 9);
}

}  // namespace
