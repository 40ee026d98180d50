// A plan that repeats: the days as users write and read them, the task it becomes (its trigger
// five minutes before the time, across midnight too, the words it passes, its settings), and
// what a task read back from the Task Scheduler plans.
#include "app/dialogs/dialog_entries.h"
#include "plan/schedule_plan.h"
#include "plan/task_scheduler.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

WeekDays days(std::string_view letters) {
  // "MDMDFSS" style: one letter per day in order, '-' for a day left out.
  WeekDays result{};
  for (std::size_t i = 0; i < result.size() && i < letters.size(); ++i)
    result[i] = letters[i] != '-';
  return result;
}

TEST(WeekDays, AreReadAsWrittenAndShownInShort) {
  const struct {
    const char* text;
    std::optional<WeekDays> parsed;
  } lists[] = {
      {"Mo,Di,Mi,Do,Fr,Sa,So", kEveryDay},
      {"Mo-Fr", days("MDMDF--")},
      {"mo-fr", days("MDMDF--")},
      {"SA,so", days("-----SS")},
      {"Fr-Mo", days("M---FSS")},  // across Sunday
      {"Mo-Mi,Fr", days("MDM-F--")},
      {"Mi-Mi", days("--M----")},
      {"Mo,Mo", days("M------")},
      {"", std::nullopt},
      {"Mo,", std::nullopt},
      {",Mo", std::nullopt},
      {"Mo-", std::nullopt},
      {"Mon", std::nullopt},
      {"Montag", std::nullopt},
      {"Mo Di", std::nullopt},
      {"Mo-Di-Mi", std::nullopt},
      {"Tu", std::nullopt},
  };
  for (const auto& c : lists) EXPECT_EQ(parseWeekDays(c.text), c.parsed) << c.text;

  const struct {
    WeekDays days;
    const char* text;
  } shown[] = {
      {kEveryDay, "Mo–So"},
      {days("MDMDF--"), "Mo–Fr"},
      {days("-----SS"), "Sa, So"},
      {days("M-M-F--"), "Mo, Mi, Fr"},
      {days("MDM-FSS"), "Mo–Mi, Fr–So"},
      {days("MD--F-S"), "Mo, Di, Fr, So"},
      {days("------S"), "So"},
      {days("-------"), ""},
  };
  for (const auto& c : shown) EXPECT_EQ(weekDaysText(c.days), c.text) << c.text;
}

TEST(SchedulePlan, StartsFiveMinutesBeforeItsTimeOnTheDayBeforeAcrossMidnight) {
  const struct {
    const char* name;
    WeekDays days;
    ClockTime time;
    WeekDays triggerDays;
    ClockTime triggerStart;
  } cases[] = {
      {"an evening", days("MDMDF--"), {23, 0}, days("MDMDF--"), {22, 55}},
      {"five past midnight: the same day", days("M------"), {0, 5}, days("M------"), {0, 0}},
      {"00:02 on Monday starts on Sunday", days("M------"), {0, 2}, days("------S"), {23, 57}},
      {"midnight on weekdays", days("MDMDF--"), {0, 0}, days("MDMD--S"), {23, 55}},
      {"00:04 on Sunday starts on Saturday", days("------S"), {0, 4}, days("-----S-"), {23, 59}},
      {"every day", kEveryDay, {0, 1}, kEveryDay, {23, 56}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchedulePlan plan;
    plan.days = c.days;
    plan.time = c.time;
    const PlanTrigger trigger = planTrigger(plan);
    EXPECT_EQ(trigger.days, c.triggerDays);
    EXPECT_EQ(trigger.start.hour, c.triggerStart.hour);
    EXPECT_EQ(trigger.start.minute, c.triggerStart.minute);
  }
}

TEST(SchedulePlan, PassesItsTimeActionAndQuestionAsTheProgramsSwitches) {
  const struct {
    const char* name;
    std::optional<PowerActionId> action;
    AskBeforeActing ask;
    std::vector<std::string> words;
  } cases[] = {
      {"as the window has it",
       std::nullopt,
       AskBeforeActing::Unchanged,
       {"/at", "07:05", "/late", "60"}},
      {"power-off without a question",
       PowerActionId::PowerOff,
       AskBeforeActing::NoAsk,
       {"/at", "07:05", "/late", "60", "/poweroff", "/noask"}},
      {"hibernation, asked",
       PowerActionId::Hibernate,
       AskBeforeActing::Ask,
       {"/at", "07:05", "/late", "60", "/hibernate", "/ask"}},
      {"sign-out",
       PowerActionId::LogOff,
       AskBeforeActing::Unchanged,
       {"/at", "07:05", "/late", "60", "/logoff"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchedulePlan plan;
    plan.time = ClockTime{7, 5};
    plan.action = c.action;
    plan.ask = c.ask;
    const std::vector<std::string> words = planArguments(plan);
    EXPECT_EQ(words, c.words);
    // What the task passes is a command line the program takes.
    const ParsedCommandLine parsed = parseCommandLine(words);
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.commands.action, c.action);
    EXPECT_EQ(parsed.commands.ask, c.ask);
    // A start that comes late still counts down within the hour.
    EXPECT_EQ(parsed.commands.lateMinutes, kPlanLateMinutes);
  }
}

// The task's XML names the settings the plan depends on; the program's path is written as text,
// whatever it holds, and quoted for its blanks.
TEST(SchedulePlan, TheTaskRunsOnlyWhileSignedInOnBatteryWithoutCatchingUpOrATimeLimit) {
  SchedulePlan plan;
  plan.days = days("MDMDF--");
  plan.time = ClockTime{0, 2};
  plan.action = PowerActionId::PowerOff;
  plan.ask = AskBeforeActing::NoAsk;
  const std::string path = R"(C:\Tools & Co\<Timer>\ShutdownTimer.exe)";
  for (const bool wake : {false, true}) {
    SCOPED_TRACE(wake ? "woken for" : "not woken for");
    plan.wake = wake;
    const std::string xml = planTaskXml(plan, path, CalendarDate{2027, 1, 4});
    const std::vector<std::string> expected = {
        "<StartBoundary>2027-01-04T23:57:00</StartBoundary>",
        "<DaysOfWeek><Monday /><Tuesday /><Wednesday /><Thursday /><Sunday /></DaysOfWeek>",
        "<WeeksInterval>1</WeeksInterval>",
        "<LogonType>InteractiveToken</LogonType>",
        "<RunLevel>LeastPrivilege</RunLevel>",
        "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
        "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
        "<StartWhenAvailable>false</StartWhenAvailable>",
        "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>",
        // Each evening's start runs while the program of an earlier one still runs, at normal
        // CPU, I/O and memory priority.
        "<MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>",
        "<Priority>4</Priority>",
        wake ? "<WakeToRun>true</WakeToRun>" : "<WakeToRun>false</WakeToRun>",
        R"(<Command>"C:\Tools &amp; Co\&lt;Timer&gt;\ShutdownTimer.exe"</Command>)",
        "<Arguments>/at 00:02 /late 60 /poweroff /noask</Arguments>",
        "<Description>Abschalt-Timer: Mo–Fr 00:02</Description>",
    };
    for (const std::string& part : expected)
      EXPECT_NE(xml.find(part), std::string::npos) << part << "\nin\n" << xml;
    // Monday's 00:02 starts on Sunday, Friday's on Thursday: no start on a Friday.
    EXPECT_EQ(xml.find("Friday"), std::string::npos);
  }
  EXPECT_EQ(planTaskName("anna"), "Abschalt-Timer Zeitplan (anna)");
}

// The content of the first element of that name, its opening tag's attributes in front (up to
// the '>'); empty where there is none.
std::string elementOf(const std::string& xml, const std::string& name) {
  std::size_t open = xml.find("<" + name + ">");
  if (open == std::string::npos) open = xml.find("<" + name + " ");
  const std::size_t close = xml.find("</" + name + ">", open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return xml.substr(open + name.size() + 1, close - open - name.size() - 1);
}

// The value of an attribute in an element's opening tag, as elementOf gives it.
std::string attributeOf(const std::string& element, const std::string& attribute) {
  const std::string tag = element.substr(0, element.find('>'));
  const std::size_t start = tag.find(" " + attribute + "=\"");
  if (start == std::string::npos) return {};
  const std::size_t value = start + attribute.size() + 3;
  return tag.substr(value, tag.find('"', value) - value);
}

// What the Task Scheduler reads the task by, each in the element it belongs to: the schema and its
// namespace (another version or none, and the definition is refused or read otherwise), the
// action run as the principal the task names, the trigger and the task enabled, and a start that
// waits neither for an idle PC nor for a network.
TEST(SchedulePlan, TheTaskIsOneTheSchedulerRunsOnItsDaysWhateverThePCDoes) {
  SchedulePlan plan;
  plan.days = days("MDMDF--");
  const std::string xml = planTaskXml(plan, "C:\\T\\ShutdownTimer.exe", CalendarDate{2027, 1, 4});
  const std::string task = elementOf(xml, "Task");
  EXPECT_EQ(attributeOf(task, "version"), "1.2");
  EXPECT_EQ(attributeOf(task, "xmlns"), "http://schemas.microsoft.com/windows/2004/02/mit/task");
  const std::string principal = attributeOf(elementOf(xml, "Principal"), "id");
  EXPECT_FALSE(principal.empty()) << xml;
  EXPECT_EQ(attributeOf(elementOf(xml, "Actions"), "Context"), principal) << xml;
  const struct {
    const char* element;
    const char* part;
  } parts[] = {
      {"CalendarTrigger", "<Enabled>true</Enabled>"},
      {"CalendarTrigger", "<WeeksInterval>1</WeeksInterval>"},
      {"Settings", "<Enabled>true</Enabled>"},
      {"Settings", "<RunOnlyIfIdle>false</RunOnlyIfIdle>"},
      {"Settings", "<RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>"},
  };
  for (const auto& p : parts) {
    const std::string element = elementOf(xml, p.element);
    EXPECT_NE(element.find(p.part), std::string::npos)
        << p.part << " in " << p.element << ":\n" << element;
  }
}

TEST(SchedulePlan, ATaskReadBackSaysWhatItPlans) {
  const struct {
    const char* name;
    ScheduledTask task;
    std::optional<std::string> summary;  // nothing: not a plan
    std::optional<PowerActionId> action;
    AskBeforeActing ask;
    bool daysKnown;
    bool wake;
  } cases[] = {
      {"weekdays at 23:00",
       {"\"C:\\T\\ShutdownTimer.exe\"", "/at 23:00 /poweroff /noask", days("MDMDF--"), true},
       "Mo–Fr 23:00", PowerActionId::PowerOff, AskBeforeActing::NoAsk, true, true},
      {"a plan for 00:02: the trigger's days shifted back",
       {"C:\\T\\ShutdownTimer.exe", "/at 00:02 /hibernate", days("------S"), false},
       "Mo 00:02", PowerActionId::Hibernate, AskBeforeActing::Unchanged, true, false},
      // Someone edited the task's words and left a blank too many: still the plan.
      {"words with a leading and a doubled blank",
       {"C:\\T\\ShutdownTimer.exe", " /at 23:00  /poweroff  /noask ", days("MDMDF--"), false},
       "Mo–Fr 23:00", PowerActionId::PowerOff, AskBeforeActing::NoAsk, true, false},
      {"no trigger to read (Wine drops it): every day, not known",
       {"C:\\T\\ShutdownTimer.exe", "/at 22:15 /ask", std::nullopt, false}, "Mo–So 22:15",
       std::nullopt, AskBeforeActing::Ask, false, false},
      {"a trigger without days", {"x", "/at 22:15", days("-------"), false}, "Mo–So 22:15",
       std::nullopt, AskBeforeActing::Unchanged, false, false},
      {"no words (Wine drops the command)", {"", "", std::nullopt, false}, std::nullopt,
       std::nullopt, AskBeforeActing::Unchanged, false, false},
      {"words of another start", {"x", "/start 0:05", kEveryDay, false}, std::nullopt,
       std::nullopt, AskBeforeActing::Unchanged, false, false},
      {"words that are no command line", {"x", "/at 25:00", kEveryDay, false}, std::nullopt,
       std::nullopt, AskBeforeActing::Unchanged, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlanReadBack> read = planFromTask(c.task);
    ASSERT_EQ(read.has_value(), c.summary.has_value());
    if (!read) continue;
    EXPECT_EQ(planSummary(read->plan), *c.summary);
    EXPECT_EQ(read->plan.action, c.action);
    EXPECT_EQ(read->plan.ask, c.ask);
    EXPECT_EQ(read->daysKnown, c.daysKnown);
    EXPECT_EQ(read->plan.wake, c.wake);
  }
}

// Every plan comes back as it was saved, through the task's words and trigger.
TEST(SchedulePlan, ComesBackAsItWasSaved) {
  for (const ClockTime time : {ClockTime{0, 0}, ClockTime{0, 4}, ClockTime{0, 5}, ClockTime{23, 59}}) {
    SchedulePlan plan;
    plan.days = days("M-M--S-");
    plan.time = time;
    plan.action = PowerActionId::Restart;
    plan.ask = AskBeforeActing::Ask;
    plan.wake = true;
    std::string arguments;
    for (const std::string& word : planArguments(plan)) arguments += word + " ";
    const ScheduledTask task{"C:\\T\\ShutdownTimer.exe", arguments, planTrigger(plan).days, true};
    const std::optional<PlanReadBack> read = planFromTask(task);
    ASSERT_TRUE(read) << planSummary(plan);
    EXPECT_EQ(planSummary(read->plan), planSummary(plan));
    EXPECT_EQ(read->plan.days, plan.days) << planSummary(plan);
  }
}

// The text of an XML element's content with the five escapes undone.
std::string unescapedXml(std::string text) {
  const std::pair<const char*, const char*> escapes[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [escaped, plain] : escapes)
    for (std::size_t at = text.find(escaped); at != std::string::npos;
         at = text.find(escaped, at + 1))
      text.replace(at, std::string(escaped).size(), plain);
  return text;
}

// A plan's program run first goes into the task's words, quoted where its path or arguments need
// it, and comes back from them whole: blanks, quotes, backslashes before quotes and at the end,
// and what cmd.exe would read (which the program passes on safely when it runs the script).
TEST(SchedulePlan, TheProgramRunFirstGoesWithTheTasksWordsAndComesBack) {
  const struct {
    const char* name;
    RunFirst run;
    std::vector<std::string> words;  // after "/at 23:00 /late 60"
  } cases[] = {
      {"a script, no arguments", {"C:\\Skripte\\backup.cmd", "", 5},
       {"/run", "C:\\Skripte\\backup.cmd"}},
      {"blanks, quotes and a longer wait",
       {"C:\\Meine Skripte\\VMs stoppen.ps1", "-Name \"VM 1\" -Force", 30},
       {"/run", "C:\\Meine Skripte\\VMs stoppen.ps1", "/runargs", "-Name \"VM 1\" -Force",
        "/runwait", "30"}},
      {"backslashes before a quote and at the end",
       {"\\\\nas\\s\\x.exe", "\"D:\\Ziel\\\" a\\\\\"b\\", 120},
       {"/run", "\\\\nas\\s\\x.exe", "/runargs", "\"D:\\Ziel\\\" a\\\\\"b\\", "/runwait", "120"}},
      {"cmd.exe's characters", {"C:\\100% & Co\\x.bat", "50% ^ & | <a> %PATH%", 1},
       {"/run", "C:\\100% & Co\\x.bat", "/runargs", "50% ^ & | <a> %PATH%", "/runwait", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchedulePlan plan;
    plan.time = ClockTime{23, 0};
    plan.run = c.run;
    std::vector<std::string> expected = {"/at", "23:00", "/late", "60"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(planArguments(plan), expected);
    const std::string xml = planTaskXml(plan, "C:\\T\\ShutdownTimer.exe", CalendarDate{2027, 1, 4});
    const std::string element = elementOf(xml, "Arguments");
    const ScheduledTask task{"\"C:\\T\\ShutdownTimer.exe\"",
                             unescapedXml(element.substr(element.find('>') + 1)), kEveryDay,
                             false};
    const std::optional<PlanReadBack> read = planFromTask(task);
    ASSERT_TRUE(read) << task.arguments;
    EXPECT_EQ(read->plan.run, c.run) << task.arguments;
    // The command line of "/plan" itself sets up the same plan.
    std::vector<std::string> command = {"/plan", "23:00"};
    command.insert(command.end(), c.words.begin(), c.words.end());
    const ParsedCommandLine parsed = parseCommandLine(command);
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(planOf(parsed.commands).run, c.run);
  }
}

TEST(SchedulePlan, KnowsWhetherTheTaskStartsThisProgram) {
  const struct {
    const char* command;
    bool same;
  } cases[] = {
      {"C:\\Tools\\ShutdownTimer.exe", true},
      {"\"C:\\Tools\\ShutdownTimer.exe\"", true},
      {"c:\\tools\\shutdowntimer.EXE", true},
      {"D:\\Alt\\ShutdownTimer.exe", false},
      {"\"C:\\Tools\\ShutdownTimer.exe", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(startsProgramAt(ScheduledTask{c.command, "", std::nullopt, false},
                              "C:\\Tools\\ShutdownTimer.exe"),
              c.same)
        << c.command;
}

}  // namespace

namespace {

// Records what the plan asks of the Task Scheduler, and refuses where told to.
class FakeScheduler final : public TaskScheduler {
 public:
  std::vector<std::string> calls;
  std::string lastXml;
  std::optional<ScheduledTask> task;
  bool refuses = false;

  void registerTask(const std::string& name, const std::string& xml) override {
    calls.push_back("register " + name);
    refuseIfTold();
    lastXml = xml;
  }
  std::optional<ScheduledTask> findTask(const std::string& name) override {
    calls.push_back("find " + name);
    refuseIfTold();
    return task;
  }
  bool deleteTask(const std::string& name) override {
    calls.push_back("delete " + name);
    refuseIfTold();
    return task.has_value();
  }

 private:
  void refuseIfTold() const {
    if (refuses) throw TaskSchedulerError("Zugriff verweigert");
  }
};

const PlanOwner kOwner{"anna", "C:\\Tools\\ShutdownTimer.exe", CalendarDate{2027, 1, 4}};

TEST(PlanCommand, SetsUpOrRemovesTheUsersPlanOrNamesTheRefusal) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    bool refuses;
    bool hadPlan;
    std::vector<std::string> calls;
    bool done;
  } cases[] = {
      {"save", {"/plan", "23:00", "/days", "Mo-Fr", "/wake"}, false, false,
       {"register Abschalt-Timer Zeitplan (anna)"}, true},
      {"remove", {"/plan", "off"}, false, true, {"delete Abschalt-Timer Zeitplan (anna)"}, true},
      {"remove without a plan", {"/plan", "off"}, false, false,
       {"delete Abschalt-Timer Zeitplan (anna)"}, true},
      {"save refused", {"/plan", "23:00"}, true, false,
       {"register Abschalt-Timer Zeitplan (anna)"}, false},
      {"remove refused", {"/plan", "off"}, true, true, {"delete Abschalt-Timer Zeitplan (anna)"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler scheduler;
    scheduler.refuses = c.refuses;
    if (c.hadPlan) scheduler.task = ScheduledTask{};
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    ASSERT_FALSE(parsed.error);
    const PlanCommandOutcome outcome = runPlanCommand(parsed.commands, scheduler, kOwner);
    EXPECT_EQ(outcome.done, c.done);
    EXPECT_EQ(outcome.refusal, c.done ? "" : "Zugriff verweigert");
    EXPECT_EQ(scheduler.calls, c.calls);
  }
  // What the save registered: this program, the plan's words, its days (every day without
  // /days: a task with no day never starts) and its waking.
  const struct {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> parts;
  } saves[] = {
      {"all switches",
       {"/plan", "23:00", "/days", "Mo-Fr", "/poweroff", "/noask", "/wake"},
       {R"(<Command>"C:\Tools\ShutdownTimer.exe"</Command>)",
        "<Arguments>/at 23:00 /late 60 /poweroff /noask</Arguments>", "<WakeToRun>true</WakeToRun>",
        "<DaysOfWeek><Monday /><Tuesday /><Wednesday /><Thursday /><Friday /></DaysOfWeek>",
        "<StartBoundary>2027-01-04T22:55:00</StartBoundary>"}},
      {"without /days: every day",
       {"/plan", "23:00"},
       {"<Arguments>/at 23:00 /late 60</Arguments>", "<WakeToRun>false</WakeToRun>",
        "<DaysOfWeek><Monday /><Tuesday /><Wednesday /><Thursday /><Friday /><Saturday />"
        "<Sunday /></DaysOfWeek>"}},
  };
  for (const auto& c : saves) {
    SCOPED_TRACE(c.name);
    FakeScheduler scheduler;
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    ASSERT_FALSE(parsed.error);
    ASSERT_TRUE(runPlanCommand(parsed.commands, scheduler, kOwner).done);
    for (const std::string& part : c.parts)
      EXPECT_NE(scheduler.lastXml.find(part), std::string::npos) << part << "\nin\n"
                                                                 << scheduler.lastXml;
  }
}

// The stored plan as the menu entry and the dialog show it: the plan the task's words and trigger
// say, or "von Hand geändert" only where they are no plan's.
TEST(PlanCommand, TheStoredPlanSaysWhetherItStartsThisProgram) {
  const WeekDays weekdays = days("MDMDF--");
  const struct {
    const char* name;
    std::optional<ScheduledTask> task;
    bool exists;
    bool otherProgram;
    const char* menu;
    int dialogNote;
  } cases[] = {
      {"none", std::nullopt, false, false, "&Zeitplan …", 0},
      {"this program",
       ScheduledTask{"\"C:\\Tools\\ShutdownTimer.exe\"", "/at 23:00", weekdays, false}, true,
       false, "&Zeitplan … (Mo–Fr 23:00)", 0},
      {"moved", ScheduledTask{"D:\\Alt\\ShutdownTimer.exe", "/at 23:00", kEveryDay, false}, true,
       true, "&Zeitplan … (Mo–So 23:00, Programm verschoben)",
       IDS_PLAN_NOTE_OTHER_PROGRAM},
      // Wine keeps no command: nothing says the program was moved.
      {"no command kept", ScheduledTask{"", "", std::nullopt, false}, true, false,
       "&Zeitplan … (von Hand geändert)", IDS_PLAN_NOTE_NOT_A_PLAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler scheduler;
    scheduler.task = c.task;
    const std::optional<StoredPlan> stored = storedPlan(scheduler, kOwner);
    ASSERT_EQ(stored.has_value(), c.exists);
    if (stored) {
      EXPECT_EQ(stored->otherProgram, c.otherProgram);
    }
    EXPECT_EQ(planMenuText(stored), c.menu);
    const PlanEntry entry = planEntryFor(stored, {PowerActionId::PowerOff}, std::nullopt, false);
    EXPECT_EQ(entry.exists, c.exists);
    EXPECT_EQ(entry.note, c.dialogNote);
    if (c.task && c.dialogNote != IDS_PLAN_NOTE_NOT_A_PLAN) {
      EXPECT_EQ(entry.plan.days, c.task->triggerDays);
    }
  }
}

}  // namespace

namespace {

ScheduledTask withSettings(ScheduledTask task, std::optional<TaskInstances> instances,
                           std::optional<int> priority) {
  task.instances = instances;
  task.priority = priority;
  return task;
}

// A plan saved by the earlier version (a later start ignored while the program of an earlier
// one runs, the scheduler's background priority, no "/late") is saved again in this version's
// form when it is read, for the program it starts; one that cannot be read whole is left alone.
TEST(PlanCommand, AnEarlierVersionsPlanIsSavedAgainWhenRead) {
  const ScheduledTask earlier{"\"D:\\Alt\\ShutdownTimer.exe\"", "/at 23:00 /poweroff /noask",
                              days("MDMDF--"), true};
  const ScheduledTask current{"\"C:\\Tools\\ShutdownTimer.exe\"",
                              "/at 23:00 /late 60 /poweroff /noask", days("MDMDF--"), true};
  using I = TaskInstances;
  struct Case {
    const char* name;
    ScheduledTask task;
    bool savedAgain;
  };
  const Case cases[] = {
      {"the earlier version's form", withSettings(earlier, I::IgnoreNew, 7), true},
      {"ignores a later start", withSettings(current, I::IgnoreNew, 4), true},
      {"queues a later start", withSettings(current, I::Queue, 4), true},
      {"at the background priority", withSettings(current, I::Parallel, 7), true},
      {"this version's form", withSettings(current, I::Parallel, 4), false},
      {"settings that cannot be read", withSettings(earlier, std::nullopt, std::nullopt), false},
      {"days that cannot be read",
       withSettings(ScheduledTask{earlier.command, earlier.arguments, std::nullopt, true},
                    I::IgnoreNew, 7),
       false},
      {"words of no plan",
       withSettings(ScheduledTask{earlier.command, "/start 0:05", days("MDMDF--"), true},
                    I::IgnoreNew, 7),
       false},
      {"no program kept (Wine)",
       withSettings(ScheduledTask{"", "", std::nullopt, true}, I::IgnoreNew, 7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler scheduler;
    scheduler.task = c.task;
    const std::optional<StoredPlan> stored = storedPlan(scheduler, kOwner);
    ASSERT_TRUE(stored);
    const std::string find = "find Abschalt-Timer Zeitplan (anna)";
    const std::string save = "register Abschalt-Timer Zeitplan (anna)";
    const std::vector<std::string> calls =
        c.savedAgain ? std::vector<std::string>{find, save} : std::vector<std::string>{find};
    EXPECT_EQ(scheduler.calls, calls);
    if (!c.savedAgain) continue;
    // The same plan, for the program the task starts, in this version's form.
    ASSERT_TRUE(stored->plan);
    EXPECT_EQ(scheduler.lastXml, planTaskXml(stored->plan->plan, programOf(c.task), kOwner.today));
    EXPECT_EQ(planSummary(stored->plan->plan), "Mo–Fr 23:00");
    for (const std::string part :
         {"<MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>", "<Priority>4</Priority>",
          "<Arguments>/at 23:00 /late 60 /poweroff /noask</Arguments>",
          "<WakeToRun>true</WakeToRun>"})
      EXPECT_NE(scheduler.lastXml.find(part), std::string::npos) << part;
  }
}

// A scheduler that refuses the new save leaves the plan as it was read, without a word.
TEST(PlanCommand, ARefusedSaveAgainLeavesThePlanAsRead) {
  class RefusesToSave final : public TaskScheduler {
   public:
    ScheduledTask task;
    void registerTask(const std::string&, const std::string&) override {
      throw TaskSchedulerError("Zugriff verweigert");
    }
    std::optional<ScheduledTask> findTask(const std::string&) override { return task; }
    bool deleteTask(const std::string&) override { return true; }
  } scheduler;
  scheduler.task = withSettings(
      ScheduledTask{"C:\\Tools\\ShutdownTimer.exe", "/at 22:15 /hibernate", days("-----SS"), false},
      TaskInstances::IgnoreNew, 7);
  const std::optional<StoredPlan> stored = storedPlan(scheduler, kOwner);
  ASSERT_TRUE(stored && stored->plan);
  EXPECT_EQ(planSummary(stored->plan->plan), "Sa, So 22:15");
  EXPECT_FALSE(stored->otherProgram);
}

}  // namespace
