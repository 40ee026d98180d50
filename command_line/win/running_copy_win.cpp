#include "command_line/win/running_copy_win.h"

#include "program_wait/win/program_watch_win.h"
#include "common/win/wide_string_win.h"

namespace {

// Marks the data of a hand-over: the words, each ended by a null character, in UTF-16.
constexpr ULONG_PTR kHandOverTag = 0x544D5243;
constexpr DWORD kMaxHandOverBytes = 64 * 1024;
constexpr UINT kHandOverTimeoutMs = 5000;
// All questions of one search together; only marked windows are asked, so normally one.
constexpr ULONGLONG kQuestionsTimeoutMs = 1000;

// The window property that marks the timer's main window while it takes hand-overs. Other
// programs' windows may carry the class name TForm1 too; none carries this name, so none of
// them is ever sent the question, and a busy one holds nothing up. Reading a property sends no
// message.
constexpr wchar_t kMainWindowMark[] =
    L"Abschalt-Timer.MainWindow.6E0B5D2A-94C1-4F77-B3A8-1D2C5E9F0A64";

struct Search {
  DWORD skippedProcess = 0;
  DWORD session = 0;
  ULONGLONG deadline = 0;
  AskWindow ask = nullptr;
  MillisecondClock clock = nullptr;
  RunningCopy found;
};

// EnumWindows lists the windows of this desktop only, and a desktop belongs to one session; the
// session is checked as well, so that switches never go to a copy that another signed-in user
// runs. A process that does not tell its session (ProcessIdToSessionId needs
// PROCESS_QUERY_INFORMATION, which a copy run as administrator refuses to a program of lower
// rights) is taken as one of this session, since its window is on this desktop.
bool inSession(DWORD process, DWORD session) {
  DWORD processSession = 0;
  return !ProcessIdToSessionId(process, &processSession) || processSession == session;
}

BOOL CALLBACK findTimer(HWND window, LPARAM param) {
  Search& search = *reinterpret_cast<Search*>(param);
  if (!GetPropW(window, kMainWindowMark)) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search.skippedProcess || lstrcmpW(className, L"TForm1") != 0 ||
      !inSession(process, search.session))
    return TRUE;
  const ULONGLONG now = search.clock();
  if (now >= search.deadline) return FALSE;
  LRESULT answer = 0;
  DWORD error = 0;
  if (search.ask(window, static_cast<UINT>(search.deadline - now), answer, error)) {
    if (answer == kRunningTimerAnswer) {
      search.found.window = window;
      return FALSE;
    }
  } else if (error == ERROR_ACCESS_DENIED) {
    // User Interface Privilege Isolation: "The thread of a process can send messages only to
    // message queues of threads in processes of lesser or equal integrity level", and a blocked
    // message leaves ERROR_ACCESS_DENIED (Microsoft's documentation of SendMessage). The mark
    // says that it is the timer; the window's filter is left as it is, so that no program of
    // lower rights can steer a copy run as administrator.
    search.found.unreachable = true;
  }
  return TRUE;
}

}  // namespace

UINT runningTimerQuestion() {
  static const UINT message = RegisterWindowMessageW(L"Abschalt-Timer.RunningTimerQuestion");
  return message;
}

bool askWindow(HWND window, UINT timeoutMs, LRESULT& answer, DWORD& error) {
  DWORD_PTR result = 0;
  SetLastError(ERROR_SUCCESS);
  if (!SendMessageTimeoutW(window, runningTimerQuestion(), 0, 0, SMTO_ABORTIFHUNG, timeoutMs,
                           &result)) {
    error = GetLastError();
    return false;
  }
  answer = static_cast<LRESULT>(result);
  return true;
}

RunningCopy findRunningCopy(DWORD skippedProcess, AskWindow ask, MillisecondClock clock) {
  Search search;
  search.skippedProcess = skippedProcess;
  search.ask = ask;
  search.clock = clock;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &search.session)) return {};
  search.deadline = clock() + kQuestionsTimeoutMs;
  EnumWindows(findTimer, reinterpret_cast<LPARAM>(&search));
  // A copy that answered is the one; one that could not be asked counts only without it.
  if (search.found.window) search.found.unreachable = false;
  return search.found;
}

bool handOverCommandLine(HWND running, const std::vector<std::string>& words) {
  std::wstring data;
  for (const std::string& word : words) {
    data += widen(word);
    data += L'\0';
  }
  COPYDATASTRUCT copy{kHandOverTag, static_cast<DWORD>(data.size() * sizeof(wchar_t)), data.data()};
  DWORD_PTR accepted = FALSE;
  return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                             SMTO_ABORTIFHUNG, kHandOverTimeoutMs, &accepted) &&
         accepted == TRUE;
}

UINT bringToFrontRequest() {
  static const UINT message = RegisterWindowMessageW(L"Abschalt-Timer.BringToFront");
  return message;
}

bool bringToFront(HWND running) {
  // Windows lets only some processes set the foreground window; a copy that the user has just
  // started (from Explorer, the Start menu, a shortcut) is one of them, since the foreground
  // process started it or it received the last input, and the running copy, busy in the
  // background, is not. "A process that can set the foreground window can enable another
  // process to set the foreground window by calling AllowSetForegroundWindow" (Microsoft's
  // documentation of AllowSetForegroundWindow): the right goes to the running copy before it is
  // asked. Without it Windows would only flash the copy's task bar button.
  DWORD process = 0;
  if (GetWindowThreadProcessId(running, &process)) AllowSetForegroundWindow(process);
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(running, bringToFrontRequest(), 0, 0, SMTO_ABORTIFHUNG,
                             kHandOverTimeoutMs, &answer) &&
         static_cast<LRESULT>(answer) == kBroughtToFront;
}

std::optional<std::vector<std::string>> handedOverWords(const COPYDATASTRUCT& data) {
  // Anything else that reaches the window this way is not ours to act on.
  if (data.dwData != kHandOverTag || !data.lpData || data.cbData == 0 ||
      data.cbData > kMaxHandOverBytes || data.cbData % sizeof(wchar_t) != 0)
    return std::nullopt;
  const std::wstring_view text(static_cast<const wchar_t*>(data.lpData),
                               data.cbData / sizeof(wchar_t));
  std::vector<std::string> words;
  try {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find(L'\0', start);
      if (end == std::wstring_view::npos) return std::nullopt;  // a word without its end
      words.push_back(narrow(text.substr(start, end - start)));
      start = end + 1;
    }
  } catch (const TextConversionError&) {
    return std::nullopt;
  }
  return words;
}

void HandOverInbox::open(HWND window) {
  window_ = window;
  open_ = true;
  // Without its mark the window is not found, and the copy opens a window of its own.
  SetPropW(window_, kMainWindowMark, window_);
  // Switches kept while the inbox was closed (a close that did not happen) are due now.
  for (std::size_t i = 0; i < waiting_.size(); ++i) PostMessageW(window_, kApplyHandedOver, 0, 0);
}

void HandOverInbox::close() {
  open_ = false;
  // A window must remove its properties before it is destroyed; closing comes first.
  if (window_) RemovePropW(window_, kMainWindowMark);
  window_ = nullptr;
}

LRESULT HandOverInbox::receive(LPARAM copyData) {
  if (!open_ || !copyData) return FALSE;
  const auto words = handedOverWords(*reinterpret_cast<const COPYDATASTRUCT*>(copyData));
  if (!words) return FALSE;
  const ParsedCommandLine parsed = parseCommandLine(*words);
  // A plan is the Task Scheduler's business, set up by the copy that was given it.
  if (parsed.error || !parsed.commands.any() || parsed.commands.help || parsed.commands.plan)
    return FALSE;
  Commands commands = parsed.commands;
  // The sender holds the process of "/after PID" open while it waits for this answer: what the
  // process is now is what the sender checked, and the open when the switches are applied
  // compares with it.
  if (commands.after && commands.after->imageName.empty() && !commands.after->listed)
    commands.after->listed = listedIdentity(commands.after->processId);
  // Applied after the sender got its answer, so that no message box of this copy keeps it
  // waiting.
  waiting_.push_back(commands);
  PostMessageW(window_, kApplyHandedOver, 0, 0);
  return TRUE;
}

std::optional<Commands> HandOverInbox::next() {
  // A window that is closing acts on nothing more.
  if (!open_ || waiting_.empty()) return std::nullopt;
  Commands commands = waiting_.front();
  waiting_.pop_front();
  return commands;
}
