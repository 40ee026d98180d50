#include "plan/schedule_plan.h"

#include <algorithm>

#include "command_line/command_words.h"
#include "common/digits.h"

namespace {

// The Task Scheduler's names of the days, in the same order.
constexpr std::string_view kTaskDayNames[kDaysPerWeek] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string twoDigits(int value) { return zeroPadded(value % 100, 2); }

std::string clockText(ClockTime time) {
  return twoDigits(time.hour) + ":" + twoDigits(time.minute);
}

// The days one day earlier (Monday's start falls on Sunday) or later.
WeekDays shifted(const WeekDays& days, int by) {
  WeekDays result{};
  for (int i = 0; i < kDaysPerWeek; ++i)
    if (days[static_cast<std::size_t>(i)])
      result[static_cast<std::size_t>(((i + by) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek)] =
          true;
  return result;
}

// Whether the start kPlanLeadMinutes before that time falls on the day before.
bool startsTheDayBefore(ClockTime time) { return time.hour * 60 + time.minute < kPlanLeadMinutes; }

// Text for an XML element's content: the five characters that XML gives a meaning escaped.
std::string xmlText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

bool sameAsciiFileName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

}  // namespace

SchedulePlan planOf(const Commands& commands) {
  SchedulePlan plan;
  plan.days = commands.days.value_or(kEveryDay);
  if (commands.plan) plan.time = commands.plan->time;
  plan.action = commands.action;
  plan.ask = commands.ask;
  plan.wake = commands.wake;
  plan.run = commands.runFirst();
  return plan;
}

std::string planSummary(const SchedulePlan& plan) {
  return weekDaysText(plan.days) + " " + clockText(plan.time);
}

PlanTrigger planTrigger(const SchedulePlan& plan) {
  int minutes = plan.time.hour * 60 + plan.time.minute - kPlanLeadMinutes;
  const bool dayBefore = minutes < 0;
  if (dayBefore) minutes += 24 * 60;
  return PlanTrigger{dayBefore ? shifted(plan.days, -1) : plan.days,
                     ClockTime{minutes / 60, minutes % 60}};
}

std::vector<std::string> planArguments(const SchedulePlan& plan) {
  std::vector<std::string> words = {"/at", clockText(plan.time), "/late",
                                    std::to_string(kPlanLateMinutes)};
  if (plan.action) words.push_back("/" + std::string(powerAction(*plan.action).switchName));
  if (plan.ask == AskBeforeActing::Ask) words.emplace_back("/ask");
  if (plan.ask == AskBeforeActing::NoAsk) words.emplace_back("/noask");
  if (plan.run) {
    words.insert(words.end(), {"/run", plan.run->program});
    if (!plan.run->arguments.empty())
      words.insert(words.end(), {"/runargs", plan.run->arguments});
    if (plan.run->waitMinutes != kDefaultRunFirstMinutes)
      words.insert(words.end(), {"/runwait", std::to_string(plan.run->waitMinutes)});
  }
  return words;
}

std::string planTaskXml(const SchedulePlan& plan, const std::string& programPath,
                        CalendarDate firstDay) {
  const PlanTrigger trigger = planTrigger(plan);
  // Quoted where a word needs it (a path with blanks, a script's arguments), as the program
  // takes its command line apart again.
  const std::string arguments = joinedWords(planArguments(plan));
  std::string days;
  for (int day = 0; day < kDaysPerWeek; ++day)
    if (trigger.days[static_cast<std::size_t>(day)])
      days += "<" + std::string(kTaskDayNames[day]) + " />";
  const std::string date = zeroPadded(firstDay.year % 10000, 4) + "-" + twoDigits(firstDay.month) +
                           "-" + twoDigits(firstDay.day);
  const std::string bools[] = {"false", "true"};
  // A start boundary without a time zone is local time: the plan keeps its clock time across
  // the changes to and from daylight saving time. The command is quoted, as a path with blanks
  // needs.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") +
         "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         "  <RegistrationInfo>\n"
         "    <Description>" +
         xmlText("Abschalt-Timer: " + planSummary(plan)) +
         "</Description>\n"
         "  </RegistrationInfo>\n"
         "  <Triggers>\n"
         "    <CalendarTrigger>\n"
         "      <StartBoundary>" +
         date + "T" + clockText(trigger.start) +
         ":00</StartBoundary>\n"
         "      <Enabled>true</Enabled>\n"
         "      <ScheduleByWeek>\n"
         "        <DaysOfWeek>" +
         days +
         "</DaysOfWeek>\n"
         "        <WeeksInterval>1</WeeksInterval>\n"
         "      </ScheduleByWeek>\n"
         "    </CalendarTrigger>\n"
         "  </Triggers>\n"
         "  <Principals>\n"
         "    <Principal id=\"Author\">\n"
         "      <LogonType>InteractiveToken</LogonType>\n"
         "      <RunLevel>LeastPrivilege</RunLevel>\n"
         "    </Principal>\n"
         "  </Principals>\n"
         "  <Settings>\n"
         // Each evening's start runs: the program that an earlier start left running (after a
         // sleep, a "Nein", Stop, or a window left open) takes the new copy's switches. With
         // IgnoreNew the scheduler "does not start new instance if an existing instance of the
         // task is running", and the plan would come on its first evening only.
         "    <MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>\n"
         "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
         "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
         "    <StartWhenAvailable>false</StartWhenAvailable>\n"
         "    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>\n"
         "    <RunOnlyIfIdle>false</RunOnlyIfIdle>\n"
         "    <WakeToRun>" +
         bools[plan.wake ? 1 : 0] +
         "</WakeToRun>\n"
         "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
         "    <Priority>" +
         std::to_string(kPlanTaskPriority) +
         "</Priority>\n"
         "    <Enabled>true</Enabled>\n"
         "  </Settings>\n"
         "  <Actions Context=\"Author\">\n"
         "    <Exec>\n"
         "      <Command>\"" +
         xmlText(programPath) +
         "\"</Command>\n"
         "      <Arguments>" +
         xmlText(arguments) +
         "</Arguments>\n"
         "    </Exec>\n"
         "  </Actions>\n"
         "</Task>\n";
}

std::string planTaskName(const std::string& userName) {
  // In the root folder, which takes every user's own tasks; one name per user, so that two
  // users of one PC each have a plan of their own.
  return "Abschalt-Timer Zeitplan (" + userName + ")";
}

std::optional<PlanReadBack> planFromTask(const ScheduledTask& task) {
  const ParsedCommandLine parsed = parseCommandLine(commandLineWords(task.arguments));
  const Commands& words = parsed.commands;
  if (parsed.error || !words.at || words.start || words.after || words.idleMinutes || words.stop ||
      words.help)
    return std::nullopt;
  PlanReadBack read;
  read.plan.time = ClockTime{words.at->hour, words.at->minute};
  read.plan.action = words.action;
  read.plan.ask = words.ask;
  read.plan.wake = task.wakeToRun;
  read.plan.run = words.runFirst();
  if (task.triggerDays) {
    const bool shiftedBack = startsTheDayBefore(read.plan.time);
    read.plan.days = shiftedBack ? shifted(*task.triggerDays, 1) : *task.triggerDays;
    read.daysKnown =
        std::any_of(read.plan.days.begin(), read.plan.days.end(), [](bool day) { return day; });
    if (!read.daysKnown) read.plan.days = kEveryDay;
  }
  return read;
}

bool olderTaskForm(const ScheduledTask& task) {
  return (task.instances && *task.instances != TaskInstances::Parallel) ||
         (task.priority && *task.priority != kPlanTaskPriority);
}

std::string programOf(const ScheduledTask& task) {
  const std::string& command = task.command;
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
    return command.substr(1, command.size() - 2);
  return command;
}

bool startsProgramAt(const ScheduledTask& task, const std::string& programPath) {
  return sameAsciiFileName(programOf(task), programPath);
}
