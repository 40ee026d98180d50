// The icon in the notification area: when it shows, its picture, and its tooltip in every
// state, for every action, as the session reports it.
#include "app/notification_icon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

CountdownState counting(std::int64_t seconds) {
  CountdownState state;
  state.activity = CountdownActivity::Counting;
  state.secondsLeft = seconds;
  return state;
}

TEST(NotificationIcon, TheTooltipSaysWhatWillHappenAndWhen) {
  CountdownState program;
  program.activity = CountdownActivity::WaitingForProgram;
  program.program = "ffmpeg.exe";
  CountdownState quiet;
  quiet.activity = CountdownActivity::WaitingForQuiet;
  quiet.quietMs = 4500;
  quiet.quietMinutes = 1;
  CountdownState busy = quiet;
  busy.quietMs = 0;
  busy.quietMinutes = 90;
  const struct {
    const char* name;
    CountdownState state;
    std::optional<PowerActionId> action;
    const char* tip;
  } cases[] = {
      {"idle", CountdownState{}, PowerActionId::PowerOff, "Abschalt-Timer – bereit"},
      {"counting", counting(5025), PowerActionId::PowerOff, "Ausschalten in 1:23:45"},
      {"hibernate", counting(5025), PowerActionId::Hibernate, "Hibernate in 1:23:45"},
      {"sleep", counting(59), PowerActionId::Sleep, "Energie sparen in 0:00:59"},
      {"restart", counting(3600), PowerActionId::Restart, "Neu starten in 1:00:00"},
      {"log off", counting(600), PowerActionId::LogOff, "Abmelden in 0:10:00"},
      {"lock", counting(61), PowerActionId::Lock, "Sperren in 0:01:01"},
      {"displays off", counting(30), PowerActionId::DisplayOff, "Bildschirm aus in 0:00:30"},
      {"no action", counting(90), std::nullopt, "Ablauf in 0:01:30"},
      {"hours above 99", counting(123 * 3600 + 4 * 60 + 5), PowerActionId::PowerOff,
       "Ausschalten in 123:04:05"},
      {"days count as hours", counting(2 * 86400 + 1), PowerActionId::PowerOff,
       "Ausschalten in 48:00:01"},
      {"the longest delay", counting(2147483647), PowerActionId::PowerOff,
       "Ausschalten in 596523:14:07"},
      {"the last second", counting(1), PowerActionId::PowerOff, "Ausschalten in 0:00:01"},
      {"the empty status", counting(0), PowerActionId::PowerOff, "Ausschalten in 0:00:00"},
      {"after +10 Min in the last minute", counting(45 + 600), PowerActionId::PowerOff,
       "Ausschalten in 0:10:45"},
      {"waiting for a program", program, PowerActionId::PowerOff, "Wartet auf ffmpeg.exe"},
      {"quiet for a while", quiet, PowerActionId::PowerOff, "Wartet auf Ruhe (0:04 von 1:00)"},
      {"not quiet yet, a long period", busy, std::nullopt, "Wartet auf Ruhe (0:00 von 1:30:00)"},
  };
  for (const auto& c : cases) EXPECT_EQ(trayTip(c.state, c.action), c.tip) << c.name;
}

TEST(NotificationIcon, ThePictureShowsTheState) {
  CountdownState program;
  program.activity = CountdownActivity::WaitingForProgram;
  CountdownState quiet;
  quiet.activity = CountdownActivity::WaitingForQuiet;
  EXPECT_EQ(trayPicture(CountdownState{}), TrayPicture::Idle);
  EXPECT_EQ(trayPicture(counting(10)), TrayPicture::Counting);
  EXPECT_EQ(trayPicture(program), TrayPicture::Waiting);
  EXPECT_EQ(trayPicture(quiet), TrayPicture::Waiting);
}

// "während es zählt" shows it while a countdown or a wait runs, "immer" always, "nie" never; a
// window hidden there after minimising has it whatever the option, or nothing would bring the
// window back.
TEST(NotificationIcon, ItShowsAsTheOptionSays) {
  const struct {
    TrayIconMode mode;
    bool active, hidden, shown;
  } cases[] = {
      {TrayIconMode::WhileActive, false, false, false},
      {TrayIconMode::WhileActive, true, false, true},
      {TrayIconMode::Always, false, false, true},
      {TrayIconMode::Always, true, false, true},
      {TrayIconMode::Never, true, false, false},
      {TrayIconMode::Never, false, false, false},
      {TrayIconMode::Never, false, true, true},
      {TrayIconMode::WhileActive, false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trayIconShown(c.mode, c.active, c.hidden), c.shown)
        << static_cast<int>(c.mode) << (c.active ? " active" : "") << (c.hidden ? " hidden" : "");
}

}  // namespace
