// The command line's Windows layer against the real system: the delay until a clock time read
// from the system's clock and time zone, and the sentences that explain a faulty command line
// (from the program's string table; this file is UTF-8, as the texts are).
#include "command_line/win/command_line_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

int totalMinutes(const Delay& delay) { return delay.hours * 60 + delay.minutes; }

int minuteOfDay(const SYSTEMTIME& time) { return time.wHour * 60 + time.wMinute; }

// Minutes the local clock is ahead of UTC at an instant so many hours from now.
long offsetMinutesInHours(int hours) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart += static_cast<ULONGLONG>(hours) * 3600 * 10000000;
  const FILETIME then{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FileTimeToSystemTime(&then, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  const long difference = minuteOfDay(local) - minuteOfDay(utc);
  return (difference + 1440 + 720) % 1440 - 720;  // across midnight
}

// The waits in whole minutes, rounded up from a moment inside the current minute; the clock is
// read before and after the call, so that a minute boundary passing in between is told apart.
TEST(WinCommandLine, WaitsUntilTheLocalClockShowsTheTimeTodayOrTomorrow) {
  if (offsetMinutesInHours(0) != offsetMinutesInHours(25))
    GTEST_SKIP() << "the local clock changes within the next day; real and wall time differ";
  const struct {
    int offsetMinutes;  // the target, relative to the local time now
    int minutes;        // the delay when the call comes within the same minute
    int minutesLater;   // the delay when the minute ended just before the call
  } cases[] = {
      {2, 2, 1},           // later today
      {-1, 1439, 1438},    // a minute ago: tomorrow
      {-120, 1320, 1319},  // earlier today: tomorrow
      {0, 0, 1439},        // the current minute: at once
  };
  for (const auto& c : cases) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    const int ofDay = ((minuteOfDay(before) + c.offsetMinutes) % 1440 + 1440) % 1440;
    const Delay delay = delayUntilClockTime(ClockTime{ofDay / 60, ofDay % 60});
    SYSTEMTIME after;
    GetLocalTime(&after);
    const bool sameMinute = minuteOfDay(before) == minuteOfDay(after);
    const std::string label = std::to_string(c.offsetMinutes) + " min from now gives " +
                              std::to_string(delay.hours) + " h " + std::to_string(delay.minutes) +
                              " min" + (sameMinute ? "" : " (a minute later)");
    EXPECT_GE(delay.minutes, 0) << label;
    EXPECT_LT(delay.minutes, 60) << label;
    EXPECT_EQ(totalMinutes(delay), sameMinute ? c.minutes : c.minutesLater) << label;
  }
}

// Under Wine the time zone follows TZ, and CTest runs this program with TZ=Europe/Berlin; on
// Windows TZ does not choose the zone, and these checks need one with Berlin's rules.
bool inBerlinsZone() {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
  // UTC+1, one hour more from the last Sunday of March to the last Sunday of October.
  return zone.Bias == -60 && zone.DaylightBias == -60 && zone.DaylightDate.wMonth == 3 &&
         zone.StandardDate.wMonth == 10 && zone.DaylightDate.wDay == 5 &&
         zone.StandardDate.wDay == 5 && zone.DaylightDate.wDayOfWeek == 0 &&
         zone.StandardDate.wDayOfWeek == 0;
}

bool berlinAsked() {
  char zone[64] = {};
  const DWORD length = GetEnvironmentVariableA("TZ", zone, sizeof zone);
  return length > 0 && length < sizeof zone && std::string(zone) == "Europe/Berlin";
}

// Seconds since 1601 (the system's count) of a Unix time.
constexpr std::int64_t since1601(std::int64_t unixSeconds) { return unixSeconds + 11644473600; }

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kSpringChange = since1601(1774746000);  // 29 Mar 2026 01:00 UTC
constexpr std::int64_t kAutumnChange = since1601(1792890000);  // 25 Oct 2026 01:00 UTC

// The system's clock and zone data, without the system's idea of now: the readings around
// both changes of 2026, and "/at" across them.
TEST(WinCommandLine, ReadsTheSystemClockAcrossTheDaylightSavingChanges) {
  if (!berlinAsked() && !inBerlinsZone()) GTEST_SKIP() << "needs Berlin's time zone";
  ASSERT_TRUE(inBerlinsZone()) << "TZ=Europe/Berlin did not give Berlin's rules";
  const LocalTimeAt clock = systemLocalTimeAt();

  const struct {
    const char* label;
    std::int64_t utc;
    std::int64_t offset;
  } readings[] = {
      {"01:59:59 CET before the spring change", kSpringChange - 1, kHour},
      {"03:00:00 CEST after it", kSpringChange, 2 * kHour},
      {"02:59:59 CEST before the autumn change", kAutumnChange - 1, 2 * kHour},
      {"02:00:00 CET after it", kAutumnChange, kHour},
      {"01:00 CET at New Year", since1601(1798761600), kHour},
  };
  for (const auto& r : readings) EXPECT_EQ(clock(r.utc), r.utc + r.offset) << r.label;

  const struct {
    const char* label;
    std::int64_t now;
    ClockTime target;
    std::int64_t seconds;
  } waits[] = {
      {"01:30 CET -> 02:30, skipped: the jump", kSpringChange - 1800, {2, 30}, 1800},
      {"first pass 02:55 CEST -> 02:50, second pass", kAutumnChange - 300, {2, 50}, 3300},
      {"second pass 02:10 CET -> 02:50", kAutumnChange + 600, {2, 50}, 2400},
  };
  for (const auto& w : waits)
    EXPECT_EQ(secondsUntilClockShows(w.now, w.target, clock), w.seconds) << w.label;
}

TEST(WinCommandLine, ExplainsEachKindOfErrorInItsOwnSentence) {
  const struct {
    CommandLineError error;
    const char* sentence;
  } cases[] = {
      {{CommandLineErrorKind::UnknownSwitch, "/reboot", ""},
       "Der Schalter „/reboot“ ist unbekannt."},
      {{CommandLineErrorKind::MissingValue, "/start", ""}, "Nach „/start“ fehlt der Wert."},
      {{CommandLineErrorKind::BadValue, "24:00", "/at"},
       "„24:00“ ist kein gültiger Wert für „/at“."},
      {{CommandLineErrorKind::DelayTooLong, "596523:15", "/start"},
       "Die Wartezeit „596523:15“ ist zu lang: höchstens 596523 Stunden und 14 Minuten sind "
       "möglich."},
      {{CommandLineErrorKind::ExtraWord, "hello", ""}, "„hello“ gehört zu keinem Schalter."},
      {{CommandLineErrorKind::Repeated, "/ASK", ""},
       "Der Schalter „/ASK“ ist mehr als einmal angegeben."},
      {{CommandLineErrorKind::Conflict, "/poweroff", "/hibernate"},
       "Die Schalter „/poweroff“ und „/hibernate“ schließen einander aus."},
  };
  for (const auto& c : cases) EXPECT_EQ(commandLineErrorText(c.error), c.sentence) << c.error.word;
}

}  // namespace
