// Starts and drives a program under test from inside the same Wine prefix and times what a user
// would see, the same way for every program measured:
//   bench_driver start  <title> <command line>       start it; print the time until its window
//                                                     with that title is visible and the tick
//                                                     count it was created at; leave it running
//   bench_driver expiry <title> <D> <command line>   start it, press its Start button, wait for
//                                                     the question box "Bestätigen"; print its
//                                                     lateness against D + 2 seconds; answer No
//                                                     and close the program
//   bench_driver press  <title> <pid> <button>       press the button with that text (Start,
//                                                     Stop) in that process's window
//   bench_driver close  <title> <pid>                close that process's window, wait for the end
//   bench_driver box    <title> <pid>                print the text of a message box that process
//                                                     shows (exit code 0), or exit with 1: none
// Times come from QueryPerformanceCounter; windows are looked for every millisecond or two.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

double nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::wstring textOf(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

std::wstring classOf(HWND window) {
  wchar_t buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return buffer;
}

struct Search {
  DWORD pid;
  const wchar_t* title;  // nullptr: any title
  const wchar_t* cls;    // nullptr: any class
  HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  if (search->cls && classOf(window) != search->cls) return TRUE;
  if (search->title && textOf(window) != search->title) return TRUE;
  search->found = window;
  return FALSE;
}

HWND findWindow(DWORD pid, const wchar_t* title, const wchar_t* cls = nullptr) {
  Search search{pid, title, cls, nullptr};
  EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND waitForWindow(DWORD pid, const wchar_t* title, const wchar_t* cls, double timeoutMs,
                   DWORD pollMs) {
  const double end = nowMs() + timeoutMs;
  for (;;) {
    if (HWND window = findWindow(pid, title, cls)) return window;
    if (nowMs() > end) return nullptr;
    Sleep(pollMs);
  }
}

struct Started {
  PROCESS_INFORMATION process;
  HWND window;
  double startupMs;
  DWORD createdTick;  // GetTickCount just before CreateProcess: the clock of Wine's timestamps
};

bool start(const wchar_t* title, const wchar_t* commandLine, Started& started) {
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // BENCH_CHILD_WINEDEBUG: Wine's debug channels for the started program only (its trace goes
  // to the driver's standard error), so that the driver's own polling is not traced.
  wchar_t childDebug[512] = {};
  const bool traced = GetEnvironmentVariableW(L"BENCH_CHILD_WINEDEBUG", childDebug, 512) > 0;
  wchar_t ownDebug[512] = {};
  const bool hadOwn = GetEnvironmentVariableW(L"WINEDEBUG", ownDebug, 512) > 0;
  if (traced) SetEnvironmentVariableW(L"WINEDEBUG", childDebug);
  started.createdTick = GetTickCount();
  const double t0 = nowMs();
  const BOOL created = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &started.process);
  if (traced) SetEnvironmentVariableW(L"WINEDEBUG", hadOwn ? ownDebug : nullptr);
  if (!created) {
    std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
    return false;
  }
  started.window = waitForWindow(started.process.dwProcessId, title, nullptr, 60000, 1);
  started.startupMs = nowMs() - t0;
  if (!started.window) {
    std::fprintf(stderr, "no window appeared\n");
    TerminateProcess(started.process.hProcess, 1);
    return false;
  }
  return true;
}

struct ButtonSearch {
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK matchButton(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ButtonSearch*>(param);
  if (classOf(child) == L"Button" && textOf(child) == search->text) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// Presses a button by its text and answers the time just before the press.
bool pressButton(HWND window, const wchar_t* text, double& pressedAt) {
  ButtonSearch search{text, nullptr};
  EnumChildWindows(window, matchButton, reinterpret_cast<LPARAM>(&search));
  HWND button = search.found;
  if (!button) {
    std::fprintf(stderr, "no button %ls\n", text);
    return false;
  }
  DWORD_PTR result = 0;
  pressedAt = nowMs();
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &result);
  return true;
}

bool closeAndWait(HWND window, HANDLE process) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) return true;
  TerminateProcess(process, 1);
  return false;
}

int runExpiry(const wchar_t* title, long seconds, const wchar_t* commandLine) {
  Started started{};
  if (!start(title, commandLine, started)) return 2;
  Sleep(1000);  // let the start settle before the countdown begins
  double pressedAt = 0;
  if (!pressButton(started.window, L"Start", pressedAt)) return 2;
  const double expected = (seconds + 2) * 1000.0;
  // Sleep through most of the countdown so that looking for the box costs nothing meanwhile.
  const double coarse = expected - 1500.0 - (nowMs() - pressedAt);
  if (coarse > 0) Sleep(static_cast<DWORD>(coarse));
  // Start enabled again marks the end of the countdown (both programs enable it before they
  // ask); the box shows after that. The two times split the lateness into the last tick's and
  // the question's share.
  ButtonSearch search{L"Start", nullptr};
  EnumChildWindows(started.window, matchButton, reinterpret_cast<LPARAM>(&search));
  const double end = pressedAt + expected + 60000.0;
  double idleAt = -1;
  HWND box = nullptr;
  while (!box && nowMs() < end) {
    if (idleAt < 0 && search.found && IsWindowEnabled(search.found)) idleAt = nowMs();
    box = findWindow(started.process.dwProcessId, L"Best\u00e4tigen", L"#32770");
    if (!box) Sleep(2);
  }
  const double shownAt = nowMs();
  if (!box) {
    std::fprintf(stderr, "no question box\n");
    TerminateProcess(started.process.hProcess, 1);
    return 2;
  }
  if (idleAt < 0) idleAt = shownAt;
  std::printf("startup_ms=%.1f idle_ms=%.1f lateness_ms=%.1f\n", started.startupMs,
              idleAt - pressedAt - expected, shownAt - pressedAt - expected);
  std::fflush(stdout);
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  Sleep(300);
  closeAndWait(started.window, started.process.hProcess);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_driver start|expiry|press|close|box <title> ...\n");
    return 2;
  }
  const std::wstring command = argv[1];
  const wchar_t* title = argv[2];
  // The program's command line is everything after the arguments the driver reads itself.
  auto tail = [&](int first) {
    std::wstring line;
    for (int i = first; i < argc; ++i) {
      if (i > first) line += L' ';
      const bool quote = std::wcschr(argv[i], L' ') != nullptr;
      if (quote) line += L'"';
      line += argv[i];
      if (quote) line += L'"';
    }
    return line;
  };
  if (command == L"start") {
    Started started{};
    if (!start(title, tail(3).c_str(), started)) return 2;
    std::printf("startup_ms=%.1f pid=%lu created_tick=%lu\n", started.startupMs,
                static_cast<unsigned long>(started.process.dwProcessId),
                static_cast<unsigned long>(started.createdTick));
    return 0;
  }
  if (command == L"expiry" && argc >= 5)
    return runExpiry(title, std::wcstol(argv[3], nullptr, 10), tail(4).c_str());
  const DWORD pid = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  HWND window = findWindow(pid, title);
  if (!window) {
    std::fprintf(stderr, "no window\n");
    return 2;
  }
  if (command == L"press" && argc >= 5) {
    double pressedAt = 0;
    return pressButton(window, argv[4], pressedAt) ? 0 : 2;
  }
  if (command == L"box") {
    const HWND box = findWindow(pid, nullptr, L"#32770");
    if (!box) return 1;
    // The message is the box's static text; the box's title is the program's. Printed in
    // UTF-8, which the script reads.
    const HWND message = GetDlgItem(box, 0xFFFF);
    const std::wstring text = message ? textOf(message) : textOf(box);
    std::string utf8(text.size() * 3 + 1, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(length > 0 ? length : 0);
    std::printf("%s\n", utf8.c_str());
    return 0;
  }
  if (command == L"close") {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    const bool ended = process && closeAndWait(window, process);
    if (process) CloseHandle(process);
    return ended ? 0 : 1;
  }
  std::fprintf(stderr, "unknown command\n");
  return 2;
}
