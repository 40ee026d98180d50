#include "command_line/win/command_line_win.h"

#include <shellapi.h>

#include <cstdint>
#include <memory>

#include "common/texts.h"
#include "common/win/system_library_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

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

[[noreturn]] void failLocalTime() {
  const DWORD error = GetLastError();
  throw WinError(text(IDS_AT_LOCAL_TIME_FAILED), error);
}

using SystemTimeToTzSpecificLocalTimeExFn = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*,
                                                          const SYSTEMTIME*, SYSTEMTIME*);

// What the local clock shows at a UTC instant, both in whole seconds since 1601 (FILETIME's
// count). Only this direction is asked: an instant has exactly one reading, whereas a reading
// in the repeated hour of the autumn change has two instants, and the system's conversion from
// local time takes it as daylight saving time, the earlier one, even when that has passed.
std::int64_t localSeconds(const DYNAMIC_TIME_ZONE_INFORMATION& zone, std::int64_t utcSeconds) {
  // The Ex function applies the daylight saving rules of the instant's own year. The older
  // function has one set of rules and, by its documentation, may answer wrongly where the zone's
  // offsets differ between years or the conversion crosses New Year; it stays for Vista, where
  // the 32-bit build must start and the Ex function (from Windows 7 on) is missing. Looked up in
  // kernel32 only, where Windows exports it; Wine has no such export (and only a stub elsewhere),
  // so the tests under Wine take the older path, with the active zone.
  static const auto toLocalEx =
      reinterpret_cast<SystemTimeToTzSpecificLocalTimeExFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SystemTimeToTzSpecificLocalTimeEx")));
  const FILETIME utcFileTime = fileTimeOf(static_cast<std::uint64_t>(utcSeconds) * kTicksPerSecond);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localFileTime;
  if (!FileTimeToSystemTime(&utcFileTime, &utc)) failLocalTime();
  const BOOL converted = toLocalEx ? toLocalEx(&zone, &utc, &local)
                                   : SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  if (!converted || !SystemTimeToFileTime(&local, &localFileTime)) failLocalTime();
  return static_cast<std::int64_t>(ticksOf(localFileTime) / kTicksPerSecond);
}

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
    case CommandLineErrorKind::WithoutIdle:
      return IDS_CMD_WITHOUT_IDLE;
    case CommandLineErrorKind::NoMeasure:
      return IDS_CMD_NO_MEASURE;
    case CommandLineErrorKind::WithoutPlan:
      return IDS_CMD_WITHOUT_PLAN;
    case CommandLineErrorKind::WithoutAt:
      return IDS_CMD_WITHOUT_AT;
    case CommandLineErrorKind::NotAFullPath:
      return IDS_RUN_FIRST_NOT_FULL_PATH;
    case CommandLineErrorKind::NotRunnable:
      return IDS_RUN_FIRST_NOT_RUNNABLE;
    case CommandLineErrorKind::WithoutRun:
      return IDS_CMD_WITHOUT_RUN;
    case CommandLineErrorKind::RunWithoutStart:
      return IDS_CMD_RUN_WITHOUT_START;
  }
  return IDS_CMD_UNKNOWN_SWITCH;
}

}  // namespace

std::string commandLineErrorText(const CommandLineError& error) {
  return formatText(errorTextId(error.kind), {error.word, error.other});
}

LocalTimeAt systemLocalTimeAt() {
  // The zone's rules as they stand now, for all readings of this clock.
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) failLocalTime();
  return [zone](std::int64_t utcSeconds) { return localSeconds(zone, utcSeconds); };
}

namespace {

// Whole seconds since 1 Jan 1601 (UTC), rounded down: a wait is then rounded up, never short.
std::int64_t nowInSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>(ticksOf(now) / kTicksPerSecond);
}

}  // namespace

Delay delayUntilClockTime(ClockTime target) {
  const std::int64_t seconds = secondsUntilClockShows(nowInSeconds(), target, systemLocalTimeAt());
  return delayFromMinutes(minutesRoundedUp(seconds));
}

ClockTimeStart clockTimeStartNow(ClockTime target) {
  return clockTimeStart(nowInSeconds(), target, systemLocalTimeAt());
}
