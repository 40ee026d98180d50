// Waiting for a quiet PC in the real window, with readings from a stand-in sampler: the dialog
// of the window menu, driven from a second thread as a user would (check boxes, numbers, Enter,
// Esc), the wait in the window's controls, and the countdown it starts.
#include <windows.h>

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/win/quiet_dialog_win.h"
#include "app/win/window_menu_win.h"
#include "tests/support/quiet_samples.h"
#include "tests/window/assistive_view_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A machine at 1 KB/s, 1 % processor load and 1 MB/s on its disks, silent and untouched for an
// hour unless someone types or a film plays; each reading lies 20 s after the one before, so that
// a minute of quiet takes three readings.
class SteppingSampler : public QuietSampler {
 public:
  double kbps = 1;
  bool typing = false;   // a key is pressed just before each reading
  bool playing = false;  // sound at -18 dBFS all the time
  int taken = 0;
  bool askedForEverything = false;  // a reading asked for the sound and the disks too
  QuietSample sample(const QuietSettings& chosen) override {
    askedForEverything = askedForEverything || (chosen.networkOn && chosen.cpuOn &&
                                                chosen.inputOn && chosen.soundOn && chosen.diskOn);
    ++taken;
    now_.awakeMs += 20000;
    now_.runningMs += 20000;
    received_ += static_cast<std::uint64_t>(kbps * 1024 * 20);
    now_.interfaces = oneAdapter(received_);
    now_.processor->total += 2000;
    now_.processor->idle += 1980;
    *now_.inputIdleMs = typing ? 0 : *now_.inputIdleMs + 20000;
    if (playing) now_.sound->heardMs += 20000;
    now_.sound->recentPeak = playing ? 0.125 : 0.0;
    *now_.diskBytes += 20 * 1024 * 1024;
    return now_;
  }

 private:
  std::uint64_t received_ = 0;
  QuietSample now_{1000000,        1000000, oneAdapter(0), ProcessorTimes{0, 0}, 3600000,
                   SoundReading{}, 0};
};

// Waits, bounded, for the window of a class that this process shows.
HWND waitForWindow(const wchar_t* className, milliseconds limit = seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (const HWND window = FindWindowW(className, nullptr)) {
      if (IsWindowVisible(window)) return window;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return nullptr;
}

class QuietWaitWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    sampler_ = &sampler;
    WindowTest::SetUp();
    createForm();
  }
  // One run of the sampling timer.
  void sample() { SendMessageW(form().handle(), WM_TIMER, TForm1::kSamplingTimerId, 0); }
  // Opens the dialog from the window menu and runs steps on a second thread while it is open;
  // the dialog is closed afterwards in any case, so that a failed step never leaves it open.
  void withDialog(const std::function<void(HWND)>& steps) {
    std::atomic<bool> done{false};
    TestThread driver([&] {
      const HWND dialog = waitForWindow(kQuietDialogClass);
      if (dialog) {
        steps(dialog);
        std::this_thread::sleep_for(milliseconds(200));
        if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
      } else {
        ADD_FAILURE() << "the dialog did not open";
      }
      done = true;
    });
    PostMessageW(form().handle(), WM_SYSCOMMAND, WindowMenu::kQuietCommand, 0);
    const bool finished = pumpUntil([&] { return done.load(); }, seconds(30));
    driver.join();
    ASSERT_TRUE(finished);
    // The real timer is silenced, so that readings are the test's own.
    KillTimer(form().handle(), TForm1::kSamplingTimerId);
  }
  std::wstring status() { return text(control(ControlId::Panel_Status)); }
  // Presses OK in the dialog (from the driving thread) and answers the message it shows: its
  // text, or nothing when no message came within seconds.
  static std::wstring complaintOnOk(HWND dialog) {
    DialogAnswerer answerer(IDOK);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    const auto limit = std::chrono::steady_clock::now() + seconds(10);
    while (!answerer.answered() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(milliseconds(20));
    std::this_thread::sleep_for(milliseconds(100));
    return answerer.seen().text;
  }
  static void setItemText(HWND dialog, int id, const wchar_t* value) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
  }

  SteppingSampler sampler;
};

TEST_F(QuietWaitWindowTest, TheDialogStartsTheWaitWhichStartsTheCountdown) {
  setText(ControlId::SpinEdit_Minute, L"2");
  std::wstring title, networkNow, inputNow, complaint;
  withDialog([&](HWND dialog) {
    title = text(dialog);
    // The live values come in within a second or two.
    const auto end = std::chrono::steady_clock::now() + seconds(5);
    while (text(GetDlgItem(dialog, kQuietNetworkNow)) == L"wird gemessen …" &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(milliseconds(50));
    networkNow = text(GetDlgItem(dialog, kQuietNetworkNow));
    inputNow = text(GetDlgItem(dialog, kQuietInputNow));
    // A threshold out of range is refused with a message, and the dialog stays.
    setItemText(dialog, kQuietNetworkEdit, L"0");
    complaint = complaintOnOk(dialog);
    EXPECT_TRUE(IsWindow(dialog));
    SendMessageW(GetDlgItem(dialog, kQuietNetworkEdit), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"250"));
    SendMessageW(GetDlgItem(dialog, kQuietCpuCheck), BM_CLICK, 0, 0);  // processor off
    SendMessageW(GetDlgItem(dialog, kQuietMinutesEdit), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"1"));
    // Enter in a number field is OK.
    PostMessageW(GetDlgItem(dialog, kQuietMinutesEdit), WM_KEYDOWN, VK_RETURN, 0);
    const auto closed = std::chrono::steady_clock::now() + seconds(10);
    while (IsWindow(dialog) && std::chrono::steady_clock::now() < closed)
      std::this_thread::sleep_for(milliseconds(20));
  });
  EXPECT_EQ(title, L"Starten, wenn der PC ruht");
  EXPECT_EQ(networkNow, L"jetzt 1 KB/s");
  EXPECT_EQ(inputNow.rfind(L"zuletzt vor 1:0", 0), 0u) << inputNow;
  EXPECT_EQ(complaint, L"Bitte bei „Netzwerk unter“ eine ganze Zahl von 1 bis 10000000 eingeben.");

  ASSERT_TRUE(form().waitingForQuiet());
  EXPECT_EQ(status(), L"Wartet auf Ruhe …");
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(taskbar_.calls.back(), "busy");
  EXPECT_EQ(power_.executionStates.back(), "ES_CONTINUOUS | ES_SYSTEM_REQUIRED");
  const QuietSettings stored = form().quietSettings();
  EXPECT_TRUE(stored.networkOn && stored.networkKBps == 250 && !stored.cpuOn &&
              stored.minutes == 1);

  sample();
  EXPECT_EQ(status(), L"Ruhig seit 0:20 von 1:00");
  sample();
  sample();
  EXPECT_FALSE(form().waitingForQuiet());
  ASSERT_TRUE(form().counting());
  EXPECT_EQ(SendMessageW(control(ControlId::ProgressBar1), PBM_GETRANGE, FALSE, 0), 120);
  tick();
  EXPECT_EQ(status(), L"02:00 ");
  click(ControlId::Button_Stop);

  // The thresholds are kept in the settings file when the window closes, and come back.
  SendMessageW(form().handle(), WM_CLOSE, 0, 0);
  destroyForm();
  const std::string file = readSettings();
  EXPECT_NE(file.find("NetworkKBps=\"250\""), std::string::npos) << file;
  EXPECT_NE(file.find("CpuOn=\"0\""), std::string::npos) << file;
  createForm();
  EXPECT_EQ(form().quietSettings().networkKBps, 250);
  EXPECT_EQ(form().quietSettings().minutes, 1);
}

// Numbers above their ranges and a wait for nothing are refused, each with its message; the
// dialog stays open, and once it is closed nothing was stored and nothing waits.
TEST_F(QuietWaitWindowTest, TheDialogRefusesWhatItCannotWaitFor) {
  const struct {
    const char* name;
    int edit;  // 0: every measure switched off instead
    const wchar_t* value;
    const wchar_t* valid;
    const wchar_t* message;
  } cases[] = {
      {"network", kQuietNetworkEdit, L"10000001", L"100",
       L"Bitte bei „Netzwerk unter“ eine ganze Zahl von 1 bis 10000000 eingeben."},
      {"processor", kQuietCpuEdit, L"101", L"10",
       L"Bitte bei „Prozessor unter“ eine ganze Zahl von 1 bis 100 eingeben."},
      {"minutes", kQuietMinutesEdit, L"1441", L"5",
       L"Bitte bei „… seit mindestens“ eine ganze Zahl von 1 bis 1440 eingeben."},
      {"every measure off", 0, nullptr, nullptr,
       L"Auf Ruhe kann nicht gewartet werden: Netzwerk, Prozessor, Eingabe, Ton und "
       L"Datenträger sind alle abgewählt."},
  };
  std::vector<std::wstring> complaints;
  std::vector<bool> stayed;
  withDialog([&](HWND dialog) {
    for (const auto& c : cases) {
      if (c.edit) {
        setItemText(dialog, c.edit, c.value);
      } else {  // input is off as it comes
        SendMessageW(GetDlgItem(dialog, kQuietNetworkCheck), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, kQuietCpuCheck), BM_CLICK, 0, 0);
      }
      complaints.push_back(complaintOnOk(dialog));
      stayed.push_back(IsWindow(dialog) != FALSE);
      if (c.edit) setItemText(dialog, c.edit, c.valid);
    }
  });
  ASSERT_EQ(complaints.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(complaints[i], cases[i].message);
    EXPECT_TRUE(stayed[i]) << "the dialog closed";
  }
  EXPECT_FALSE(form().waitingForQuiet());
  EXPECT_EQ(quietFields(form().quietSettings()), quietFields(QuietSettings{}))
      << "the refused thresholds were stored";
}

// The sound and the disks in the dialog: their live values, the disks' range, and a wait that
// watches both, kept in the settings file.
TEST_F(QuietWaitWindowTest, TheDialogWatchesTheSoundAndTheDisks) {
  sampler.playing = true;
  std::wstring soundNow, diskNow, complaint;
  bool diskEditEnabled = true;
  withDialog([&](HWND dialog) {
    const auto end = std::chrono::steady_clock::now() + seconds(5);
    while (text(GetDlgItem(dialog, kQuietDiskNow)) == L"wird gemessen …" &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(milliseconds(50));
    soundNow = text(GetDlgItem(dialog, kQuietSoundNow));
    diskNow = text(GetDlgItem(dialog, kQuietDiskNow));
    diskEditEnabled = IsWindowEnabled(GetDlgItem(dialog, kQuietDiskEdit)) != FALSE;
    SendMessageW(GetDlgItem(dialog, kQuietSoundCheck), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(dialog, kQuietDiskCheck), BM_CLICK, 0, 0);
    setItemText(dialog, kQuietDiskEdit, L"100001");
    complaint = complaintOnOk(dialog);
    setItemText(dialog, kQuietDiskEdit, L"20");
    setItemText(dialog, kQuietMinutesEdit, L"1");
    PostMessageW(GetDlgItem(dialog, kQuietDiskEdit), WM_KEYDOWN, VK_RETURN, 0);
    const auto closed = std::chrono::steady_clock::now() + seconds(10);
    while (IsWindow(dialog) && std::chrono::steady_clock::now() < closed)
      std::this_thread::sleep_for(milliseconds(20));
  });
  EXPECT_EQ(soundNow, L"Ton: \u221218 dB");
  EXPECT_EQ(diskNow, L"jetzt 1,0 MB/s");
  EXPECT_FALSE(diskEditEnabled) << "the disks' field is open while they are not chosen";
  EXPECT_TRUE(sampler.askedForEverything) << "the dialog did not ask for the sound and disks";
  EXPECT_EQ(complaint, L"Bitte bei „Datenträger unter“ eine ganze Zahl von 1 bis 100000 eingeben.");
  ASSERT_TRUE(form().waitingForQuiet());
  const QuietSettings stored = form().quietSettings();
  EXPECT_TRUE(stored.soundOn && stored.diskOn && stored.diskMBps == 20);

  // The film plays on: the wait says so, and goes on; once it ends, a minute of silence counts.
  for (int i = 0; i < 4; ++i) sample();
  EXPECT_TRUE(form().waitingForQuiet());
  EXPECT_EQ(status(), L"Wartet auf Ruhe: Netz 1 KB/s, CPU 1 %, Ton 60 s/min, Datenträger 1,0 MB/s");
  sampler.playing = false;
  for (int i = 0; i < 6; ++i) sample();
  EXPECT_FALSE(form().waitingForQuiet()) << status();
  EXPECT_TRUE(form().counting());
  click(ControlId::Button_Stop);

  SendMessageW(form().handle(), WM_CLOSE, 0, 0);
  destroyForm();
  const std::string file = readSettings();
  for (const char* key : {"SoundOn=\"1\"", "DiskOn=\"1\"", "DiskMBps=\"20\""})
    EXPECT_NE(file.find(key), std::string::npos) << key << " in " << file;
}

// Unticking "Eingabe" leaves input out of the wait: with someone typing all the time, the wait
// still ends after its minute.
TEST_F(QuietWaitWindowTest, UntickingInputStopsInputBeingWatched) {
  form().setQuietSettings(QuietSettings{true, 100, true, 10, true, 1});
  sampler.typing = true;
  withDialog([](HWND dialog) {
    SendMessageW(GetDlgItem(dialog, kQuietInputCheck), BM_CLICK, 0, 0);
    PostMessageW(GetDlgItem(dialog, kQuietMinutesEdit), WM_KEYDOWN, VK_RETURN, 0);
    const auto closed = std::chrono::steady_clock::now() + seconds(10);
    while (IsWindow(dialog) && std::chrono::steady_clock::now() < closed)
      std::this_thread::sleep_for(milliseconds(20));
  });
  ASSERT_TRUE(form().waitingForQuiet());
  EXPECT_FALSE(form().quietSettings().inputOn);
  for (int i = 0; i < 3; ++i) sample();
  EXPECT_FALSE(form().waitingForQuiet()) << status();
  EXPECT_TRUE(form().counting());
  click(ControlId::Button_Stop);
}

TEST_F(QuietWaitWindowTest, EscClosesTheDialogAndNothingStarts) {
  withDialog([](HWND dialog) {
    SendMessageW(GetDlgItem(dialog, kQuietNetworkEdit), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"999"));
    PostMessageW(GetDlgItem(dialog, kQuietNetworkCheck), WM_KEYDOWN, VK_ESCAPE, 0);
    const auto closed = std::chrono::steady_clock::now() + seconds(10);
    while (IsWindow(dialog) && std::chrono::steady_clock::now() < closed)
      std::this_thread::sleep_for(milliseconds(20));
    EXPECT_FALSE(IsWindow(dialog)) << "Esc did not close the dialog";
  });
  EXPECT_FALSE(form().waitingForQuiet());
  EXPECT_EQ(form().quietSettings().networkKBps, 100);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
}

TEST_F(QuietWaitWindowTest, ABusyPcKeepsWaitingUntilStop) {
  sampler.kbps = 500;
  form().applyCommands(parseCommandLine({"/idle", "1", "/start", "0:03"}).commands);
  ASSERT_TRUE(form().waitingForQuiet());
  KillTimer(form().handle(), TForm1::kSamplingTimerId);
  for (int i = 0; i < 6; ++i) sample();
  EXPECT_TRUE(form().waitingForQuiet());
  EXPECT_EQ(status(), L"Wartet auf Ruhe: Netz 500 KB/s, CPU 1 %");
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"3");
  click(ControlId::Button_Stop);
  EXPECT_FALSE(form().waitingForQuiet());
  EXPECT_EQ(status(), L"Status..");
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_EQ(power_.executionStates.back(), "ES_CONTINUOUS");
  const int taken = sampler.taken;
  sample();  // a late timer message reads nothing
  EXPECT_EQ(sampler.taken, taken);
}

}  // namespace

namespace {

// The number fields follow their check boxes, and a static text before a field names it for a
// screen reader: each is named by its own label and unit, never by the neighbouring live value.
// Every label, unit, live value and check box is drawn in the dark scheme's text colour.
TEST_F(QuietWaitWindowTest, TheFieldsAreNamedByTheirLabelsAndReadInTheSchemesColours) {
  DarkScheme dark;
  withDialog([&](HWND dialog) {
    const ComApartment apartment;
    const struct {
      int id;
      const wchar_t* name;
    } cases[] = {
        {kQuietNetworkCheck, L"Netzwerk unter"},   {kQuietNetworkEdit, L"Netzwerk unter (KB/s)"},
        {kQuietCpuEdit, L"Prozessor unter (%)"},   {kQuietDiskEdit, L"Datenträger unter (MB/s)"},
        {kQuietMinutesEdit, L"… seit mindestens"}, {kQuietSoundCheck, L"Keine Tonwiedergabe"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.id);
      EXPECT_EQ(accessibleName(GetDlgItem(dialog, c.id)), c.name);
    }
    std::this_thread::sleep_for(milliseconds(1500));  // painted, with its live values
    EXPECT_THAT(captionsNotIn(dialog, DarkScheme::kText), ::testing::IsEmpty());
    EXPECT_GE(captionsNotIn(dialog, RGB(255, 0, 255)).size(), 10u) << "the texts looked at";
  });
}

}  // namespace
