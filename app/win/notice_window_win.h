#pragma once
// The notice before a power action that runs without a question: a small window of its own at
// the bottom right of the main window's work area, above all others, shown without taking the
// focus. It counts down the last minute and offers to stop ("Abbrechen", also Esc) or to add
// ten minutes ("+10 Min"). Its buttons post their command to the main window, which may then
// close the notice in response.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>

#include "common/win/unique_resource_win.h"

inline constexpr wchar_t kNoticeClass[] = L"TNotice";
// Posted to the main window by the notice's buttons.
constexpr UINT kNoticeCancel = WM_APP + 2;
constexpr UINT kNoticeExtend = WM_APP + 3;

enum class NoticeAction { PowerOff, Hibernate };

class NoticeWindow {
 public:
  // Opens the notice for the action on the monitor of mainWindow, captioned with title.
  NoticeWindow(HWND mainWindow, NoticeAction action, const std::wstring& title);
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;
  ~NoticeWindow();

  HWND handle() const { return window_; }
  // The seconds until the action, counted down by the text line.
  void setSecondsLeft(std::int32_t seconds);

 private:
  template <typename Owner>
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void applyDpi(int dpi);
  void layoutControls();
  HWND createChild(const wchar_t* className, const wchar_t* caption, DWORD style, int id);

  HWND mainWindow_;
  NoticeAction action_;
  HWND window_ = nullptr;
  HWND text_ = nullptr;
  HWND cancel_ = nullptr;
  HWND extend_ = nullptr;
  HWND focused_ = nullptr;  // the button that had the focus when the notice was last left
  int dpi_ = 96;
  UniqueFont font_;
  std::exception_ptr creationError_;
};
