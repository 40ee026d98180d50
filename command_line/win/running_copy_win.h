#pragma once
// A copy of the timer started with switches while another copy runs hands its words to the
// running copy's main window (WM_COPYDATA) instead of opening a window of its own.
#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_line.h"

// Posted by the main window's inbox to the window to apply switches that another copy handed
// over, after the sender got its answer. Its number is one of the program's own window messages
// (app/win/window_messages_win.h leaves it to the hand-over).
constexpr UINT kApplyHandedOver = WM_APP + 4;

// The question "are you a running timer?" that a main window answers with kRunningTimerAnswer;
// it tells the timer's window from other programs' windows of the same class and title.
UINT runningTimerQuestion();
constexpr LRESULT kRunningTimerAnswer = 0x544D5231;

// How the question reaches a marked window: SendMessageTimeoutW, which answers false with the
// system's error where it did not get through; a test stands in for the system.
using AskWindow = bool (*)(HWND window, UINT timeoutMs, LRESULT& answer, DWORD& error);
bool askWindow(HWND window, UINT timeoutMs, LRESULT& answer, DWORD& error);

struct RunningCopy {
  HWND window = nullptr;  // the copy that answered; null when none did
  // A copy is there (its mark can be seen) but the system keeps this program from asking it:
  // one started as administrator, which a program of lower rights may not send to.
  bool unreachable = false;
};

// The clock the questions' limit is kept by: the system's milliseconds; a test stands in.
using MillisecondClock = ULONGLONG(WINAPI*)();

// The timer running in another process of this session (not in the process skipped). Only
// windows that carry the timer's mark (HandOverInbox) are asked, and the questions together
// wait at most about a second, however many of them take their time.
RunningCopy findRunningCopy(DWORD skippedProcess = GetCurrentProcessId(), AskWindow ask = askWindow,
                            MillisecondClock clock = GetTickCount64);

// Its main window, or null.
inline HWND findRunningTimer(DWORD skippedProcess = GetCurrentProcessId()) {
  return findRunningCopy(skippedProcess).window;
}

// Hands the words to that window; true when it took them.
bool handOverCommandLine(HWND running, const std::vector<std::string>& words);

// The request of a copy started without switches: "come to the front", which a main window
// answers with kBroughtToFront while its inbox is open.
UINT bringToFrontRequest();
constexpr LRESULT kBroughtToFront = 0x544D5246;

// Asks the running copy's window to come to the front, restored where it is minimised, and
// lets its process take the foreground for it; true when it did.
bool bringToFront(HWND running);

// The words a WM_COPYDATA carries when it is such a hand-over, or nothing.
std::optional<std::vector<std::string>> handedOverWords(const COPYDATASTRUCT& data);

// The main window's inbox of switches handed over by copies started later. It is open only
// while the window is ready for them: from the end of its creation until it begins to close.
// While it is closed the window does not say that it is a running timer, so a copy started
// meanwhile finds none and opens its own window, and a hand-over that arrives anyway is
// refused; nothing lands in a window that is still being set up or already going away.
class HandOverInbox {
 public:
  // Opens the inbox of that window; hand-overs are then posted to it as kApplyHandedOver.
  // While open, the window carries the timer's mark, by which a copy started later finds it.
  void open(HWND window);
  void close();
  // The answer to runningTimerQuestion().
  LRESULT answerQuestion() const { return open_ ? kRunningTimerAnswer : 0; }
  bool isOpen() const { return open_; }
  // A WM_COPYDATA's lParam: TRUE when it carried switches this copy takes, which are kept and
  // announced to the window; FALSE for anything else, or while the inbox is closed.
  LRESULT receive(LPARAM copyData);
  // The switches handed over first and not yet taken; nothing while the inbox is closed.
  std::optional<Commands> next();

 private:
  HWND window_ = nullptr;
  bool open_ = false;
  std::deque<Commands> waiting_;
};
