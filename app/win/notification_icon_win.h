#pragma once
// The program's icon in the notification area: added when it is to show, its tooltip and picture
// changed only where they change, taken away when it is not to show and, at the latest, when
// its owner goes (also on the way out of an error, and as the process crashes), and added again
// after Explorer restarted. The shell's calls come as a table, so that window tests see every
// call.
#include <windows.h>
#include <shellapi.h>

#include <array>
#include <optional>
#include <string>

#include "app/notification_icon.h"
#include "common/win/unique_resource_win.h"

class NotifyIconCalls {
 public:
  virtual ~NotifyIconCalls() = default;
  // Shell_NotifyIconW; false where the shell did not take it (no task bar yet, Explorer busy).
  virtual bool notify(DWORD message, const NOTIFYICONDATAW& data) = 0;
  // The message the task bar sends every top-level window once it has been made (again):
  // "TaskbarCreated".
  virtual UINT taskbarCreatedMessage() = 0;
  // The resolution of the monitor that shows the notification area.
  virtual int taskbarDpi() = 0;
};

// The system's: Shell_NotifyIconW of shell32, which the program has loaded already (looked up
// once, so that a start without the icon costs nothing for it).
class SystemNotifyIconCalls final : public NotifyIconCalls {
 public:
  bool notify(DWORD message, const NOTIFYICONDATAW& data) override;
  UINT taskbarCreatedMessage() override;
  int taskbarDpi() override;
};

class NotificationIcon {
 public:
  // The icon's number among the window's icons: the shell knows it by window and number.
  static constexpr UINT kId = 1;

  explicit NotificationIcon(NotifyIconCalls& calls) : calls_(calls) {}
  NotificationIcon(const NotificationIcon&) = delete;
  NotificationIcon& operator=(const NotificationIcon&) = delete;
  ~NotificationIcon() { remove(); }

  // The window that gets the icon's messages (callbackMessage) and owns it. The first call also
  // sets the process's last-chance handler of a crash, which takes the icon away.
  void attach(HWND window, UINT callbackMessage);
  // Shows the icon with that picture and tooltip: added where it is not there yet, otherwise
  // changed in what differs, in one call.
  void show(TrayPicture picture, const std::wstring& tip);
  // Takes the icon away, where it is there.
  void remove();
  // The task bar was made again (Explorer restarted) and knows no icon: it is added again where
  // it was shown.
  void taskbarCreated();
  // The notification area's resolution may have changed: the pictures follow it.
  void resolutionChanged();
  // After its menu was left without a choice: the keyboard focus goes back to the icon.
  void returnFocus();
  // Whether the shell shows the icon as far as the program knows.
  bool shown() const { return added_; }
  UINT taskbarCreatedMessage() { return calls_.taskbarCreatedMessage(); }

 private:
  NOTIFYICONDATAW data(UINT flags) const;
  HICON picture(TrayPicture picture);
  bool add();

  NotifyIconCalls& calls_;
  HWND window_ = nullptr;
  UINT callbackMessage_ = 0;
  bool wanted_ = false;     // show was called last, not remove
  bool added_ = false;      // the shell took the icon
  bool addFailed_ = false;  // the last try to add it failed
  TrayPicture picture_ = TrayPicture::Idle;
  std::wstring tip_;  // what the icon is to say, already cut to the shell's length
  std::optional<TrayPicture> shownPicture_;
  std::wstring shownTip_;
  int size_ = 0;  // the pictures' size in pixels, as loaded
  std::array<UniqueIcon, 3> pictures_;
};

// The tooltip as the shell keeps it: at most 127 characters, cut with "…" at a whole character.
std::wstring trayTipText(const std::wstring& tip);

// What the process's unhandled-exception filter does before Windows ends the process: takes the
// icon that the shell shows away. The shell never asks whether a program still runs, so an
// icon left there would stay, as if the timer still counted, until the pointer passes over it.
void removeShownIconAfterCrash();
