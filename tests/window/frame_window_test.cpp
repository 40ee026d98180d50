// The frameless window's own handling: snapping, the title-bar buttons, the delay fields and a
// change of resolution.
#include "tests/window/window_fixture_win.h"

#include <commctrl.h>

#include "app/ui/win/dpi_win.h"
#include "app/win/message_loop_win.h"

namespace {

struct SnapCase {
  const char* name;
  POINT target;
  POINT expected;
};

class ForeignMove : public WindowTest, public ::testing::WithParamInterface<SnapCase> {};

// Another program moving the window is snapped like a move by the user.
TEST_P(ForeignMove, SnapsToTheWorkAreaEdges) {
  createForm();
  const HWND window = form().handle();
  const POINT target = GetParam().target;
  // The mover owns what it uses, so that it may be left behind if the move never completes.
  const auto moved = std::make_shared<std::atomic<bool>>(false);
  TestThread other([window, target, moved] {
    SetWindowPos(window, nullptr, target.x, target.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    *moved = true;
  });
  // The move is handled by the window's own thread, so keep it answering messages until the
  // mover's call has returned.
  if (!pumpUntil([&] { return moved->load(); }, std::chrono::seconds(10))) {
    other.detach();
    FAIL() << "the move from another thread did not complete";
  }
  other.join();
  pump(std::chrono::milliseconds(20));
  EXPECT_EQ(windowRect().left, GetParam().expected.x);
  EXPECT_EQ(windowRect().top, GetParam().expected.y);
}

// The test display is 1280 x 800 with no task bar; the window is 321 x 225.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignMove,
                         ::testing::Values(SnapCase{"NearLeft", {10, 300}, {0, 300}},
                                           SnapCase{"NearRight", {949, 300}, {959, 300}},
                                           SnapCase{"NearBottom", {300, 560}, {300, 575}},
                                           SnapCase{"Exactly24Away", {24, 300}, {24, 300}},
                                           SnapCase{"Free", {400, 300}, {400, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AboutShowsItsTextInACentredBoxWhileTheCountdownGoesOn) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"1");
  click(ControlId::Button_Start);
  // The box stays open for more than two seconds: its modal loop must deliver the ticks.
  DialogAnswerer answerer(IDOK, std::chrono::milliseconds(2500));
  click(ControlId::Button_About);
  ASSERT_TRUE(answerer.answered());
  const SeenDialog& box = answerer.seen();
  EXPECT_EQ(box.caption, L"Veskaro 2024");
  EXPECT_NE(box.text.find(L"Abschalt-Timer"), std::wstring::npos);
  EXPECT_NE(box.text.find(L"example.org"), std::wstring::npos);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.hasIcon);
  EXPECT_EQ(box.owner, form().handle());
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((box.rect.left + box.rect.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((box.rect.top + box.rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
  const std::wstring status = text(control(ControlId::Panel_Status));
  EXPECT_TRUE(status == L"59" || status == L"58") << std::string(status.begin(), status.end());
  click(ControlId::Button_Stop);
}

TEST_F(WindowTest, MinimisingKeepsTheCountdownTicking) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"1");
  click(ControlId::Button_Start);
  click(ControlId::Button_Minimize);
  EXPECT_TRUE(IsIconic(form().handle()));
  const HWND status = control(ControlId::Panel_Status);
  EXPECT_TRUE(pumpUntil([&] { return text(status) == L"59"; }));
  EXPECT_TRUE(IsIconic(form().handle()));
  click(ControlId::Button_Stop);
}

TEST_F(WindowTest, CloseButtonRunsTheCloseHandlerAndDestroysTheWindow) {
  createForm();
  const HWND window = form().handle();
  ASSERT_FALSE(std::filesystem::exists(settingsFile()));
  click(ControlId::Button_Close);
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
  // The close handler saved the settings on the way out.
  EXPECT_TRUE(std::filesystem::exists(settingsFile()));
}

TEST_F(WindowTest, TypingIntoTheMinutesCarriesIntoTheHours) {
  createForm();
  setText(ControlId::SpinEdit_Stunde, L"1");
  const HWND minutes = control(ControlId::SpinEdit_Minute);
  SetFocus(minutes);
  SendMessageW(minutes, EM_SETSEL, 0, -1);
  SendMessageW(minutes, WM_CHAR, L'7', 0);
  EXPECT_EQ(text(minutes), L"7");
  SendMessageW(minutes, WM_CHAR, L'5', 0);
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"2");
  EXPECT_EQ(text(minutes), L"0");
}

TEST_F(WindowTest, TheArrowsSpinAcrossTheHour) {
  createForm();
  // Every step is 1 however long an arrow is held: one acceleration step, 1 from the start.
  for (ControlId field : {ControlId::SpinEdit_Stunde, ControlId::SpinEdit_Minute}) {
    UDACCEL steps[4] = {};
    const HWND arrows = GetWindow(control(field), GW_HWNDNEXT);
    EXPECT_EQ(SendMessageW(arrows, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(steps)), 1);
    EXPECT_EQ(steps[0].nSec, 0u);
    EXPECT_EQ(steps[0].nInc, 1u);
  }
  setText(ControlId::SpinEdit_Stunde, L"1");
  setText(ControlId::SpinEdit_Minute, L"59");
  const HWND minutes = control(ControlId::SpinEdit_Minute);
  SetFocus(minutes);
  // The arrow keys in the edit go through the arrows, as a click on them would.
  SendMessageW(minutes, WM_KEYDOWN, VK_UP, 0);
  pump(std::chrono::milliseconds(20));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"2");
  EXPECT_EQ(text(minutes), L"0");
  SendMessageW(minutes, WM_KEYDOWN, VK_DOWN, 0);
  pump(std::chrono::milliseconds(20));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"1");
  EXPECT_EQ(text(minutes), L"59");
  // Hours spun below zero stay at zero.
  setText(ControlId::SpinEdit_Stunde, L"0");
  SendMessageW(control(ControlId::SpinEdit_Stunde), WM_KEYDOWN, VK_DOWN, 0);
  pump(std::chrono::milliseconds(20));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"0");
}

TEST_F(WindowTest, AMoveToAMonitorOfHigherResolutionScalesWindowFontsAndLayout) {
  createForm();
  // The system suggests a place on the new monitor, away from where the window stands now.
  const RECT before = windowRect();
  RECT suggested{before.left + 200, before.top + 150, before.left + 200 + 482,
                 before.top + 150 + 338};
  SendMessageW(form().handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  const RECT after = windowRect();
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.top, suggested.top);
  EXPECT_EQ(after.right - after.left, 482);
  EXPECT_EQ(after.bottom - after.top, 338);
  RECT start;
  GetWindowRect(control(ControlId::Button_Start), &start);
  EXPECT_EQ(start.right - start.left, 132);  // 88 at 96 dpi
  LOGFONTW font{};
  GetObjectW(
      reinterpret_cast<HFONT>(SendMessageW(control(ControlId::Button_Start), WM_GETFONT, 0, 0)),
      sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -24);  // 16 px at 96 dpi
  RECT bar;
  GetWindowRect(control(ControlId::ProgressBar1), &bar);
  EXPECT_EQ(bar.bottom, after.bottom - 3);  // still flush with the inside of the 3-pixel frame
}

}  // namespace

namespace {

// A key as the message loop would see it.
void pressKey(HWND window, WPARAM key) {
  MSG message{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
  if (!handleDialogKeys(window, message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  MSG up{GetFocus(), WM_KEYUP, key, 0, 0, {}};
  if (!handleDialogKeys(window, up)) DispatchMessageW(&up);
}

TEST_F(WindowTest, TabFollowsTheTabOrderAndEnterPressesTheFocusedButton) {
  createForm();
  SetFocus(control(ControlId::Button_Start));
  // Within the holder: Start, hours, minutes, (Stop is disabled), the title bar's buttons,
  // the question option, the checked power option, and round again.
  const ControlId order[] = {ControlId::SpinEdit_Stunde,
                             ControlId::SpinEdit_Minute,
                             ControlId::Button_Minimize,
                             ControlId::Button_Close,
                             ControlId::Button_About,
                             ControlId::CheckBox_MitAbfrage,
                             ControlId::RadioGroup_ShutDownVariante_ShutDown,
                             ControlId::Button_Start};
  for (ControlId expected : order) {
    pressKey(form().handle(), VK_TAB);
    EXPECT_EQ(GetFocus(), control(expected)) << controlSpec(expected).name;
  }
  setText(ControlId::SpinEdit_Minute, L"1");
  pressKey(form().handle(), VK_RETURN);
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Stop));
  pressKey(form().handle(), VK_SPACE);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
}

}  // namespace
