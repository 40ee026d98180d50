#pragma once
// The program's own window messages, in one place so that no two share a number.
#include <windows.h>

// Sent to the top-level window by every control that reports mouse moves: wParam holds the
// mouse key state (MK_*), lParam the control's handle.
constexpr UINT kControlMouseMove = WM_APP + 1;
// Posted to the main window by the notice's buttons: "Abbrechen" (also Esc and Alt+F4) and
// "+10 Min".
constexpr UINT kNoticeCancel = WM_APP + 2;
constexpr UINT kNoticeExtend = WM_APP + 3;
// WM_APP + 4 is the hand-over's own: kApplyHandedOver (command_line/win/running_copy_win.h), which
// the main window's inbox posts to it.
// Posted by the thread pool when a process the window waits for has ended; wParam is the
// watch's generation (ProgramWatch).
constexpr UINT kProgramEnded = WM_APP + 5;
// Posted by the main window to itself as it is created: what the window's first paint does not
// need, done once the message loop runs, after the window shows.
constexpr UINT kAfterCreate = WM_APP + 6;
// Posted by the thread pool when the program run first has ended; wParam is the run's
// generation (FirstRunProcess).
constexpr UINT kFirstRunEnded = WM_APP + 7;
// Sent by the shell for the icon in the notification area (NOTIFYICON_VERSION_4): lParam holds
// the event in its low word and the icon's number in its high word, wParam the place.
constexpr UINT kNotifyIconMessage = WM_APP + 8;
