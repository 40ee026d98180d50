#pragma once
// The notice before a power action that runs without a question: a small window of its own at
// the bottom right of the main window's work area, above all others, shown without taking the
// focus but offered by Alt+Tab. It counts down the last minute and offers to stop ("Abbrechen",
// also Esc and Alt+F4) or to add ten minutes ("+10 Min"). Its buttons post their command to the
// main window (kNoticeCancel, kNoticeExtend of window_messages_win.h), which may then close the
// notice in response. Screen readers say it through NoticeAnnouncer.
#include <windows.h>

#include <exception>
#include <string>

#include "app/win/accessibility_win.h"
#include "app/win/notice_announcer_win.h"
#include "common/win/unique_resource_win.h"

inline constexpr wchar_t kNoticeClass[] = L"TNotice";

class NoticeWindow {
 public:
  // Opens the notice on the monitor of mainWindow, captioned with title, saying text, and below
  // it a warning where one is given (the notice is taller then).
  NoticeWindow(HWND mainWindow, AccessibilityCalls& accessibility, const std::wstring& title,
               const std::wstring& text, const std::wstring& warning = {});
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;
  ~NoticeWindow();

  HWND handle() const { return window_; }
  // What the text line says (the action and the seconds until it), and the warning below it;
  // the notice grows or shrinks where the warning comes or goes.
  void setText(const std::wstring& text, const std::wstring& warning = {});
  // Back above every other topmost window.
  void keepOnTop();
  // Screen readers say the words: the line as it stands, with the warning where withWarning.
  void announce(const std::wstring& words, bool withWarning);

 private:
  template <typename Owner>
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void applyDpi(int dpi);
  void layoutControls();
  // Where the notice stands with or without the warning line, on its monitor.
  void placeOnMonitor(HMONITOR monitor);
  HWND createChild(const wchar_t* className, const wchar_t* caption, DWORD style, int id);

  HWND mainWindow_;
  NoticeAnnouncer announcer_;
  std::wstring initialText_;  // the text line's first text
  std::wstring initialWarning_;
  bool warned_ = false;  // the warning line is shown
  HWND window_ = nullptr;
  HWND textLine_ = nullptr;
  HWND warningLine_ = nullptr;
  HWND cancel_ = nullptr;
  HWND extend_ = nullptr;
  HWND focused_ = nullptr;  // the button that had the focus when the notice was last left
  int dpi_ = 96;
  UniqueFont font_;
  std::exception_ptr creationError_;
};
