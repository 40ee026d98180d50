// The actions' table and everything that follows from one row: its texts, switch and
// availability, the countdown that ends in it, and the command line that chooses it.
#include "countdown/power_actions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_window_layout.h"
#include "command_line/command_application.h"
#include "command_line/command_line.h"
#include "common/program_error.h"
#include "common/texts.h"
#include "tests/countdown/fake_countdown_view.h"

namespace {

class NoClock : public LocalClock {
 public:
  Delay delayUntil(ClockTime) const override { return Delay{0, 0}; }
  ClockTimeStart startAt(ClockTime) const override { return {}; }
};

TEST(PowerActions, EveryRowHasItsTextsSwitchAndOption) {
  struct Expected {
    PowerActionId id;
    const char* switchName;
    const char* menuItem;
    std::optional<ControlId> option;
  };
  const Expected expected[] = {
      {PowerActionId::PowerOff, "poweroff", "Ausschalten",
       ControlId::RadioGroup_ShutDownVariante_ShutDown},
      {PowerActionId::Hibernate, "hibernate", "Hibernate",
       ControlId::RadioGroup_ShutDownVariante_Hibernate},
      {PowerActionId::Sleep, "sleep", "Energie sparen", std::nullopt},
      {PowerActionId::Restart, "restart", "Neu starten", std::nullopt},
      {PowerActionId::LogOff, "logoff", "Abmelden", std::nullopt},
      {PowerActionId::Lock, "lock", "Sperren", std::nullopt},
      {PowerActionId::DisplayOff, "displayoff", "Bildschirm aus", std::nullopt},
  };
  ASSERT_EQ(powerActions().size(), std::size(expected));
  // The window's controls that are an action's radio button: exactly the two options, so that
  // the check box, say, neither unchecks them nor replaces a choice made in the window menu.
  for (const ControlSpec& control : mainWindowControls()) {
    const bool option = control.id == ControlId::RadioGroup_ShutDownVariante_ShutDown ||
                        control.id == ControlId::RadioGroup_ShutDownVariante_Hibernate;
    EXPECT_EQ(isPowerActionOption(control.id), option) << control.name;
  }
  std::set<std::string> texts;
  std::set<char> menuKeys;  // of the entries under "Bei Ablauf", which share one submenu
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const PowerActionEntry& row = powerActions()[i];
    SCOPED_TRACE(e.switchName);
    EXPECT_EQ(row.id, e.id);
    EXPECT_EQ(&powerAction(e.id), &row);
    EXPECT_EQ(powerActionIndex(e.id), i);
    EXPECT_EQ(row.switchName, e.switchName);
    EXPECT_EQ(text(row.menuItem), e.menuItem);
    // The menu's entry is the name with one letter marked as its key, a key of its own there.
    std::string entry = text(row.menuEntry);
    const std::size_t mark = entry.find('&');
    ASSERT_LT(mark + 1, entry.size()) << entry;
    EXPECT_TRUE(menuKeys.insert(static_cast<char>(std::toupper(entry[mark + 1]))).second) << entry;
    EXPECT_EQ(entry.erase(mark, 1), e.menuItem);
    EXPECT_EQ(
        row.option ? std::optional<ControlId>(optionControl(row.option->button)) : std::nullopt,
        e.option);
    // Each text is the row's own: a row that borrowed another's would say the wrong thing.
    for (int id : {row.question, row.noticeSeconds, row.noticeOneSecond, row.refused}) {
      EXPECT_FALSE(text(id).empty()) << id;
      EXPECT_TRUE(texts.insert(text(id)).second) << text(id);
    }
    EXPECT_NE(text(row.refused).find("%1"), std::string::npos);
    EXPECT_NE(text(row.noticeSeconds).find("%1"), std::string::npos);
  }
}

TEST(PowerActions, AvailabilityFollowsTheMachine) {
  struct Case {
    const char* name;
    bool hibernate, suspend;
    std::vector<PowerActionId> unavailable;
  };
  const Case cases[] = {
      {"everything", true, true, {}},
      {"no hibernation", false, true, {PowerActionId::Hibernate}},
      // A Modern Standby machine, or sleep switched off.
      {"no sleep", true, false, {PowerActionId::Sleep}},
      {"neither", false, false, {PowerActionId::Hibernate, PowerActionId::Sleep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPowerControl power;
    power.hibernateAvailable = c.hibernate;
    power.suspendAvailable = c.suspend;
    std::vector<PowerActionId> unavailable;
    for (const PowerActionEntry& row : powerActions()) {
      if (row.available(power)) continue;
      unavailable.push_back(row.id);
      // The command line names what it cannot do.
      EXPECT_NE(text(row.unavailable).find("/" + std::string(row.switchName)), std::string::npos);
    }
    EXPECT_EQ(unavailable, c.unavailable);
    EXPECT_TRUE(power.actions.empty()) << "asking for availability acted";
  }
}

TEST(PowerActions, NamesAndTheIdleStatusLine) {
  EXPECT_EQ(powerActionNamed("restart"), PowerActionId::Restart);
  EXPECT_EQ(powerActionNamed("LOCK"), PowerActionId::Lock);
  EXPECT_EQ(powerActionNamed("lockx"), std::nullopt);
  EXPECT_EQ(powerActionNamed("loc"), std::nullopt);
  EXPECT_EQ(powerActionNamed(""), std::nullopt);
  // The radio buttons show their own choice; the status line names the others.
  EXPECT_EQ(idleStatusText(std::nullopt), "Status..");
  EXPECT_EQ(idleStatusText(PowerActionId::PowerOff), "Status..");
  EXPECT_EQ(idleStatusText(PowerActionId::Hibernate), "Status..");
  EXPECT_EQ(idleStatusText(PowerActionId::Sleep), "Bei Ablauf: Energie sparen");
  EXPECT_EQ(idleStatusText(PowerActionId::Restart), "Bei Ablauf: Neu starten");
  EXPECT_EQ(idleStatusText(PowerActionId::LogOff), "Bei Ablauf: Abmelden");
  EXPECT_EQ(idleStatusText(PowerActionId::Lock), "Bei Ablauf: Sperren");
  EXPECT_EQ(idleStatusText(PowerActionId::DisplayOff), "Bei Ablauf: Bildschirm aus");
  EXPECT_EQ(powerActionNamed("DisplayOff"), PowerActionId::DisplayOff);
}

// A countdown of five minutes that ends in each action: the notice, the question, the call, the
// refusal and the idle status line all follow the row.
TEST(PowerActions, ACountdownEndsInEachAction) {
  struct Case {
    PowerActionId action;
    const char* call;
    const char* notice;    // at one minute, without the question
    const char* question;  // with the question
    const char* refused;   // the report when the system refuses ("Richtlinie")
    const char* idle;      // the status line afterwards
    // The report's first line when the system accepted but the action did not come, and after
    // how many seconds; nullptr where the program goes on by design and says nothing.
    const char* notCarriedOut;
    int notCarriedOutAfter;
  };
  const Case cases[] = {
      {PowerActionId::PowerOff, "ShutDownWindows(12)", "Der PC wird in 60 Sekunden ausgeschaltet.",
       "Diesen PC jetzt ausschalten?", "Der PC konnte nicht ausgeschaltet werden: Richtlinie",
       "Status..", "Der PC wurde nicht ausgeschaltet.", 120},
      {PowerActionId::Hibernate, "EnterSleepState(false)",
       "Der PC wird in 60 Sekunden in den Ruhezustand versetzt.",
       "Diesen PC jetzt in den Ruhezustand versetzen?",
       "Der PC konnte nicht in den Ruhezustand versetzt werden: Richtlinie", "Status..", nullptr,
       0},
      {PowerActionId::Sleep, "EnterSleepState(true)",
       "Der PC wird in 60 Sekunden in den Energiesparmodus versetzt.",
       "Diesen PC jetzt in den Energiesparmodus versetzen?",
       "Der PC konnte nicht in den Energiesparmodus versetzt werden: Richtlinie",
       "Bei Ablauf: Energie sparen", nullptr, 0},
      // EWX_REBOOT | EWX_FORCE; the routines take the forced path of newer systems.
      {PowerActionId::Restart, "ShutDownWindows(6)", "Der PC wird in 60 Sekunden neu gestartet.",
       "Diesen PC jetzt neu starten?", "Der PC konnte nicht neu gestartet werden: Richtlinie",
       "Bei Ablauf: Neu starten", "Der PC wurde nicht neu gestartet.", 120},
      {PowerActionId::LogOff, "LogOff()", "Sie werden in 60 Sekunden abgemeldet.",
       "Jetzt abmelden?", "Sie konnten nicht abgemeldet werden: Richtlinie", "Bei Ablauf: Abmelden",
       "Sie wurden nicht abgemeldet.", 120},
      {PowerActionId::Lock, "LockWorkStation()", "Der PC wird in 60 Sekunden gesperrt.",
       "Diesen PC jetzt sperren?", "Der PC konnte nicht gesperrt werden: Richtlinie",
       "Bei Ablauf: Sperren", "Der PC wurde nicht gesperrt.", 10},
      // The PC runs on, so nothing tells whether the displays went off; no other session ends.
      {PowerActionId::DisplayOff, "TurnDisplaysOff()",
       "Die Bildschirme werden in 60 Sekunden ausgeschaltet.",
       "Die Bildschirme jetzt ausschalten?",
       "Die Bildschirme konnten nicht ausgeschaltet werden: Richtlinie",
       "Bei Ablauf: Bildschirm aus", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    for (const bool ask : {false, true}) {
      for (const bool refuses : {false, true}) {
        SCOPED_TRACE(std::string(ask ? "asked" : "unasked") + (refuses ? ", refused" : ""));
        FakeCountdownView view;
        RecordingPowerControl power;
        CountdownSession session(view, power);
        view.chosen = c.action;
        view.askFirst = ask;
        view.minutes = 5;
        power.refuses = refuses;
        session.start();
        std::optional<std::string> notice;
        for (int i = 0; i < 4 * 60 + 1; ++i) session.tick();
        notice = view.notice;
        for (int i = 0; i < 61; ++i) session.tick();
        EXPECT_EQ(notice, ask ? std::nullopt : std::optional<std::string>(c.notice));
        EXPECT_EQ(view.questions,
                  ask ? std::vector<std::string>{c.question} : std::vector<std::string>{});
        EXPECT_EQ(power.actions, std::vector<std::string>{c.call});
        EXPECT_EQ(view.reports,
                  refuses ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
        EXPECT_EQ(view.status, c.idle);
        EXPECT_FALSE(session.counting());
        // An accepted action that has not come when its timer runs out is reported in its own
        // words; a refused one was reported already.
        const bool late = c.notCarriedOut && !refuses;
        EXPECT_EQ(view.lateReportTimer,
                  late ? std::optional<std::int32_t>(c.notCarriedOutAfter) : std::nullopt);
        view.reports.clear();
        session.lateReportDue();
        ASSERT_EQ(view.reports.size(), late ? 1u : 0u);
        if (late) {
          EXPECT_EQ(view.reports.front().rfind(std::string(c.notCarriedOut) + "\n\n", 0), 0u)
              << view.reports.front();
        }
      }
    }
  }
}

TEST(PowerActions, EachSwitchChoosesItsActionAndConflictsWithEveryOther) {
  const char* const switches[] = {"/poweroff", "/hibernate", "/sleep",     "/restart",
                                  "/logoff",   "/lock",      "/displayoff"};
  for (std::size_t i = 0; i < std::size(switches); ++i) {
    SCOPED_TRACE(switches[i]);
    const ParsedCommandLine alone = parseCommandLine({switches[i], "/start", "0:05"});
    ASSERT_FALSE(alone.error);
    EXPECT_EQ(alone.commands.action, powerActions()[i].id);
    for (std::size_t j = 0; j < std::size(switches); ++j) {
      if (i == j) continue;
      const ParsedCommandLine both = parseCommandLine({switches[i], switches[j]});
      ASSERT_TRUE(both.error) << switches[j];
      EXPECT_EQ(both.error->kind, CommandLineErrorKind::Conflict);
      EXPECT_EQ(both.error->word, switches[i]);
      EXPECT_EQ(both.error->other, switches[j]);
    }
  }
}

// A switch for what the machine cannot do refuses the whole command line, naming the switch.
TEST(PowerActions, ASwitchForAnActionNotOfferedChangesNothing) {
  FakeCountdownView view;
  view.notOffered = {PowerActionId::Sleep};
  RecordingPowerControl power;
  CountdownSession session(view, power);
  try {
    applyCommands(parseCommandLine({"/sleep", "/start", "0:05"}).commands, session, view,
                  NoClock());
    ADD_FAILURE() << "no refusal";
  } catch (const ProgramError& error) {
    EXPECT_NE(std::string(error.what()).find("/sleep"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(view.log.empty());
  EXPECT_FALSE(session.counting());
  // An action offered is chosen before the countdown starts.
  applyCommands(parseCommandLine({"/restart", "/start", "0:05"}).commands, session, view,
                NoClock());
  EXPECT_EQ(view.chosen, PowerActionId::Restart);
  EXPECT_TRUE(session.counting());
}

}  // namespace
