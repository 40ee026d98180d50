// Waiting for a quiet PC as a state of the countdown session, through a fake window whose
// sampler answers scripted readings: what the window shows, how the wait ends, and the switches
// that start it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_line/command_application.h"
#include "countdown/countdown_session.h"
#include "common/program_error.h"
#include "tests/countdown/fake_countdown_view.h"
#include "tests/support/quiet_samples.h"

namespace {

class NoClock : public LocalClock {
 public:
  Delay delayUntil(ClockTime) const override { return Delay{0, 0}; }
  ClockTimeStart startAt(ClockTime) const override { return {}; }
};

// Readings every two seconds of a machine that receives kbps KB/s, is busy 2 % of the time and
// has its disks at diskMBps, with no input for an hour; a film plays, or nothing.
std::vector<QuietSample> readings(int count, double kbps, bool film = false, double diskMBps = 1) {
  std::vector<QuietSample> samples;
  QuietSample now;
  now.awakeMs = now.runningMs = 50000;
  now.interfaces = oneAdapter(0);
  now.processor = ProcessorTimes{0, 0};
  now.inputIdleMs = 3600000;
  now.sound = SoundReading{};
  now.diskBytes = 0;
  for (int i = 0; i < count; ++i) {
    samples.push_back(now);
    now.awakeMs += 2000;
    now.runningMs += 2000;
    now.interfaces->front().received += static_cast<std::uint64_t>(kbps * 2048);
    now.processor->total += 100;
    now.processor->idle += 98;
    *now.inputIdleMs += 2000;
    if (film) now.sound->heardMs += 2000;
    *now.diskBytes += static_cast<std::uint64_t>(diskMBps * 2 * 1024 * 1024);
  }
  return samples;
}

class QuietSessionTest : public ::testing::Test {
 protected:
  void apply(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = parseCommandLine(words);
    ASSERT_FALSE(parsed.error);
    applyCommands(parsed.commands, session_, view_, NoClock());
  }
  void samples(int count) {
    for (int i = 0; i < count; ++i) session_.sampleQuiet();
  }
  static QuietSettings oneMinute() {
    QuietSettings settings;
    settings.minutes = 1;
    return settings;
  }

  FakeCountdownView view_;
  RecordingPowerControl power_;
  CountdownSession session_{view_, power_};
};

// The wait shows itself as waiting for a program does (Start disabled, Stop enabled, a busy task
// bar button, no idle sleep) and tells where it stands; once quiet for the whole period, the
// countdown starts with the fields' delay as it stands then, exactly as Start.
TEST_F(QuietSessionTest, AfterTheQuietPeriodTheCountdownStartsWithTheFieldsDelay) {
  view_.sampler.samples = readings(40, 1);
  view_.minutes = 10;
  session_.waitForQuiet(oneMinute());
  EXPECT_TRUE(session_.waitingForQuiet());
  EXPECT_TRUE(session_.active());
  EXPECT_FALSE(session_.counting());
  EXPECT_EQ(view_.status, "Wartet auf Ruhe …");
  EXPECT_TRUE(view_.countingShown);
  EXPECT_TRUE(view_.taskbarBusy);
  EXPECT_TRUE(view_.sampling);
  EXPECT_FALSE(view_.ticking);
  EXPECT_TRUE(power_.awakeHeld());

  samples(10);
  EXPECT_EQ(view_.status, "Ruhig seit 0:20 von 1:00");
  view_.minutes = 3;  // changed while waiting
  samples(19);
  EXPECT_TRUE(session_.waitingForQuiet()) << "58 s of quiet are not a minute";
  session_.sampleQuiet();
  EXPECT_FALSE(session_.waitingForQuiet());
  EXPECT_TRUE(session_.counting());
  EXPECT_FALSE(view_.sampling);
  EXPECT_EQ(view_.progress.maximum, 180);
  EXPECT_FALSE(view_.taskbarBusy);
  ASSERT_TRUE(view_.taskbar);
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true}));
  session_.tick();
  EXPECT_EQ(view_.status, "03:00 ");
  session_.sampleQuiet();  // a late sampling changes nothing
  EXPECT_EQ(view_.status, "03:00 ");
}

TEST_F(QuietSessionTest, ABusyPcKeepsTheWaitGoingAndSaysWhy) {
  view_.sampler.samples = readings(100, 300);
  session_.waitForQuiet(oneMinute());
  samples(99);
  EXPECT_TRUE(session_.waitingForQuiet());
  EXPECT_EQ(view_.status, "Wartet auf Ruhe: Netz 300 KB/s, CPU 2 %");
}

// A measure that cannot be read, or none chosen: the wait does not start, and what ran goes on.
TEST_F(QuietSessionTest, AWaitThatCannotStartChangesNothing) {
  const struct {
    const char* name;
    QuietSettings settings;
    std::function<void(QuietSample&)> spoil;
    const char* message;
  } cases[] = {
      {"network", QuietSettings{}, [](QuietSample& s) { s.interfaces.reset(); },
       "Auf Ruhe kann nicht gewartet werden: die Netzwerklast lässt sich auf diesem PC nicht "
       "messen."},
      {"processor and input", QuietSettings{false, 100, true, 10, true, 5},
       [](QuietSample& s) {
         s.processor.reset();
         s.inputIdleMs.reset();
       },
       "Auf Ruhe kann nicht gewartet werden: die Prozessorlast, die letzte Eingabe lässt sich auf "
       "diesem PC nicht messen."},
      {"sound and disks where Core Audio and the disks' counters are missing",
       QuietSettings{false, 100, false, 10, false, 5, true, true, 5},
       [](QuietSample& s) {
         s.sound.reset();
         s.diskBytes.reset();
       },
       "Auf Ruhe kann nicht gewartet werden: die Tonwiedergabe, die Datenträgerlast lässt sich "
       "auf diesem PC nicht messen."},
      {"the disks alone", QuietSettings{false, 100, false, 10, false, 5, false, true, 5},
       [](QuietSample& s) { s.diskBytes.reset(); },
       "Auf Ruhe kann nicht gewartet werden: die Datenträgerlast lässt sich auf diesem PC nicht "
       "messen."},
      {"nothing chosen", QuietSettings{false, 100, false, 10, false, 5}, [](QuietSample&) {},
       "Auf Ruhe kann nicht gewartet werden: Netzwerk, Prozessor, Eingabe, Ton und Datenträger "
       "sind alle abgewählt."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.minutes = 5;
    session_.start();
    view_.sampler.samples = readings(1, 1);
    c.spoil(view_.sampler.samples.front());
    try {
      session_.waitForQuiet(c.settings);
      ADD_FAILURE() << "no error";
    } catch (const ProgramError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_TRUE(session_.counting()) << "the countdown goes on";
    EXPECT_FALSE(session_.waitingForQuiet());
    EXPECT_FALSE(view_.sampling);
    EXPECT_EQ(power_.keepAwake, std::vector<bool>{true});
  }
}

// Each reading of a wait asks the sampler for the wait's own measures only (a measure left out
// costs nothing), and each wait, a replacing one too, has the sampler look afresh at what it
// reads (the adapters) once, at its start.
TEST_F(QuietSessionTest, TheWaitReadsOnlyItsMeasuresAndStartsOverOnce) {
  const struct {
    const char* name;
    QuietSettings settings;
  } cases[] = {
      {"network alone", QuietSettings{true, 100, false, 10, false, 1}},
      {"processor and input", QuietSettings{false, 100, true, 10, true, 1}},
      {"all three", QuietSettings{true, 200, true, 20, true, 1}},
      // The sound's meters and the disks' counter run only while readings ask for them.
      {"sound and disks", QuietSettings{false, 100, false, 10, false, 1, true, true, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    view_.sampler.samples = readings(100, 1);
    session_.waitForQuiet(c.settings);
    samples(5);
    ASSERT_EQ(view_.sampler.asked.size(), 6u) << "the first reading and five more";
    for (const ScriptedSampler::Asked& asked : view_.sampler.asked) {
      EXPECT_EQ(quietFields(asked.chosen), quietFields(c.settings));
      EXPECT_EQ(asked.startedOver, 1) << "once, before the first reading";
    }
    session_.waitForQuiet(c.settings);
    EXPECT_EQ(view_.sampler.asked.back().startedOver, 2) << "a wait that replaces a wait";
  }
}

// Every way a wait for quiet ends other than quiet: the sampling stops, the system may sleep
// again, and only a new countdown or wait runs on.
TEST_F(QuietSessionTest, EveryWayOutEndsTheWait) {
  const struct {
    const char* name;
    std::function<void()> end;
    bool counts;  // a countdown runs afterwards
    bool waitsForProgram;
  } cases[] = {
      {"Stop", [this] { session_.stop(); }, false, false},
      {"the window closes (also log-off)", [this] { session_.end(); }, false, false},
      {"a handed-over /stop", [this] { apply({"/stop"}); }, false, false},
      {"Start", [this] { session_.start(); }, true, false},
      {"a handed-over /after",
       [this] {
         apply({"/after", "a.exe"});
       },
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.minutes = 5;
    view_.sampler.samples = readings(100, 1);
    session_.waitForQuiet(oneMinute());
    c.end();
    EXPECT_FALSE(session_.waitingForQuiet());
    EXPECT_FALSE(view_.sampling);
    EXPECT_EQ(session_.counting(), c.counts);
    EXPECT_EQ(session_.waiting(), c.waitsForProgram);
    EXPECT_EQ(power_.awakeHeld(), c.counts || c.waitsForProgram);
    samples(40);  // a late sampling starts nothing
    EXPECT_EQ(session_.counting(), c.counts);
  }
}

// /idle waits with the stored thresholds unless /net, /cpu, /input, /sound and /disk set them for
// this wait; the stored ones stay as they are. With /start, that delay follows the quiet period.
TEST_F(QuietSessionTest, IdleWaitsWithTheStoredThresholdsOrThoseOfTheCommandLine) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    double kbps;  // the network's load during the wait; the processor is at 2 %
    bool startsAfterAMinute;
    bool typing = false;  // someone types between every two readings
    bool film = false;    // sound plays all the time
    double diskMBps = 1;  // the disks' load
  } cases[] = {
      {"stored thresholds, a download above them", {"/idle", "1"}, 300, false},
      {"stored thresholds, quiet", {"/idle", "1"}, 50, true},
      {"the network left out", {"/idle", "1", "/net", "off"}, 5000, true},
      {"a higher network threshold", {"/idle", "1", "/net", "400"}, 300, true},
      {"a lower processor threshold", {"/idle", "1", "/cpu", "1"}, 1, false},
      {"/idle's period of two minutes", {"/idle", "2"}, 1, false},
      {"input as the only measure",
       {"/idle", "1", "/net", "off", "/cpu", "off", "/input"},
       5000,
       true},
      // A threshold is met by a load that does not exceed it: /net's value is taken as it is.
      {"exactly at the network threshold", {"/idle", "1", "/net", "300"}, 300, true},
      {"just above the network threshold", {"/idle", "1", "/net", "299"}, 300, false},
      {"exactly at the processor threshold", {"/idle", "1", "/cpu", "2"}, 1, true},
      {"input not watched as stored, someone types", {"/idle", "1"}, 1, true, true},
      {"/input, someone types", {"/idle", "1", "/input"}, 1, false, true},
      {"/input, nobody types", {"/idle", "1", "/input"}, 1, true},
      {"sound not watched as stored, a film plays", {"/idle", "1"}, 1, true, false, true},
      {"/sound, a film plays", {"/idle", "1", "/sound"}, 1, false, false, true},
      {"/sound, silence", {"/idle", "1", "/sound"}, 1, true},
      {"sound as the only measure",
       {"/idle", "1", "/net", "off", "/cpu", "off", "/sound"},
       5000,
       true},
      {"disks not watched as stored, an installer unpacks",
       {"/idle", "1"},
       1,
       true,
       false,
       false,
       40},
      {"/disk 5, an installer unpacks at 40 MB/s",
       {"/idle", "1", "/disk", "5"},
       1,
       false,
       false,
       false,
       40},
      {"/disk 50 lets it pass", {"/idle", "1", "/disk", "50"}, 1, true, false, false, 40},
      {"/disk off", {"/idle", "1", "/disk", "off"}, 1, true, false, false, 40},
      {"the disks as the only measure",
       {"/idle", "1", "/net", "off", "/cpu", "off", "/disk", "5"},
       5000,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.sampler.samples = readings(200, c.kbps, c.film, c.diskMBps);
    if (c.typing)
      for (QuietSample& sample : view_.sampler.samples) sample.inputIdleMs = 500;
    apply(c.words);
    EXPECT_TRUE(session_.waitingForQuiet());
    samples(30);
    EXPECT_EQ(session_.counting(), c.startsAfterAMinute);
    EXPECT_EQ(quietFields(view_.storedQuiet), quietFields(QuietSettings{}))
        << "the stored thresholds stay";
  }
}

// The countdown after the quiet period cannot start (a delay beyond the progress bar's range
// typed meanwhile, or no timer left): the error passes to the window, which shows it, and the
// window is idle, neither waiting nor counting.
TEST_F(QuietSessionTest, ACountdownThatCannotStartAfterTheQuietPeriodLeavesTheWindowIdle) {
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"a delay too long", [this] { view_.hours = 596524; }},
      {"no timer", [this] { view_.timerFails = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.sampler.samples = readings(40, 1);
    session_.waitForQuiet(oneMinute());
    samples(29);
    ASSERT_TRUE(session_.waitingForQuiet());
    c.spoil();
    EXPECT_ANY_THROW(session_.sampleQuiet());
    EXPECT_FALSE(session_.active());
    EXPECT_FALSE(view_.sampling);
    EXPECT_FALSE(view_.ticking);
    EXPECT_FALSE(view_.countingShown);
    EXPECT_FALSE(view_.taskbarBusy);
    EXPECT_EQ(view_.status, "Status..");
    EXPECT_FALSE(power_.awakeHeld());
    samples(5);  // a sampling already on its way starts nothing
    EXPECT_FALSE(session_.active());
  }
}

TEST_F(QuietSessionTest, IdleWithStartSetsTheDelayAfterTheWaitAndReplacesACountdown) {
  view_.minutes = 5;
  session_.start();
  view_.sampler.samples = readings(40, 1);
  view_.log.clear();
  apply({"/idle", "1", "/start", "0:02", "/noask"});
  EXPECT_EQ(view_.log, (std::vector<std::string>{"setMitAbfrage 0", "samples", "shows counting",
                                                 "setStunde 0", "setMinute 2"}));
  samples(30);
  EXPECT_TRUE(session_.counting());
  EXPECT_EQ(view_.progress.maximum, 120);
}

}  // namespace

namespace {

// The wait for quiet as the icon in the notification area learns it: how long the PC has been
// quiet, of how long.
TEST_F(QuietSessionTest, TheStateSaysHowLongThePcHasBeenQuiet) {
  view_.sampler.samples = readings(40, 1);
  session_.waitForQuiet(oneMinute());
  ASSERT_FALSE(view_.states.empty());
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::WaitingForQuiet);
  EXPECT_EQ(view_.states.back().quietMinutes, 1);
  samples(10);
  EXPECT_EQ(view_.status, "Ruhig seit 0:20 von 1:00");
  EXPECT_EQ(view_.states.back().quietMs, 20000u);
  session_.stop();
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::Idle);
}

}  // namespace
