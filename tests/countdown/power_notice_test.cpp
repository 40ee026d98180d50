// The notice before an unasked power action, as the countdown core decides it: which
// countdowns get it, when it begins, what it counts, and what "+10 Min" does to the count.
#include <gtest/gtest.h>

#include <vector>

#include "countdown/countdown.h"
#include "countdown/power_notice.h"

namespace {

TEST(PowerNotice, OnlyCountdownsOfFiveMinutesOrUnattendedOnesThatActWithoutAQuestion) {
  const struct {
    const char* name;
    std::int32_t delaySeconds;
    bool unattended, mitAbfrage, actionChosen;
    bool wanted;
  } cases[] = {
      {"4:59 with an action", 4 * 60 + 59, false, false, true, false},
      {"5:00 with an action", 5 * 60, false, false, true, true},
      {"1 h with an action", 3600, false, false, true, true},
      {"1 h with the question", 3600, false, true, true, false},
      {"1 h with neither option", 3600, false, false, false, false},
      {"0 with an action", 0, false, false, true, false},
      // Nobody started it by hand (a plan that came late): no minimum.
      {"unattended, 1:00 with an action", 60, true, false, true, true},
      {"unattended, 1:00 with the question", 60, true, true, true, false},
      {"unattended, 1:00 with neither option", 60, true, false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(noticeWanted(c.delaySeconds, c.unattended, c.mitAbfrage, c.actionChosen), c.wanted)
        << c.name;
}

// With a lead time, the shortest countdown started by hand that gets the notice is four minutes
// longer than the lead; one nobody started by hand gets it at any length.
TEST(PowerNotice, TheShortestCountdownWithANoticeIsTheLeadTimePlusFourMinutes) {
  const struct {
    std::int32_t leadMinutes;
    std::int32_t delayMinutes;
    bool unattended;
    bool wanted;
  } cases[] = {
      {1, 4, false, false},   {1, 5, false, true},    {5, 8, false, false},
      {5, 9, false, true},    {30, 33, false, false}, {30, 34, false, true},
      {30, 600, false, true}, {30, 1, true, true},    {5, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.leadMinutes) + " min before, " + std::to_string(c.delayMinutes) +
                 " min" + (c.unattended ? ", unattended" : ""));
    EXPECT_EQ(noticeWanted(c.delayMinutes * 60, c.unattended, false, true, c.leadMinutes),
              c.wanted);
    EXPECT_EQ(noticeMinimumDelaySeconds(c.leadMinutes), (c.leadMinutes + 4) * 60);
  }
}

// The notice opens at the tick that shows the lead time, or at the first tick of a countdown
// that begins inside it (a plan's late start of one minute); never at 0:00, nor after the lead
// time has passed.
TEST(PowerNotice, TheNoticeOpensWhenTheLeadTimeIsShown) {
  const struct {
    std::int64_t secondsShown;
    std::int32_t leadMinutes;
    bool firstTick;
    bool opens;
  } cases[] = {
      {60, 1, false, true},    {61, 1, false, false},  {59, 1, false, false},
      {300, 5, false, true},   {301, 5, false, false}, {299, 5, false, false},
      {1800, 30, false, true}, {60, 5, true, true},    {299, 5, true, true},
      {300, 5, true, true},    {301, 5, true, false},  {0, 5, true, false},
      {60, 1, true, true},     {0, 1, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(noticeOpensAt(c.secondsShown, c.leadMinutes, c.firstTick), c.opens)
        << c.secondsShown << " s shown, " << c.leadMinutes << " min before"
        << (c.firstTick ? ", first tick" : "");
}

// Above a minute the notice counts in minutes and seconds; its sentences for a minute and less
// are those of the last minute.
TEST(PowerNotice, AboveAMinuteTheNoticeCountsInMinutesAndSeconds) {
  const struct {
    PowerActionId action;
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {PowerActionId::PowerOff, 1800, "Der PC wird in 30:00 ausgeschaltet."},
      {PowerActionId::PowerOff, 299, "Der PC wird in 4:59 ausgeschaltet."},
      {PowerActionId::PowerOff, 61, "Der PC wird in 1:01 ausgeschaltet."},
      {PowerActionId::PowerOff, 60, "Der PC wird in 60 Sekunden ausgeschaltet."},
      {PowerActionId::PowerOff, 2, "Der PC wird in 2 Sekunden ausgeschaltet."},
      {PowerActionId::PowerOff, 1, "Der PC wird in 1 Sekunde ausgeschaltet."},
      {PowerActionId::Hibernate, 600, "Der PC wird in 10:00 in den Ruhezustand versetzt."},
      {PowerActionId::Sleep, 125, "Der PC wird in 2:05 in den Energiesparmodus versetzt."},
      {PowerActionId::Restart, 300, "Der PC wird in 5:00 neu gestartet."},
      {PowerActionId::LogOff, 300, "Sie werden in 5:00 abgemeldet."},
      {PowerActionId::LogOff, 60, "Sie werden in 60 Sekunden abgemeldet."},
      {PowerActionId::Lock, 300, "Der PC wird in 5:00 gesperrt."},
  };
  for (const auto& c : cases) EXPECT_EQ(noticeText(c.action, c.seconds), c.text);
  for (const PowerActionEntry& entry : powerActions()) {
    SCOPED_TRACE(std::string(entry.switchName));
    EXPECT_NE(noticeText(entry.id, 90).find(" 1:30 "), std::string::npos);
  }
}

// The seconds the last minute counts, tick by tick, from a start of 5 minutes: the notice
// appears with 60 at the tick that shows "01:00 " and counts down with the status line.
TEST(PowerNotice, TheLastMinuteBeginsAtTheTickThatShowsOneMinute) {
  Countdown countdown;
  const std::int32_t delay = countdown.start(0, 5);
  std::vector<std::int32_t> seconds;  // per tick, from the first that shows "01:00 "
  int firstTick = 0;
  int expiryTick = 0;
  for (int tick = 1; tick <= delay + 10 && !expiryTick; ++tick) {
    const TickResult result = countdown.tick();
    if (result.expired) {
      expiryTick = tick;
    } else if (result.lastMinuteSeconds >= 0) {
      if (seconds.empty()) {
        firstTick = tick;
        EXPECT_EQ(result.statusText, "01:00 ");
      }
      seconds.push_back(result.lastMinuteSeconds);
    }
  }
  EXPECT_EQ(expiryTick, delay + 2);
  EXPECT_EQ(firstTick, 4 * 60 + 1);
  ASSERT_EQ(seconds.size(), 61u);  // 60 down to 0, the tick with the empty status last
  for (std::size_t i = 0; i < seconds.size(); ++i) EXPECT_EQ(seconds[i], 60 - static_cast<int>(i));
}

// The first tick shows the delay as Start set it; only a delay of exactly one minute begins in
// its last minute. A day or an hour more is not the last minute.
TEST(PowerNotice, TheFirstTickIsInTheLastMinuteOnlyForOneMinute) {
  const struct {
    std::int32_t hours, minutes;
    std::int32_t lastMinuteSeconds;
  } cases[] = {{0, 1, 60}, {1, 0, -1}, {1, 1, -1}, {24, 0, -1}, {24, 1, -1}, {0, 2, -1}};
  for (const auto& c : cases) {
    Countdown countdown;
    countdown.start(c.hours, c.minutes);
    EXPECT_EQ(countdown.tick().lastMinuteSeconds, c.lastMinuteSeconds)
        << c.hours << " h " << c.minutes << " min";
  }
}

// "+10 Min" at some tick of a running countdown: the counters carry as the countdown carries
// them, and the countdown expires exactly 600 ticks later than it would have.
TEST(PowerNotice, TenMoreMinutesMoveTheExpiryByExactly600Ticks) {
  const struct {
    const char* name;
    std::int32_t hours, minutes;
    int extendAfterTick;
    std::int32_t tage, stunden, minuten;  // counters right after "+10 Min"
  } cases[] = {
      {"at 01:00 of 5 min", 0, 5, 241, 0, 0, 11},
      {"half way through the last minute", 0, 5, 271, 0, 0, 10},
      {"at the last shown second", 0, 5, 300, 0, 0, 10},
      {"at the empty status", 0, 5, 301, 0, 0, 10},
      {"carrying into the hours", 0, 59, 1, 0, 1, 9},
      {"carrying into the days", 23, 55, 1, 1, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Countdown plain, extended;
    const std::int32_t delay = plain.start(c.hours, c.minutes);
    extended.start(c.hours, c.minutes);
    for (int tick = 1; tick <= c.extendAfterTick; ++tick) {
      plain.tick();
      extended.tick();
    }
    const std::int32_t sekunden = extended.RestSekunden;
    extended.extendByMinutes(kNoticeExtensionMinutes);
    EXPECT_EQ(extended.RestTage, c.tage);
    EXPECT_EQ(extended.RestStunden, c.stunden);
    EXPECT_EQ(extended.RestMinuten, c.minuten);
    EXPECT_EQ(extended.RestSekunden, sekunden);
    int plainExpiry = 0, extendedExpiry = 0;
    for (int tick = c.extendAfterTick + 1; !plainExpiry || !extendedExpiry; ++tick) {
      if (!plainExpiry && plain.tick().expired) plainExpiry = tick;
      if (!extendedExpiry && extended.tick().expired) extendedExpiry = tick;
      ASSERT_LT(tick, delay + 2 + 700) << "no expiry";
    }
    EXPECT_EQ(plainExpiry, delay + 2);
    EXPECT_EQ(extendedExpiry, plainExpiry + 600);
  }
}

TEST(PowerNotice, TheProgressBarGrowsByAsMuchAndStaysInRange) {
  const struct {
    Progress before;
    Progress after;
  } cases[] = {
      {{300, 60}, {900, 660}},
      {{300, 0}, {900, 600}},
      {{Countdown::kMaxSeconds - 100, 59}, {Countdown::kMaxSeconds, 659}},
  };
  for (const auto& c : cases) {
    const Progress after = extendedProgress(c.before, kNoticeExtensionMinutes * 60);
    EXPECT_EQ(after.maximum, c.after.maximum);
    EXPECT_EQ(after.position, c.after.position);
  }
}

// The notice sits at the bottom right of the work area, wherever the task bar is and whichever
// monitor it is on: never under a task bar, never on the edge of the monitor itself.
TEST(PowerNotice, StandsAtTheBottomRightOfTheWorkArea) {
  const Size size{354, 126};
  const struct {
    const char* taskbar;
    Rect workArea;  // of a 1920 x 1080 monitor
    Rect expected;
  } cases[] = {
      {"bottom", {0, 0, 1920, 1040}, {1554, 902, 1908, 1028}},
      {"top", {0, 40, 1920, 1080}, {1554, 942, 1908, 1068}},
      {"left", {62, 0, 1920, 1080}, {1554, 942, 1908, 1068}},
      {"right", {0, 0, 1858, 1080}, {1492, 942, 1846, 1068}},
      {"bottom, monitor left of the primary", {-1920, 0, 0, 1040}, {-366, 902, -12, 1028}},
      {"bottom, monitor above the primary", {0, -1080, 1920, -40}, {1554, -178, 1908, -52}},
  };
  for (const auto& c : cases) EXPECT_EQ(noticePlace(c.workArea, size, 12), c.expected) << c.taskbar;
}

}  // namespace
