#include "app/win/message_dialog_win.h"

#include <commctrl.h>

#include "app/ui/win/window_helpers_win.h"

#include <string>
#include <utility>

namespace {

// The box being shown by this thread and the window it is to be centred over. A CBT hook sees
// the box activate before it is first drawn, the one moment to move it without a flicker.
thread_local HHOOK activeHook = nullptr;
thread_local HWND centerOver = nullptr;

void centerOnWorkArea(HWND box, HWND owner) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info)) return;
  RECT r;
  GetWindowRect(box, &r);
  const RECT& area = info.rcWork;
  const int left = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
  const int top = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK centeringHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  HHOOK hook = activeHook;
  if (code == HCBT_ACTIVATE && hook) {
    activeHook = nullptr;
    UnhookWindowsHookEx(hook);
    centerOnWorkArea(reinterpret_cast<HWND>(wParam), centerOver);
    return 0;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// Removes the hook if the box never activated.
class CenteringHook {
 public:
  explicit CenteringHook(HWND owner) {
    centerOver = owner;
    activeHook = SetWindowsHookExW(WH_CBT, centeringHook, nullptr, GetCurrentThreadId());
  }
  CenteringHook(const CenteringHook&) = delete;
  CenteringHook& operator=(const CenteringHook&) = delete;
  ~CenteringHook() {
    if (activeHook) UnhookWindowsHookEx(std::exchange(activeHook, nullptr));
  }
};

// The question's box while it comes up. Where it comes up behind the program in use, it is
// shown without activation and its activation is held back until it is shown (the dialog then
// reads the posted kPlaced, after the show and everything the show sent); from then on it
// activates as any window does, so that a click on it, Alt+Tab or the task bar button reach it.
// Shown, it goes to the top of the topmost windows (MB_TOPMOST asks the same, but not every
// system honours it), as the notice keeps itself.
struct QuestionPlacement {
  HWND box = nullptr;   // the first dialog made while the question comes up: its box
  bool quiet = false;   // shown without activation, activation held back until placed
  bool placed = false;  // shown, and topmost
  HHOOK cbt = nullptr;  // sees the box made and each activation
};
thread_local QuestionPlacement* placing = nullptr;

constexpr UINT_PTR kPlacingSubclass = 1;
const UINT kPlaced = RegisterWindowMessageW(L"Abschalt-Timer: Frage gezeigt");

bool isDialog(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return std::wstring(className) == L"#32770";
}

LRESULT CALLBACK placingBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) noexcept {
  QuestionPlacement& question = *reinterpret_cast<QuestionPlacement*>(data);
  if (message == WM_WINDOWPOSCHANGING && question.quiet && !question.placed)
    reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE;
  if (message == WM_SHOWWINDOW && wParam && !question.placed) PostMessageW(box, kPlaced, 0, 0);
  if (message == kPlaced && !question.placed) {
    question.placed = true;
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, placingBox, kPlacingSubclass);
  return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT CALLBACK placingCbt(int code, WPARAM wParam, LPARAM lParam) noexcept {
  QuestionPlacement* question = placing;
  if (question) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && !question->box && isDialog(window)) {
      question->box = window;
      SetWindowSubclass(window, placingBox, kPlacingSubclass,
                        reinterpret_cast<DWORD_PTR>(question));
    }
    // Held back unless the user clicked it: "a nonzero value prevents the operation"
    // (Microsoft's documentation of the CBT hook).
    if (code == HCBT_ACTIVATE && question->quiet && !question->placed && window == question->box &&
        !reinterpret_cast<const CBTACTIVATESTRUCT*>(lParam)->fMouse)
      return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Places the question's box while it comes up, for the scope's lifetime; the box is gone when
// the scope ends (MessageBoxW has returned).
class QuestionPlacementScope {
 public:
  explicit QuestionPlacementScope(bool quiet) : outer_(placing) {
    question_.quiet = quiet;
    placing = &question_;
    question_.cbt = SetWindowsHookExW(WH_CBT, placingCbt, nullptr, GetCurrentThreadId());
  }
  QuestionPlacementScope(const QuestionPlacementScope&) = delete;
  QuestionPlacementScope& operator=(const QuestionPlacementScope&) = delete;
  ~QuestionPlacementScope() {
    if (question_.cbt) UnhookWindowsHookEx(question_.cbt);
    placing = outer_;
  }

 private:
  QuestionPlacement question_;
  QuestionPlacement* outer_;  // the question this one is asked inside, if any
};

void flash(HWND window, DWORD flags) {
  FLASHWINFO info{sizeof info, window, flags, 0, 0};
  FlashWindowEx(&info);
}

}  // namespace

bool askYesNo(HWND owner, const std::wstring& text, const std::wstring& caption) {
  // A program may not take the foreground from the one the user works in (SetForegroundWindow's
  // rules, which a program started by the Task Scheduler never meets): the system would leave
  // the box behind the program in use. Above all windows that are not topmost, shown without
  // activation, it is seen without taking the keystrokes meant for that program, and the
  // flashing button says where it belongs.
  const bool quiet = !thisProgramInFront();
  const QuestionPlacementScope placement(quiet);
  if (quiet) flash(owner, FLASHW_TRAY | FLASHW_TIMERNOFG);
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_TOPMOST);
  if (quiet) flash(owner, FLASHW_STOP);
  return answer == IDYES;
}

void showMessageCentered(HWND owner, const std::wstring& text, const std::wstring& caption) {
  CenteringHook hook(owner);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
}
