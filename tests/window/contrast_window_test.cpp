// The real window, the notice and the dialogs' texts under a dark contrast scheme, set in this
// session with SetSysColors while the window is open: every option, check box and static text
// is drawn in the system's text colour (not black on black), a change of the scheme reaches the
// common controls, and the window repaints. (Push buttons draw their captions themselves, in
// the theme's or the system's colours.)
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/win/notice_window_win.h"
#include "common/win/wide_string_win.h"
#include "tests/window/assistive_view_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using ::testing::IsEmpty;

// A colour nothing is drawn in: every caption looked at is "not in" it.
constexpr COLORREF kNowhere = RGB(255, 0, 255);

class ContrastTest : public WindowTest {};

TEST_F(ContrastTest, EveryTextOfTheWindowAndTheNoticeIsInTheSystemsTextColour) {
  power_.otherUsers = true;  // the notice's warning line shows too
  createForm();
  DarkScheme dark;  // switched while the window is open
  pump(std::chrono::milliseconds(200));
  // The options and the check box, and the panels' texts, which the window draws itself.
  const HWND holder = control(ControlId::Panel_Main_Holder);
  EXPECT_THAT(captionsNotIn(holder, DarkScheme::kText), IsEmpty());
  EXPECT_EQ(captionsNotIn(holder, kNowhere).size(), 3u) << "two options and the check box";
  for (const ControlId panel :
       {ControlId::Panel1, ControlId::Panel2, ControlId::Panel3, ControlId::Panel_Status}) {
    SCOPED_TRACE(controlSpec(panel).name);
    EXPECT_GE(pixelsNear(control(panel), DarkScheme::kText), 5);
  }

  click(ControlId::RadioGroup_ShutDownVariante_ShutDown);
  setText(ControlId::SpinEdit_Minute, L"5");
  click(ControlId::Button_Start);
  for (int i = 0; i < 4 * 60 + 1; ++i) tick();
  const HWND notice = FindWindowW(kNoticeClass, nullptr);
  ASSERT_NE(notice, nullptr);
  pump(std::chrono::milliseconds(200));
  EXPECT_THAT(captionsNotIn(notice, DarkScheme::kText), IsEmpty());
  EXPECT_EQ(captionsNotIn(notice, kNowhere).size(), 2u) << "the line and the warning";
  click(ControlId::Button_Stop);
}

std::set<HWND>* colourChangesSeen = nullptr;

LRESULT CALLBACK recordColourChange(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && colourChangesSeen && message->message == WM_SYSCOLORCHANGE)
    colourChangesSeen->insert(message->hwnd);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A change of the scheme reaches the common controls, which keep the colours they draw with
// (Microsoft: top-level windows "must forward the WM_SYSCOLORCHANGE message to the controls"),
// and every control is drawn afresh on a change of the theme.
TEST_F(ContrastTest, AChangeOfTheSchemeReachesTheControlsAndRepaintsThem) {
  createForm();
  std::set<HWND> seen;
  colourChangesSeen = &seen;
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, recordColourChange, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SendMessageW(form().handle(), WM_SYSCOLORCHANGE, 0, 0);
  UnhookWindowsHookEx(hook);
  colourChangesSeen = nullptr;
  const HWND holder = control(ControlId::Panel_Main_Holder);
  int arrows = 0;
  for (HWND child = GetWindow(holder, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (std::wstring(kind) != L"msctls_updown32") continue;
    ++arrows;
    EXPECT_TRUE(seen.count(child)) << "the arrows of a field";
  }
  EXPECT_EQ(arrows, 2);
  EXPECT_TRUE(seen.count(control(ControlId::ProgressBar1))) << "the progress bar";

  pump(std::chrono::milliseconds(50));
  for (const ControlSpec& entry : mainWindowControls()) ValidateRect(control(entry.id), nullptr);
  SendMessageW(form().handle(), WM_THEMECHANGED, 0, 0);
  for (const ControlSpec& entry : mainWindowControls()) {
    SCOPED_TRACE(entry.name);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(control(entry.id), &update, FALSE));
  }
}

}  // namespace
