#pragma once
// A copy of the timer started with switches while another copy runs hands its words to the
// running copy's main window (WM_COPYDATA) instead of opening a window of its own.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The question "are you a running timer?" that a main window answers with kRunningTimerAnswer;
// it tells the timer's window from other programs' windows of the same class and title.
UINT runningTimerQuestion();
constexpr LRESULT kRunningTimerAnswer = 0x544D5231;

// The main window of a timer that runs in another process, or null.
HWND findRunningTimer();

// Hands the words to that window; true when it took them.
bool handOverCommandLine(HWND running, const std::vector<std::string>& words);

// The words a WM_COPYDATA carries when it is such a hand-over, or nothing.
std::optional<std::vector<std::string>> handedOverWords(const COPYDATASTRUCT& data);
