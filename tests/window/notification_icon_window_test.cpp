// The icon in the notification area of the real window, through a stand-in for the shell's
// calls: when it is added, changed and taken away, what its tooltip says each second, that it
// comes back after Explorer restarted and goes at the end, also after an error or a crash; its
// clicks, keys and menu; minimising into the notification area; and "Zuletzt" in the window menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/win/notification_icon_win.h"
#include "app/win/recent_menu_win.h"
#include "app/win/window_menu_win.h"
#include "app/win/window_messages_win.h"
#include "common/program_error.h"
#include "common/win/wide_string_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;
using Messages = std::vector<std::string>;
using Entries = std::vector<std::wstring>;

class TrayTest : public WindowTest {
 protected:
  Messages messages() const { return notifyIcon_.messages(); }
  const RecordingNotifyIcon::Call& last() const { return notifyIcon_.calls.back(); }
  void withOptions(void (*change)(WindowOptions&)) {
    WindowOptions options = form().windowOptions();
    change(options);
    form().setWindowOptions(options);
  }
  void start(int minutes) {
    setText(ControlId::SpinEdit_Stunde, L"0");
    setText(ControlId::SpinEdit_Minute, std::to_wstring(minutes));
    click(ControlId::Button_Start);
  }
  // What the shell sends for the icon (NOTIFYICON_VERSION_4).
  void iconEvent(WORD event, POINT at = {600, 780}) {
    SendMessageW(form().handle(), kNotifyIconMessage, MAKEWPARAM(at.x, at.y),
                 MAKELPARAM(event, NotificationIcon::kId));
  }
  // The icon's menu as it opens, closed again with Esc or the keys given.
  Entries iconMenu(std::vector<WORD> keys = {}) {
    MenuCloser closer(std::move(keys));
    iconEvent(WM_CONTEXTMENU);
    EXPECT_TRUE(closer.opened()) << "no menu";
    return closer.items();
  }
  // "Zuletzt" in the window menu, filled as when it opens.
  Entries recentEntries() {
    const HMENU system = GetSystemMenu(form().handle(), FALSE);
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
      wchar_t caption[128] = {};
      GetMenuStringW(system, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
      if (std::wstring(caption) != L"Zu&letzt") continue;
      const HMENU recent = GetSubMenu(system, i);
      SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(recent),
                   MAKELPARAM(i, FALSE));
      Entries entries;
      for (int j = 0; j < GetMenuItemCount(recent); ++j) {
        wchar_t text[64] = {};
        GetMenuStringW(recent, static_cast<UINT>(j), text, 64, MF_BYPOSITION);
        const UINT state = GetMenuState(recent, static_cast<UINT>(j), MF_BYPOSITION);
        entries.push_back((state & MF_SEPARATOR) ? L"-"
                          : (state & MF_GRAYED)  ? std::wstring(text) + L" (grau)"
                                                 : text);
      }
      return entries;
    }
    ADD_FAILURE() << "no \"Zuletzt\" in the window menu";
    return {};
  }
  std::wstring delayFields() {
    return text(control(ControlId::SpinEdit_Stunde)) + L":" +
           text(control(ControlId::SpinEdit_Minute));
  }
};

// Added once as the countdown starts (known by window and number, with the callback message,
// NOTIFYICON_VERSION_4 and the standard tooltip), changed once a second with the tooltip alone,
// where it changed, and taken away when the countdown ends; nothing after that.
TEST_F(TrayTest, AddedOnceChangedEachSecondWithTheTooltipAndDeletedAtTheEnd) {
  createForm();
  EXPECT_TRUE(notifyIcon_.calls.empty()) << "idle: the icon shows while something runs";
  start(2);
  ASSERT_EQ(messages(), (Messages{"add", "version"}));
  const RecordingNotifyIcon::Call add = notifyIcon_.calls[0];
  EXPECT_EQ(add.window, form().handle());
  EXPECT_EQ(add.id, NotificationIcon::kId);
  EXPECT_EQ(add.flags, UINT{NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP}) << "no GUID";
  EXPECT_EQ(add.callbackMessage, kNotifyIconMessage);
  EXPECT_EQ(add.tip, L"Ausschalten in 0:02:00");
  EXPECT_EQ(add.iconSize, 16);
  EXPECT_EQ(notifyIcon_.calls[1].version, UINT{NOTIFYICON_VERSION_4});
  tick();  // the first tick shows the delay as Start set it
  EXPECT_EQ(notifyIcon_.calls.size(), 2u);
  const wchar_t* const tips[] = {L"Ausschalten in 0:01:59", L"Ausschalten in 0:01:58",
                                 L"Ausschalten in 0:01:57"};
  for (const wchar_t* tip : tips) {
    const std::size_t before = notifyIcon_.calls.size();
    tick();
    ASSERT_EQ(notifyIcon_.calls.size(), before + 1) << "one call a second";
    EXPECT_EQ(last().message, DWORD{NIM_MODIFY});
    EXPECT_EQ(last().flags, UINT{NIF_TIP | NIF_SHOWTIP}) << "only what changed";
    EXPECT_EQ(last().tip, tip);
  }
  // The action as it stands now, at once.
  click(ControlId::RadioGroup_ShutDownVariante_Hibernate);
  EXPECT_EQ(last().tip, L"Hibernate in 0:01:57");
  click(ControlId::Button_Stop);
  EXPECT_EQ(messages().back(), "delete");
  const std::size_t atStop = notifyIcon_.calls.size();
  destroyForm();
  EXPECT_EQ(notifyIcon_.calls.size(), atStop);
}

// "immer" shows the idle picture from the start and changes picture and tooltip in one call;
// "nie" never calls the shell; the icon goes with the window.
TEST_F(TrayTest, AlwaysAndNeverAsTheOptionSays) {
  createForm();
  withOptions([](WindowOptions& o) { o.trayIcon = TrayIconMode::Always; });
  ASSERT_EQ(messages(), (Messages{"add", "version"}));
  EXPECT_EQ(notifyIcon_.tip(), L"Abschalt-Timer – bereit");
  start(1);
  EXPECT_EQ(messages(), (Messages{"add", "version", "modify"}));
  EXPECT_EQ(last().flags, UINT{NIF_ICON | NIF_TIP | NIF_SHOWTIP});
  EXPECT_EQ(last().tip, L"Ausschalten in 0:01:00");
  click(ControlId::Button_Stop);
  EXPECT_EQ(last().flags, UINT{NIF_ICON | NIF_TIP | NIF_SHOWTIP});
  EXPECT_EQ(notifyIcon_.tip(), L"Abschalt-Timer – bereit");
  destroyForm();
  EXPECT_EQ(messages().back(), "delete");

  notifyIcon_.calls.clear();
  createForm();
  withOptions([](WindowOptions& o) { o.trayIcon = TrayIconMode::Never; });
  start(1);
  tick();
  tick();
  click(ControlId::Button_Stop);
  destroyForm();
  EXPECT_TRUE(notifyIcon_.calls.empty());
}

// Explorer restarted: its "TaskbarCreated" brings the icon back as it stands, where it shows.
TEST_F(TrayTest, TheIconIsAddedAgainAfterTheTaskBarWasMadeAgain) {
  createForm();
  SendMessageW(form().handle(), notifyIcon_.createdMessage, 0, 0);
  EXPECT_TRUE(notifyIcon_.calls.empty()) << "idle, nothing to bring back";
  start(5);
  tick();
  tick();
  notifyIcon_.calls.clear();
  SendMessageW(form().handle(), notifyIcon_.createdMessage, 0, 0);
  ASSERT_EQ(messages(), (Messages{"add", "version"}));
  EXPECT_EQ(notifyIcon_.calls[0].tip, L"Ausschalten in 0:04:59");
  EXPECT_EQ(notifyIcon_.calls[0].flags, UINT{NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP});
  tick();
  EXPECT_EQ(messages(), (Messages{"add", "version", "modify"}));
  click(ControlId::Button_Stop);
}

// Without a notification area (Explorer not started yet, or gone) the add fails: it is tried
// again each second, first as a change of an icon that the shell may have taken after all, until
// the shell takes it; a change the shell refuses means it lost the icon.
TEST_F(TrayTest, WhereTheShellRefusesTheIconIsTriedAgain) {
  createForm();
  notifyIcon_.accepts = false;
  start(5);
  EXPECT_EQ(messages(), Messages{"add"});
  tick();
  EXPECT_EQ(messages(), (Messages{"add", "modify", "add"}));
  notifyIcon_.accepts = true;
  notifyIcon_.calls.clear();
  tick();
  EXPECT_EQ(messages(), (Messages{"modify", "version"})) << "the shell had it after all";
  tick();
  EXPECT_EQ(messages(), (Messages{"modify", "version", "modify"}));
  notifyIcon_.accepts = false;
  tick();
  notifyIcon_.accepts = true;
  notifyIcon_.calls.clear();
  tick();
  EXPECT_EQ(messages(), (Messages{"modify", "version"}));
  click(ControlId::Button_Stop);
}

// The pictures have the system's small-icon size at the notification area's resolution, also
// after it changed; the picture changes with the state.
TEST_F(TrayTest, ThePicturesAreAtTheSmallIconSizeOfTheResolution) {
  const struct {
    int dpi;
    int size;
  } cases[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    notifyIcon_.calls.clear();
    notifyIcon_.dpi = c.dpi;
    createForm();
    start(5);
    ASSERT_FALSE(notifyIcon_.calls.empty());
    EXPECT_EQ(notifyIcon_.calls[0].iconSize, c.size);
    destroyForm();
  }
  notifyIcon_.dpi = 96;
  createForm();
  start(5);
  notifyIcon_.dpi = 144;
  notifyIcon_.calls.clear();
  SendMessageW(form().handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 800));
  ASSERT_EQ(messages(), Messages{"modify"});
  EXPECT_EQ(last().flags, UINT{NIF_ICON});
  EXPECT_EQ(last().iconSize, 24);
  click(ControlId::Button_Stop);
}

// An error in a handler while the icon shows is reported at the window procedure's boundary and
// the program goes on; when the window goes, the icon goes too.
TEST_F(TrayTest, AfterAnErrorInAHandlerTheIconStillGoesAtTheEnd) {
  createForm();
  start(5);
  notifyIcon_.onCall = [](const RecordingNotifyIcon::Call& call) {
    if (call.message == NIM_MODIFY) throw ProgramError("Der Infobereich antwortet nicht.");
  };
  {
    DialogAnswerer answerer(IDOK);
    click(ControlId::RadioGroup_ShutDownVariante_Hibernate);  // a new tooltip
    pumpUntil([&] { return answerer.answered(); }, std::chrono::seconds(10));
    ASSERT_TRUE(answerer.answered()) << "no error report";
    EXPECT_EQ(answerer.seen().text, L"Der Infobereich antwortet nicht.");
  }
  notifyIcon_.onCall = nullptr;
  EXPECT_TRUE(form().counting());
  destroyForm();
  EXPECT_EQ(messages().back(), "delete");
}

// A crash that nothing handles: the process's last-chance filter takes the icon away before
// Windows ends the process, once; the icon of a window that goes as usual is not touched again.
TEST_F(TrayTest, ACrashTakesTheIconAway) {
  createForm();
  removeShownIconAfterCrash();
  EXPECT_TRUE(notifyIcon_.calls.empty()) << "no icon, nothing to take away";
  start(5);
  tick();
  removeShownIconAfterCrash();
  EXPECT_EQ(messages().back(), "delete");
  EXPECT_EQ(last().window, form().handle());
  EXPECT_EQ(last().id, NotificationIcon::kId);
  const std::size_t atCrash = notifyIcon_.calls.size();
  removeShownIconAfterCrash();
  EXPECT_EQ(notifyIcon_.calls.size(), atCrash);
  click(ControlId::Button_Stop);
  destroyForm();
  EXPECT_EQ(notifyIcon_.calls.size(), atCrash) << "the icon was taken away twice";
  removeShownIconAfterCrash();
  EXPECT_EQ(notifyIcon_.calls.size(), atCrash) << "a window that is gone";
}

// A click, Enter or Space on the icon shows the window, restored where it was minimised; the
// context menu offers what fits the moment, and Esc in it gives the keyboard back to the icon.
TEST_F(TrayTest, TheIconsClickKeysAndMenu) {
  createForm();
  for (const WORD event : {WORD{NIN_SELECT}, WORD{NIN_KEYSELECT}}) {
    ShowWindow(form().handle(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(form().handle()));
    iconEvent(event);
    EXPECT_FALSE(IsIconic(form().handle())) << event;
    EXPECT_TRUE(IsWindowVisible(form().handle()));
  }
  EXPECT_EQ(iconMenu(), (Entries{L"&Fenster anzeigen", L"-", L"Noch keine Wartezeit gestartet",
                                 L"-", L"&Beenden"}));
  EXPECT_EQ(messages(), Messages{}) << "idle: no icon to give the keyboard back to";
  start(30);
  notifyIcon_.calls.clear();
  EXPECT_EQ(iconMenu(), (Entries{L"&Fenster anzeigen", L"&Stop", L"+&10 Min", L"-", L"0:30", L"-",
                                 L"&Beenden"}));
  EXPECT_EQ(messages(), Messages{"focus"});
  // Without an action there is nothing to put off.
  click(ControlId::Button_Stop);
  start(45);
  SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_ShutDown), BM_SETCHECK, BST_UNCHECKED,
               0);
  EXPECT_EQ(iconMenu(),
            (Entries{L"&Fenster anzeigen", L"&Stop", L"-", L"0:45", L"0:30", L"-", L"&Beenden"}));
  click(ControlId::Button_Stop);
}

// The icon's menu from the keyboard: its keys, and the arrows with Enter, reach the commands as
// the window menu's do; "Beenden" closes as the window's X does.
TEST_F(TrayTest, TheIconsMenuCommands) {
  createForm();
  start(20);
  iconMenu({'1'});  // "+10 Min", before the first tick
  EXPECT_EQ(notifyIcon_.tip(), L"Ausschalten in 0:30:00");
  iconMenu({'S'});  // "Stop"
  EXPECT_FALSE(form().counting());
  // Down to "Fenster anzeigen", then past the separator to the first recent delay.
  ShowWindow(form().handle(), SW_MINIMIZE);
  iconMenu({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_TRUE(form().counting());
  EXPECT_EQ(delayFields(), L"0:20");
  EXPECT_TRUE(IsIconic(form().handle())) << "a start does not show the window";
  iconMenu({'F'});
  EXPECT_FALSE(IsIconic(form().handle()));
  iconMenu({'B'});
  EXPECT_FALSE(IsWindow(form().handle())) << "Beenden did not close the window";
  EXPECT_EQ(power_.calls, std::vector<std::string>{});
  EXPECT_NE(readSettings().find("Delay1=\"0:20\""), std::string::npos) << readSettings();
}

// With "Beim Minimieren in den Infobereich" minimising hides the task bar button and leaves the
// icon, whatever "Symbol im Infobereich" says; a click brings the window back and the icon goes
// where it shows only while something runs. Without a notification area the button stays, and
// without the option minimising is as it always was.
TEST_F(TrayTest, MinimisingIntoTheNotificationArea) {
  createForm();
  withOptions([](WindowOptions& o) {
    o.minimizeToTray = true;
    o.trayIcon = TrayIconMode::Never;
  });
  click(ControlId::Button_Minimize);
  pump(milliseconds(50));
  EXPECT_TRUE(form().hiddenInTray());
  EXPECT_TRUE(IsIconic(form().handle()));
  EXPECT_FALSE(IsWindowVisible(form().handle())) << "the task bar button stayed";
  EXPECT_EQ(messages(), (Messages{"add", "version"}));
  EXPECT_EQ(notifyIcon_.tip(), L"Abschalt-Timer – bereit");
  iconEvent(NIN_SELECT);
  EXPECT_FALSE(form().hiddenInTray());
  EXPECT_TRUE(IsWindowVisible(form().handle()));
  EXPECT_FALSE(IsIconic(form().handle()));
  EXPECT_EQ(messages().back(), "delete");

  notifyIcon_.accepts = false;
  click(ControlId::Button_Minimize);
  pump(milliseconds(50));
  EXPECT_FALSE(form().hiddenInTray());
  EXPECT_TRUE(IsWindowVisible(form().handle())) << "hidden without an icon to come back by";
  ShowWindow(form().handle(), SW_RESTORE);
  notifyIcon_.accepts = true;

  notifyIcon_.calls.clear();
  withOptions([](WindowOptions& o) { o.minimizeToTray = false; });
  click(ControlId::Button_Minimize);
  pump(milliseconds(50));
  EXPECT_TRUE(IsIconic(form().handle()));
  EXPECT_TRUE(IsWindowVisible(form().handle()));
  EXPECT_TRUE(notifyIcon_.calls.empty());
}

// "Zuletzt" in the window menu: the delays started (Start, "/start", the list itself) newest
// first and each once, then the clock times of "Starten um"; a click starts as typing the delay
// and pressing Start does, with the action and question as they are set now; the next start of
// the program offers the same.
TEST_F(TrayTest, TheWindowMenuOffersTheRecentStarts) {
  createForm();
  EXPECT_EQ(recentEntries(), Entries{L"Noch keine Wartezeit gestartet (grau)"});
  start(30);
  click(ControlId::Button_Stop);
  Commands commands;
  commands.start = Delay{1, 0};
  form().applyCommands(commands);
  click(ControlId::Button_Stop);
  commands = Commands();
  commands.at = ClockTime{23, 0};
  form().applyCommands(commands);
  click(ControlId::Button_Stop);
  commands.lateMinutes = 60;  // the plan's, which nobody chose here
  commands.at = ClockTime{6, 15};
  form().applyCommands(commands);
  click(ControlId::Button_Stop);
  EXPECT_EQ(recentEntries(), (Entries{L"1:00", L"0:30", L"-", L"um 23:00"}));

  click(ControlId::RadioGroup_ShutDownVariante_Hibernate);
  click(ControlId::CheckBox_MitAbfrage);
  SendMessageW(form().handle(), WM_SYSCOMMAND, RecentMenu::kFirstCommand + RecentMenu::kCommandStep,
               0);
  EXPECT_TRUE(form().counting());
  EXPECT_EQ(delayFields(), L"0:30");
  EXPECT_TRUE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
  EXPECT_TRUE(isChecked(ControlId::CheckBox_MitAbfrage));
  EXPECT_EQ(recentEntries(), (Entries{L"0:30", L"1:00", L"-", L"um 23:00"}));
  // While counting, another entry starts afresh.
  SendMessageW(form().handle(), WM_SYSCOMMAND, RecentMenu::kFirstCommand + RecentMenu::kCommandStep,
               0);
  EXPECT_EQ(delayFields(), L"1:0");
  EXPECT_EQ(form().countdown().RestStunden, 1);
  click(ControlId::Button_Stop);

  SendMessageW(form().handle(), WM_CLOSE, 0, 0);  // saves the settings
  destroyForm();
  createForm();
  EXPECT_EQ(recentEntries(), (Entries{L"1:00", L"0:30", L"-", L"um 23:00"}));
}

// The shell keeps 127 characters of a tooltip: a longer one is cut at a whole character.
TEST(TrayTip, ALongTooltipIsCutAtAWholeCharacter) {
  const std::wstring plain(200, L'a');
  EXPECT_EQ(trayTipText(L"Wartet auf ffmpeg.exe"), L"Wartet auf ffmpeg.exe");
  EXPECT_EQ(trayTipText(plain.substr(0, 127)), plain.substr(0, 127));
  EXPECT_EQ(trayTipText(plain), plain.substr(0, 126) + L"\u2026");
  std::wstring astral = plain.substr(0, 125) + L"\U0001F600" + L"bbb";
  EXPECT_EQ(trayTipText(astral), plain.substr(0, 125) + L"\u2026");
  EXPECT_LE(trayTipText(astral).size(), 127u);
}

}  // namespace
