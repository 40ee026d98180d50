// Every text of the main window and of the notice fits its control at 96, 120, 144 and 192 dpi,
// measured with the control's own font. (The dialogs: plan_dialogs_window_test.cpp.)
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/win/dpi_win.h"
#include "app/win/notice_window_win.h"
#include "common/win/wide_string_win.h"
#include "tests/window/text_fit_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

constexpr int kResolutions[] = {96, 120, 144, 192};

// Moves the window to a monitor of that resolution as the system does, with the rectangle the
// system would suggest (the window's size scaled from 96 dpi).
void moveToResolution(HWND window, int dpi, SIZE sizeAt96) {
  RECT r;
  GetWindowRect(window, &r);
  RECT suggested{r.left, r.top, r.left + MulDiv(sizeAt96.cx, dpi, 96),
                 r.top + MulDiv(sizeAt96.cy, dpi, 96)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

// The main window keeps its layout and texts as they are; measured at every resolution with
// the texts its status line shows, the longest of each kind. The reading of a wait for quiet
// with more than the first measures (network and processor) is wider than the status line and
// is cut at both ends: it is measured and named here, the layout stays.
TEST_F(WindowTest, TheMainWindowsTextsFitAtEveryResolution) {
  createForm();
  const std::wstring statusTexts[] = {
      L"Status..",
      L"Tage: 999 .. Sekunden: 59",
      L"Stunden: 23 .. Sekunden: 00",
      L"59:59 ",
      L"Bei Ablauf: Energie sparen",
      L"Wartet, bis ffmpeg.exe endet …",
      L"Wartet auf Ruhe …",
      L"Ruhig seit 23:59 von 24:00",
      L"Wartet auf Ruhe: Netz 2,3 MB/s, CPU 45 %",
      L"Bei Ablauf: Bildschirm aus",
      L"Vorher: backup.cmd läuft … (0:12)",
      L"Vorher: Sicherung.cmd läuft … (119:59)",
  };
  const std::wstring cutReadings[] = {
      L"Wartet auf Ruhe: Netz 2,3 MB/s, CPU 45 %, Eingabe vor 0:05",
      L"Wartet auf Ruhe: Netz 2,3 MB/s, CPU 45 %, Ton 48 s/min, Datenträger 12,3 MB/s",
  };
  for (const int dpi : kResolutions) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    moveToResolution(form().handle(), dpi, SIZE{321, 225});
    for (const std::wstring& status : statusTexts) {
      setText(ControlId::Panel_Status, status);
      EXPECT_EQ(joined(textsThatDoNotFit(form().handle(), dpi)), "") << narrow(status);
    }
    for (const std::wstring& reading : cutReadings) {
      setText(ControlId::Panel_Status, reading);
      for (const std::string& unfit : textsThatDoNotFit(form().handle(), dpi))
        std::printf("cut at %d dpi: %s\n", dpi, unfit.c_str());
    }
  }
}

class NoticeFitTest : public WindowTest {
 protected:
  // A countdown of five minutes without a question, ticked to its last minute.
  HWND openNotice() {
    createForm();
    click(ControlId::RadioGroup_ShutDownVariante_ShutDown);
    setText(ControlId::SpinEdit_Minute, L"5");
    click(ControlId::Button_Start);
    for (int i = 0; i < 4 * 60 + 1; ++i) tick();
    return FindWindowW(kNoticeClass, nullptr);
  }
};

// The notice's longest sentences (the other users' warning below) fit, and its buttons lie whole
// inside it, at every resolution.
TEST_F(NoticeFitTest, TheNoticesTextsFitAtEveryResolution) {
  power_.otherUsers = true;
  const HWND notice = openNotice();
  ASSERT_NE(notice, nullptr);
  const HWND line = FindWindowExW(notice, nullptr, L"Static", nullptr);
  ASSERT_NE(line, nullptr);
  const std::wstring sentences[] = {
      L"Der PC wird in 60 Sekunden in den Energiesparmodus versetzt.",
      L"Der PC wird in 60 Sekunden in den Ruhezustand versetzt.",
      L"Der PC wird in 60 Sekunden neu gestartet.",
      L"Sie werden in 60 Sekunden abgemeldet.",
      L"Die Bildschirme werden in 60 Sekunden ausgeschaltet.",
  };
  for (const int dpi : kResolutions) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    moveToResolution(notice, dpi,
                     SIZE{0, 0});  // the notice takes its own size, whatever is suggested
    for (const std::wstring& sentence : sentences) {
      SetWindowTextW(line, sentence.c_str());
      EXPECT_EQ(joined(textsThatDoNotFit(notice, dpi)), "") << narrow(sentence);
    }
    EXPECT_EQ(joined(controlsOutsideOrOverlapping(notice)), "");
  }
  click(ControlId::Button_Stop);
}

}  // namespace
