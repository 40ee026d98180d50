#include "command_line/command_line.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "countdown/countdown.h"
#include "quiet_wait/quiet_wait.h"

bool Commands::any() const {
  return help || stop || start || at || lateMinutes || after || action ||
         ask != AskBeforeActing::Unchanged || idleMinutes || net || cpu || input || sound || disk ||
         plan || days || wake || runProgram || runArguments || runWaitMinutes;
}

std::optional<RunFirst> Commands::runFirst() const {
  if (!runProgram) return std::nullopt;
  return RunFirst{*runProgram, runArguments.value_or(""),
                  runWaitMinutes.value_or(kDefaultRunFirstMinutes)};
}

namespace {

// Every power action of the actions' table is one switch of the kind Action.
enum class Switch {
  Help,
  Start,
  At,
  After,
  Action,
  Ask,
  NoAsk,
  Stop,
  Idle,
  Net,
  Cpu,
  Input,
  Sound,
  Disk,
  Plan,
  Days,
  Wake,
  Late,
  Run,
  RunArgs,
  RunWait
};

struct SwitchName {
  std::string_view name;
  Switch id;
};

constexpr SwitchName kSwitches[] = {
    {"?", Switch::Help},      {"start", Switch::Start}, {"at", Switch::At},
    {"after", Switch::After}, {"ask", Switch::Ask},     {"noask", Switch::NoAsk},
    {"stop", Switch::Stop},   {"idle", Switch::Idle},   {"net", Switch::Net},
    {"cpu", Switch::Cpu},     {"input", Switch::Input}, {"plan", Switch::Plan},
    {"days", Switch::Days},   {"wake", Switch::Wake},   {"sound", Switch::Sound},
    {"disk", Switch::Disk},   {"late", Switch::Late},   {"run", Switch::Run},
    {"runargs", Switch::RunArgs}, {"runwait", Switch::RunWait},
};

// Pairs that cannot both be meant; besides these, any two different power actions.
constexpr std::pair<Switch, Switch> kConflicts[] = {
    {Switch::Start, Switch::At}, {Switch::Ask, Switch::NoAsk}, {Switch::Stop, Switch::Start},
    {Switch::Stop, Switch::At},  {Switch::After, Switch::At},  {Switch::Stop, Switch::After},
    {Switch::Idle, Switch::At},  {Switch::Idle, Switch::After}, {Switch::Idle, Switch::Stop},
    // A plan is set up for later; it starts nothing now.
    {Switch::Plan, Switch::Start}, {Switch::Plan, Switch::At},   {Switch::Plan, Switch::After},
    {Switch::Plan, Switch::Idle},  {Switch::Plan, Switch::Stop},
};

bool isSwitchWord(std::string_view word) {
  return !word.empty() && (word.front() == '/' || word.front() == '-');
}

// ASCII only: the words are UTF-8, and no switch name has letters beyond ASCII.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

struct KnownSwitch {
  Switch id;
  std::optional<PowerActionId> action;  // for Switch::Action
  bool operator==(const KnownSwitch& other) const {
    return id == other.id && action == other.action;
  }
};

// The switch a word names, if it is one of ours.
std::optional<KnownSwitch> knownSwitch(std::string_view word) {
  if (!isSwitchWord(word)) return std::nullopt;
  word.remove_prefix(1);
  for (const SwitchName& s : kSwitches)
    if (equalsIgnoringCase(word, s.name)) return KnownSwitch{s.id, std::nullopt};
  for (const PowerActionEntry& action : powerActions())
    if (equalsIgnoringCase(word, action.switchName)) return KnownSwitch{Switch::Action, action.id};
  return std::nullopt;
}

bool conflicting(const KnownSwitch& a, const KnownSwitch& b) {
  if (a.id == Switch::Action && b.id == Switch::Action) return a.action != b.action;
  return std::any_of(std::begin(kConflicts), std::end(kConflicts), [&](const auto& pair) {
    return (pair.first == a.id && pair.second == b.id) ||
           (pair.first == b.id && pair.second == a.id);
  });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal digits, no sign, no blanks, within 32 bits.
std::optional<std::int32_t> decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// The total minutes of "H:MM" or "M"; any number of digits on either side, as "0:75" is
// as legitimate as "1:15".
std::optional<std::int64_t> delayMinutes(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return decimal(text);
  const std::optional<std::int32_t> hours = decimal(text.substr(0, colon));
  const std::optional<std::int32_t> minutes = decimal(text.substr(colon + 1));
  if (!hours || !minutes) return std::nullopt;
  return std::int64_t{*hours} * 60 + *minutes;
}

// "H:MM" or "HH:MM" within a day.
std::optional<ClockTime> clockTime(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon != 1 && colon != 2) return std::nullopt;
  const std::string_view hourText = text.substr(0, colon);
  const std::string_view minuteText = text.substr(colon + 1);
  if (minuteText.size() != 2) return std::nullopt;
  const std::optional<std::int32_t> hour = decimal(hourText);
  const std::optional<std::int32_t> minute = decimal(minuteText);
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return ClockTime{*hour, *minute};
}

// A whole number from 1 to maximum.
std::optional<std::int32_t> limitValue(std::string_view text, std::int32_t maximum) {
  const std::optional<std::int32_t> value = decimal(text);
  if (!value || *value < kMinQuietLimit || *value > maximum) return std::nullopt;
  return value;
}

// A threshold, or "off" in any case.
std::optional<QuietLimit> quietLimit(std::string_view text, std::int32_t maximum) {
  if (equalsIgnoringCase(text, "off")) return QuietLimit{false, 0};
  const std::optional<std::int32_t> value = limitValue(text, maximum);
  if (!value) return std::nullopt;
  return QuietLimit{true, *value};
}

struct SeenSwitch {
  KnownSwitch which;
  std::string word;
};

ParsedCommandLine failure(CommandLineErrorKind kind, std::string word, std::string other = {}) {
  return ParsedCommandLine{{}, CommandLineError{kind, std::move(word), std::move(other)}};
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& words) {
  ParsedCommandLine result;
  Commands& commands = result.commands;
  // Help is looked for first so that it wins over whatever else is wrong.
  for (const std::string& word : words) {
    const std::optional<KnownSwitch> which = knownSwitch(word);
    if (which && which->id == Switch::Help) {
      commands.help = true;
      return result;
    }
  }

  std::vector<SeenSwitch> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!isSwitchWord(word)) return failure(CommandLineErrorKind::ExtraWord, word);
    const std::optional<KnownSwitch> which = knownSwitch(word);
    if (!which) return failure(CommandLineErrorKind::UnknownSwitch, word);
    const bool repeated = std::any_of(seen.begin(), seen.end(),
                                      [&](const SeenSwitch& s) { return s.which == *which; });
    if (repeated) return failure(CommandLineErrorKind::Repeated, word);
    seen.push_back({*which, word});
    const Switch id = which->id;

    if (id == Switch::Idle || id == Switch::Net || id == Switch::Cpu || id == Switch::Disk) {
      if (i + 1 == words.size() || knownSwitch(words[i + 1]))
        return failure(CommandLineErrorKind::MissingValue, word);
      const std::string& value = words[++i];
      if (id == Switch::Idle) {
        commands.idleMinutes = limitValue(value, kMaxQuietMinutes);
        if (!commands.idleMinutes) return failure(CommandLineErrorKind::BadValue, value, word);
      } else {
        std::optional<QuietLimit>& limit = id == Switch::Net   ? commands.net
                                           : id == Switch::Cpu ? commands.cpu
                                                               : commands.disk;
        limit = quietLimit(value, id == Switch::Net   ? kMaxNetworkKBps
                                  : id == Switch::Cpu ? kMaxCpuPercent
                                                      : kMaxDiskMBps);
        if (!limit) return failure(CommandLineErrorKind::BadValue, value, word);
      }
      continue;
    }
    if (id == Switch::Run || id == Switch::RunArgs || id == Switch::RunWait) {
      if (i + 1 == words.size() || knownSwitch(words[i + 1]))
        return failure(CommandLineErrorKind::MissingValue, word);
      const std::string& value = words[++i];
      if (id == Switch::Run) {
        if (!isFullPath(value)) return failure(CommandLineErrorKind::NotAFullPath, value, word);
        if (!runFirstKind(value)) return failure(CommandLineErrorKind::NotRunnable, value, word);
        commands.runProgram = value;
      } else if (id == Switch::RunArgs) {
        // A line break would end the line that starts a script.
        if (value.find_first_of("\r\n") != std::string::npos)
          return failure(CommandLineErrorKind::BadValue, value, word);
        commands.runArguments = value;
      } else {
        const std::optional<std::int32_t> minutes = decimal(value);
        if (!minutes || *minutes < kMinRunFirstMinutes || *minutes > kMaxRunFirstMinutes)
          return failure(CommandLineErrorKind::BadValue, value, word);
        commands.runWaitMinutes = minutes;
      }
      continue;
    }
    if (id == Switch::Late) {
      if (i + 1 == words.size() || knownSwitch(words[i + 1]))
        return failure(CommandLineErrorKind::MissingValue, word);
      const std::string& value = words[++i];
      commands.lateMinutes = decimal(value);
      if (!commands.lateMinutes || *commands.lateMinutes > kMaxLateMinutes)
        return failure(CommandLineErrorKind::BadValue, value, word);
      continue;
    }
    if (id == Switch::Plan || id == Switch::Days) {
      if (i + 1 == words.size() || knownSwitch(words[i + 1]))
        return failure(CommandLineErrorKind::MissingValue, word);
      const std::string& value = words[++i];
      if (id == Switch::Days) {
        commands.days = parseWeekDays(value);
        if (!commands.days) return failure(CommandLineErrorKind::BadValue, value, word);
      } else if (equalsIgnoringCase(value, "off")) {
        commands.plan = PlanSwitch{true, ClockTime{0, 0}};
      } else {
        const std::optional<ClockTime> time = clockTime(value);
        if (!time) return failure(CommandLineErrorKind::BadValue, value, word);
        commands.plan = PlanSwitch{false, *time};
      }
      continue;
    }
    if (id == Switch::Start || id == Switch::At || id == Switch::After) {
      // A switch in place of the value means the value was forgotten, not that the switch is
      // a strange value.
      if (i + 1 == words.size() || knownSwitch(words[i + 1]))
        return failure(CommandLineErrorKind::MissingValue, word);
      const std::string& value = words[++i];
      if (id == Switch::At) {
        commands.at = clockTime(value);
        if (!commands.at) return failure(CommandLineErrorKind::BadValue, value, word);
      } else if (id == Switch::After) {
        commands.after = programTarget(value);
        if (!commands.after) return failure(CommandLineErrorKind::BadValue, value, word);
      } else {
        const std::optional<std::int64_t> minutes = delayMinutes(value);
        if (!minutes) return failure(CommandLineErrorKind::BadValue, value, word);
        if (*minutes * 60 > Countdown::kMaxSeconds)
          return failure(CommandLineErrorKind::DelayTooLong, value, word);
        commands.start = delayFromMinutes(static_cast<std::int32_t>(*minutes));
      }
      continue;
    }
    switch (id) {
      case Switch::Action:
        commands.action = which->action;
        break;
      case Switch::Ask:
        commands.ask = AskBeforeActing::Ask;
        break;
      case Switch::NoAsk:
        commands.ask = AskBeforeActing::NoAsk;
        break;
      case Switch::Stop:
        commands.stop = true;
        break;
      case Switch::Input:
        commands.input = true;
        break;
      case Switch::Sound:
        commands.sound = true;
        break;
      case Switch::Wake:
        commands.wake = true;
        break;
      case Switch::Help:
      case Switch::Start:
      case Switch::At:
      case Switch::After:
      case Switch::Idle:
      case Switch::Net:
      case Switch::Cpu:
      case Switch::Disk:
      case Switch::Plan:
      case Switch::Days:
      case Switch::Late:
      case Switch::Run:
      case Switch::RunArgs:
      case Switch::RunWait:
        break;  // handled above
    }
  }

  for (std::size_t later = 0; later < seen.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (conflicting(seen[earlier].which, seen[later].which))
        return failure(CommandLineErrorKind::Conflict, seen[earlier].word, seen[later].word);
    }
  }

  // The thresholds belong to a wait for quiet, and that wait needs something to wait for.
  const auto wordOf = [&seen](Switch id) {
    for (const SeenSwitch& s : seen)
      if (s.which.id == id) return s.word;
    return std::string();
  };
  // What goes with a plan needs a plan to go with; "/plan off" takes nothing with it.
  const bool planOn = commands.plan && !commands.plan->off;
  for (const SeenSwitch& s : seen) {
    const Switch id = s.which.id;
    const bool planOnly = id == Switch::Days || id == Switch::Wake;
    const bool withPlan = id == Switch::Action || id == Switch::Ask || id == Switch::NoAsk ||
                          id == Switch::Run;
    if ((planOnly && !planOn) || (withPlan && commands.plan && commands.plan->off))
      return failure(CommandLineErrorKind::WithoutPlan, s.word);
  }
  // How late a clock time may come belongs to a clock time.
  if (commands.lateMinutes && !commands.at)
    return failure(CommandLineErrorKind::WithoutAt, wordOf(Switch::Late));
  // What runs first belongs to a countdown that is started here, or to the plan's.
  if (!commands.runProgram) {
    for (const SeenSwitch& s : seen)
      if (s.which.id == Switch::RunArgs || s.which.id == Switch::RunWait)
        return failure(CommandLineErrorKind::WithoutRun, s.word);
  } else if (!commands.start && !commands.at && !commands.after && !commands.idleMinutes &&
             !planOn) {
    return failure(CommandLineErrorKind::RunWithoutStart, wordOf(Switch::Run));
  }
  if (!commands.idleMinutes) {
    for (const SeenSwitch& s : seen) {
      const Switch id = s.which.id;
      if (id == Switch::Net || id == Switch::Cpu || id == Switch::Input || id == Switch::Sound ||
          id == Switch::Disk)
        return failure(CommandLineErrorKind::WithoutIdle, s.word);
    }
  } else if (commands.net && !commands.net->on && commands.cpu && !commands.cpu->on &&
             !commands.input && !commands.sound && !(commands.disk && commands.disk->on)) {
    return failure(CommandLineErrorKind::NoMeasure, wordOf(Switch::Net), wordOf(Switch::Cpu));
  }
  return result;
}

std::int32_t minutesRoundedUp(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  // Not (seconds + 59) / 60: that would overflow for the largest counts.
  const std::int64_t minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(minutes, std::numeric_limits<std::int32_t>::max()));
}

Delay delayFromMinutes(std::int32_t minutes) {
  if (minutes < 0) return Delay{0, 0};
  return Delay{minutes / 60, minutes % 60};
}
