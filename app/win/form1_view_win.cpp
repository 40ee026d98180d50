// The countdown as the main window shows it: the status line, the progress bar and the task bar
// button, Start and Stop, the icon in the notification area, the one-second timer, the notice
// (with its sound) and the question at expiry.
#include "app/win/form1_win.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "countdown/power_notice.h"
#include "app/ui/win/application_win.h"
#include "app/win/message_dialog_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "common/program_error.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

void TForm1::showStatus(const std::string& text) {
  // The wait for quiet shows its reading every two seconds, often in the same words: setting
  // the same text again would only repaint the line.
  std::wstring wide = widen(text);
  if (wide == statusShown_) return;
  SetWindowTextW(control(ControlId::Panel_Status), wide.c_str());
  statusShown_ = std::move(wide);
}

void TForm1::showProgress(Progress progress) {
  const HWND bar = control(ControlId::ProgressBar1);
  // The range changes at Start and "+10 Min" only; a tick moves the position alone.
  if (progress.maximum != barMaximum_) {
    SendMessageW(bar, PBM_SETRANGE32, 0, progress.maximum);
    barMaximum_ = progress.maximum;
  }
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.position), 0);
}

void TForm1::showCounting(bool counting) {
  EnableWindow(control(ControlId::Button_Start), counting ? FALSE : TRUE);
  EnableWindow(control(ControlId::Button_Stop), counting ? TRUE : FALSE);
  // The button that can be pressed now takes the focus: at once where the window is active, and
  // when it is activated again where the countdown was started or ended from elsewhere (another
  // copy, the notice, the end of a wait), without taking the activation from another window.
  focus_.focus(control(counting ? ControlId::Button_Stop : ControlId::Button_Start));
}

void TForm1::startTicks() {
  // The lock at the end is confirmed by the session's report; where the registration failed at
  // creation (a program started with the session, before the system's services), it is tried
  // again here.
  sessionNotifications_.start(window_);
  Timer1.setInterval(1000);
  Timer1.setEnabled(true);
}

void TForm1::stopTicks() { Timer1.setEnabled(false); }

void TForm1::openNotice(const std::string& text, const std::string& warning) {
  notice_ = std::make_unique<NoticeWindow>(window_, accessibility(), applicationTitle(),
                                           widen(text), widen(warning));
}

void TForm1::updateNotice(const std::string& text, const std::string& warning) {
  if (!notice_) return;
  notice_->setText(widen(text), widen(warning));
  notice_->keepOnTop();
}

void TForm1::announceNotice(const std::string& text, const std::string& warning) {
  if (notice_) notice_->announce(widen(noticeAnnouncement(text, warning)), !warning.empty());
}

void TForm1::closeNotice() { notice_.reset(); }

void TForm1::soundNotice() {
  // The sound of the user's scheme for "Hinweis" (SystemExclamation); MessageBeep plays it
  // without waiting for it.
  MessageBeep(MB_ICONEXCLAMATION);
}

void TForm1::showState(const CountdownState& state) {
  state_ = state;
  updateTrayIcon();  // form1_tray_win.cpp
}

void TForm1::flashTaskbarButton(bool flash) {
  if (flash && (IsIconic(window_) || !thisProgramInFront())) {
    // Minimised or behind the program in use: the task bar button flashes until the window
    // comes to the front.
    FLASHWINFO info{sizeof info, window_, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&info);
    flashing_ = true;
  } else if (!flash && flashing_) {
    FLASHWINFO info{sizeof info, window_, FLASHW_STOP, 0, 0};
    FlashWindowEx(&info);
    flashing_ = false;
  }
}

bool TForm1::ask(const std::string& question) {
  return askYesNo(window_, widen(question), wideText(IDS_CONFIRM_CAPTION));
}

void TForm1::showTaskbarProgress(Progress progress) {
  if (options_.taskbar) options_.taskbar->show(progress.position, progress.maximum);
}

void TForm1::hideTaskbarProgress() {
  if (options_.taskbar) options_.taskbar->hide();
}

void TForm1::report(const std::string& message) { showException(window_, ProgramError(message)); }

void TForm1::showTaskbarBusy() {
  if (options_.taskbar) options_.taskbar->showBusy();
}

std::string TForm1::watchProgram(const ProgramTarget& target) { return watch_.watch(target); }

void TForm1::stopWatching() { watch_.stop(); }

void TForm1::closeWindow() { DestroyWindow(window_); }

void TForm1::startLateReportTimer(std::int32_t seconds) {
  // Called right after the system accepted a power-off: a timer that cannot be set costs only
  // the report, and an error box now would stand in the way of that power-off.
  SetTimer(window_, kLateReportTimerId, static_cast<UINT>(seconds) * 1000u, nullptr);
}

void TForm1::stopLateReportTimer() { KillTimer(window_, kLateReportTimerId); }

void TForm1::startQuestionTimer(std::int32_t seconds) {
  // Ten minutes are the most: where the timer cannot be set, the question keeps the system
  // awake not at all (and no error box stands in its way).
  if (!SetTimer(window_, kQuestionTimerId, static_cast<UINT>(seconds) * 1000u, nullptr))
    session_.questionAwakeOver();
}

void TForm1::stopQuestionTimer() { KillTimer(window_, kQuestionTimerId); }

ClockTime TForm1::clockNow() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ClockTime{now.wHour, now.wMinute, now.wSecond};
}

QuietSampler& TForm1::quietSampler() {
  return options_.sampler ? *options_.sampler : systemSampler_;
}

void TForm1::startSampling() {
  // Every two seconds: the status line stays current and a minute's average is smooth, while
  // the program wakes no more often than the display needs.
  if (!SetTimer(window_, kSamplingTimerId, kSamplingIntervalMs, nullptr))
    throwLastError(IDS_TIMER_FAILED);
}

void TForm1::stopSampling() { KillTimer(window_, kSamplingTimerId); }

std::optional<RunFirst> TForm1::storedRunFirst() { return runFirstStore().load(); }

void TForm1::startFirstRun(const RunFirst& run) { firstRun_.start(run); }

void TForm1::stopFirstRun() { firstRun_.stop(); }
