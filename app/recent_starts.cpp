#include "app/recent_starts.h"

#include <algorithm>

#include "common/digits.h"
#include "common/texts.h"
#include "countdown/countdown.h"

namespace {

std::int64_t totalMinutes(Delay delay) { return std::int64_t{delay.hours} * 60 + delay.minutes; }

// The same minute of the day.
bool sameTime(ClockTime a, ClockTime b) { return a.hour == b.hour && a.minute == b.minute; }

template <typename Value, typename Same>
void putFirst(std::vector<Value>& list, Value value, std::size_t limit, Same same) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Value& other) { return same(value, other); }),
             list.end());
  list.insert(list.begin(), value);
  if (list.size() > limit) list.resize(limit);
}

}  // namespace

void RecentStarts::addDelay(Delay delay) {
  const std::int64_t minutes = totalMinutes(delay);
  if (delay.hours < 0 || delay.minutes < 0 || minutes <= 0 || minutes * 60 > Countdown::kMaxSeconds)
    return;
  const Delay plain{static_cast<std::int32_t>(minutes / 60),
                    static_cast<std::int32_t>(minutes % 60)};
  putFirst(delays_, plain, kRecentDelayCount,
           [](Delay a, Delay b) { return totalMinutes(a) == totalMinutes(b); });
}

void RecentStarts::addClockTime(ClockTime time) {
  if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59) return;
  putFirst(clockTimes_, ClockTime{time.hour, time.minute}, kRecentClockTimeCount, sameTime);
}

bool RecentStarts::operator==(const RecentStarts& other) const {
  return std::equal(delays_.begin(), delays_.end(), other.delays_.begin(), other.delays_.end(),
                    [](Delay a, Delay b) { return totalMinutes(a) == totalMinutes(b); }) &&
         std::equal(clockTimes_.begin(), clockTimes_.end(), other.clockTimes_.begin(),
                    other.clockTimes_.end(), sameTime);
}

std::string recentDelayText(Delay delay) {
  return std::to_string(delay.hours) + ":" + zeroPadded(delay.minutes, 2);
}

std::string recentClockTimeText(ClockTime time) {
  return formatText(IDS_MENU_RECENT_AT,
                    {zeroPadded(time.hour, 2) + ":" + zeroPadded(time.minute, 2)});
}

std::optional<Delay> parseRecentDelay(const std::string& text) {
  // The command line's own reading of "/start", whose range is a countdown's.
  const ParsedCommandLine parsed = parseCommandLine({"/start", text});
  if (parsed.error || !parsed.commands.start) return std::nullopt;
  const Delay delay = *parsed.commands.start;
  if (delay.hours == 0 && delay.minutes == 0) return std::nullopt;
  return delay;
}

RecentStart recentStartOf(const Commands& commands) {
  RecentStart start;
  if (commands.after || commands.idleMinutes) return start;
  if (commands.at) {
    if (!commands.lateMinutes) start.clockTime = *commands.at;
  } else if (commands.start) {
    start.delay = *commands.start;
  }
  return start;
}
