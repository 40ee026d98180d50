#include "app/win/command_line_win.h"

#include <shellapi.h>

#include <cstdint>
#include <memory>

#include "common/texts.h"
#include "common/win/system_library_win.h"
#include "common/win/wide_string_win.h"

namespace {

// The part of the command line after the program's name: the name ends at its closing quote
// when it is quoted, otherwise at the first blank.
const wchar_t* afterProgramName(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

struct LocalMemoryDeleter {
  void operator()(wchar_t** words) const { ::LocalFree(words); }
};

std::uint64_t ticksOf(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

FILETIME fileTimeOf(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

constexpr std::uint64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

}  // namespace

std::vector<std::string> processCommandLineWords() {
  const wchar_t* line = GetCommandLineW();
  // Without words the shell's library is not needed; it stays unloaded, as at every plain start.
  if (!*afterProgramName(line)) return {};
  using CommandLineToArgvFn = LPWSTR*(WINAPI*)(LPCWSTR, int*);
  const HMODULE shell = loadSystemLibrary(L"shell32.dll");  // stays loaded: the process is short
  const auto split = shell ? reinterpret_cast<CommandLineToArgvFn>(reinterpret_cast<void*>(
                                 GetProcAddress(shell, "CommandLineToArgvW")))
                           : nullptr;
  int count = 0;
  std::unique_ptr<LPWSTR, LocalMemoryDeleter> words(split ? split(line, &count) : nullptr);
  std::vector<std::string> result;
  for (int i = 1; words && i < count; ++i) result.push_back(narrow(words.get()[i]));
  return result;
}

namespace {

// The sentence for each kind; each fills in the words it names (%1 the word, %2 the other).
int errorTextId(CommandLineErrorKind kind) {
  switch (kind) {
    case CommandLineErrorKind::UnknownSwitch:
      return IDS_CMD_UNKNOWN_SWITCH;
    case CommandLineErrorKind::MissingValue:
      return IDS_CMD_MISSING_VALUE;
    case CommandLineErrorKind::BadValue:
      return IDS_CMD_BAD_VALUE;
    case CommandLineErrorKind::DelayTooLong:
      return IDS_CMD_DELAY_TOO_LONG;
    case CommandLineErrorKind::ExtraWord:
      return IDS_CMD_EXTRA_WORD;
    case CommandLineErrorKind::Repeated:
      return IDS_CMD_REPEATED;
    case CommandLineErrorKind::Conflict:
      return IDS_CMD_CONFLICT;
  }
  return IDS_CMD_UNKNOWN_SWITCH;
}

}  // namespace

std::string commandLineErrorText(const CommandLineError& error) {
  return formatText(errorTextId(error.kind), {error.word, error.other});
}

Delay delayUntilClockTime(ClockTime target) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME nowUtc;
  GetSystemTimeAsFileTime(&nowUtc);
  const std::int64_t wallSeconds =
      wallSecondsUntil(ClockTime{local.wHour, local.wMinute, local.wSecond}, target);
  if (wallSeconds <= 0) return Delay{0, 0};  // that minute has come

  // The target as a local date and time: today, or tomorrow when it is earlier than now.
  SYSTEMTIME targetLocal = local;
  targetLocal.wHour = static_cast<WORD>(target.hour);
  targetLocal.wMinute = static_cast<WORD>(target.minute);
  targetLocal.wSecond = 0;
  targetLocal.wMilliseconds = 0;
  FILETIME asFileTime;
  SystemTimeToFileTime(&targetLocal, &asFileTime);
  const std::uint64_t nowSecondOfDay = local.wHour * 3600u + local.wMinute * 60u + local.wSecond;
  const std::uint64_t targetSecondOfDay = target.hour * 3600u + target.minute * 60u;
  if (targetSecondOfDay < nowSecondOfDay)
    asFileTime = fileTimeOf(ticksOf(asFileTime) + 24 * 3600 * kTicksPerSecond);
  FileTimeToSystemTime(&asFileTime, &targetLocal);

  // That local time in real time (UTC), with the daylight saving rule of its own date.
  SYSTEMTIME targetUtc;
  FILETIME targetUtcFileTime;
  std::int64_t seconds = wallSeconds;
  if (TzSpecificLocalTimeToSystemTime(nullptr, &targetLocal, &targetUtc) &&
      SystemTimeToFileTime(&targetUtc, &targetUtcFileTime)) {
    const std::int64_t difference =
        static_cast<std::int64_t>(ticksOf(targetUtcFileTime) - ticksOf(nowUtc));
    // Whole seconds, rounded up: never early.
    seconds = difference / static_cast<std::int64_t>(kTicksPerSecond) +
              (difference % static_cast<std::int64_t>(kTicksPerSecond) > 0 ? 1 : 0);
  }
  return delayFromMinutes(minutesRoundedUp(seconds));
}
