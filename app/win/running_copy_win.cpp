#include "app/win/running_copy_win.h"

#include "app/win/program_watch_win.h"
#include "app/win/window_messages_win.h"
#include "common/win/wide_string_win.h"

namespace {

// Marks the data of a hand-over: the words, each ended by a null character, in UTF-16.
constexpr ULONG_PTR kHandOverTag = 0x544D5243;
constexpr DWORD kMaxHandOverBytes = 64 * 1024;
constexpr UINT kAnswerTimeoutMs = 5000;

struct Search {
  HWND found = nullptr;
};

BOOL CALLBACK findTimer(HWND window, LPARAM param) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() || lstrcmpW(className, L"TForm1") != 0) return TRUE;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(window, runningTimerQuestion(), 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                          &answer) &&
      static_cast<LRESULT>(answer) == kRunningTimerAnswer) {
    reinterpret_cast<Search*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

UINT runningTimerQuestion() {
  static const UINT message = RegisterWindowMessageW(L"Abschalt-Timer.RunningTimerQuestion");
  return message;
}

HWND findRunningTimer() {
  Search search;
  EnumWindows(findTimer, reinterpret_cast<LPARAM>(&search));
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
                             SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &accepted) &&
         accepted == TRUE;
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
  // Switches kept while the inbox was closed (a close that did not happen) are due now.
  for (std::size_t i = 0; i < waiting_.size(); ++i) PostMessageW(window_, kApplyHandedOver, 0, 0);
}

LRESULT HandOverInbox::receive(LPARAM copyData) {
  if (!open_ || !copyData) return FALSE;
  const auto words = handedOverWords(*reinterpret_cast<const COPYDATASTRUCT*>(copyData));
  if (!words) return FALSE;
  const ParsedCommandLine parsed = parseCommandLine(*words);
  if (parsed.error || !parsed.commands.any() || parsed.commands.help) return FALSE;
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
