#pragma once
// The keyboard focus of a top-level window with controls, as the dialog manager keeps it for a
// dialog: a control has it whenever the window is active (the one that had it last, at first the
// first enabled one in tab order), and the focus rectangle shows once the keyboard is used.
#include <windows.h>

class KeptFocus {
 public:
  void attach(HWND window) { window_ = window; }
  // WM_ACTIVATE (then on to DefWindowProc): keeps the focused control when the window goes
  // inactive.
  void onActivate(WPARAM wParam);
  // WM_SETFOCUS of the window itself: passed on to the kept control. DefWindowProc puts the
  // focus on the window as it is activated, and as it is restored from the task bar.
  void onSetFocus();
  // WM_SIZE: a window that is minimised loses its focus without being deactivated; the control
  // that had it is kept for the restore.
  void onSize(WPARAM wParam);
  // Puts the focus on that control: now while the window is active, otherwise once it is.
  void focus(HWND control);

 private:
  // The control that is to have the focus: the kept one while it can take it, otherwise the
  // first in tab order that can.
  HWND target() const;
  // Notes the focused control, where it is one of the window's.
  void keep();

  HWND window_ = nullptr;
  HWND kept_ = nullptr;
};

// As the window shows: the focus rectangle and the keys' underlines hidden or shown by the last
// input, the mouse's or the keyboard's (WM_CHANGEUISTATE with UIS_INITIALIZE).
void initializeKeyboardCues(HWND window);

// For a queued key message: a key that moves the focus (Tab, the arrows) shows the focus
// rectangle in that top-level window, and Alt shows the keys' underlines too, as the dialog
// manager does in a dialog.
void showKeyboardCuesFor(HWND topLevel, const MSG& message);
