// The icon in the notification area, "Zuletzt" and "Einstellungen …", as the main window carries
// them out.
#include "app/win/form1_win.h"

#include <windowsx.h>

#include "app/dialogs/win/settings_dialog_win.h"
#include "app/notification_icon.h"
#include "common/win/string_table_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "resources/resource_ids.h"

namespace {

struct MenuTraits {
  static HMENU invalid() { return nullptr; }
  static void close(HMENU menu) { DestroyMenu(menu); }
};
using UniqueMenu = UniqueResource<HMENU, MenuTraits>;

}  // namespace

void TForm1::setWindowOptions(const WindowOptions& value) {
  windowOptions_ = value;
  session_.setNoticeOptions(value.noticeMinutes, value.noticeSound);
  updateTrayIcon();
}

void TForm1::editSettings() {
  if (const std::optional<WindowOptions> chosen = runSettingsDialog(window_, windowOptions_))
    setWindowOptions(*chosen);
}

void TForm1::updateTrayIcon() {
  const bool active = state_.activity != CountdownActivity::Idle;
  if (!trayIconShown(windowOptions_.trayIcon, active, hiddenInTray_)) {
    trayIcon_.remove();
    return;
  }
  // Each second while counting: one call to the shell, with the tooltip alone, where it changed.
  trayIcon_.show(trayPicture(state_), widen(trayTip(state_, chosenAction())));
}

void TForm1::onNotifyIcon(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(lParam) != NotificationIcon::kId) return;
  switch (LOWORD(lParam)) {
    case NIN_SELECT:     // a click, or Enter on the icon chosen with the mouse
    case NIN_KEYSELECT:  // Enter or Space on the icon chosen with the keyboard
      // The shell hands the program that owns the clicked icon the right to come to the front.
      comeToFront();
      break;
    case WM_CONTEXTMENU:  // the right button, Shift+F10 or the menu key; wParam: where
      showTrayMenu(POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
      break;
    default:
      break;
  }
}

void TForm1::showTrayMenu(POINT anchor) {
  // While a dialog or a message of the window is open, that is what the user is to answer
  // first: it comes to the front instead of a menu whose commands it would have to wait for.
  if (!IsWindowEnabled(window_)) {
    comeToFront();
    return;
  }
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  AppendMenuW(menu.get(), MF_STRING, WindowMenu::kShowWindowCommand,
              wideText(IDS_TRAY_SHOW).c_str());
  SetMenuDefaultItem(menu.get(), WindowMenu::kShowWindowCommand, FALSE);  // as a click does
  if (session_.active())
    AppendMenuW(menu.get(), MF_STRING, WindowMenu::kStopCommand, wideText(IDS_TRAY_STOP).c_str());
  if (counting() && chosenAction())
    AppendMenuW(menu.get(), MF_STRING, ActionMenu::kExtendCommand,
                wideText(IDS_MENU_EXTEND).c_str());
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  recentMenu_.append(menu.get(), recent_);
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  // As closing the window: the countdown stops and the settings are saved.
  AppendMenuW(menu.get(), MF_STRING, SC_CLOSE, wideText(IDS_TRAY_EXIT).c_str());
  // Microsoft's documentation of TrackPopupMenu: the window must be the foreground window for
  // the menu of a notification icon to close when the user clicks elsewhere, and a message
  // posted to it afterwards lets the menu end properly the second time too (the program's
  // window may be hidden, and Explorer's has the foreground).
  SetForegroundWindow(window_);
  const UINT alignment = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | alignment,
                     anchor.x, anchor.y, 0, window_, nullptr));
  PostMessageW(window_, WM_NULL, 0, 0);
  if (!command) {
    // Esc: the keyboard goes back to the icon, as the shell asks of a program whose menu was
    // left without a choice.
    trayIcon_.returnFocus();
    return;
  }
  SendMessageW(window_, WM_SYSCOMMAND, command, 0);
}

void TForm1::onSizeForTray(WPARAM kind) {
  if (kind == SIZE_MINIMIZED) {
    if (!windowOptions_.minimizeToTray || hiddenInTray_) return;
    hiddenInTray_ = true;
    updateTrayIcon();
    // Only where the icon is there to bring it back: without a notification area (Explorer not
    // running) the task bar button stays.
    if (trayIcon_.shown()) {
      ShowWindow(window_, SW_HIDE);
      return;
    }
    hiddenInTray_ = false;
    updateTrayIcon();
    return;
  }
  if (!hiddenInTray_) return;
  hiddenInTray_ = false;
  updateTrayIcon();
}

void TForm1::startRecent(const RecentChoice& choice) {
  if (choice.clockTime) {
    Commands commands;
    commands.at = *choice.clockTime;
    applyCommands(commands);  // as "Starten um …" starts
    return;
  }
  if (!choice.delay) return;
  // As the user would: the delay typed into the fields, then Start, with the action and the
  // question as they are set now. A countdown or wait that runs ends first.
  setStunde(choice.delay->hours);
  setMinute(choice.delay->minutes);
  Button_StartClick();
}

void TForm1::noteStarted(const RecentStart& start) {
  if (start.delay) recent_.addDelay(*start.delay);
  if (start.clockTime) recent_.addClockTime(*start.clockTime);
}
