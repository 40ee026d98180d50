// The countdown's timer against the real system timer and clock: the clock it schedules by,
// and the ticks after the window's thread was held up.
#include "countdown/win/tick_timer_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock counts milliseconds, as the tick count does (the system's unbiased clock counts in
// units of 100 ns, which must become milliseconds).
TEST(TickTimerClock, CountsMillisecondsAsTheTickCountDoes) {
  const std::uint64_t clockBefore = unbiasedMilliseconds();
  const ULONGLONG tickBefore = GetTickCount64();
  Sleep(300);
  const std::uint64_t clockAdvance = unbiasedMilliseconds() - clockBefore;
  const ULONGLONG tickAdvance = GetTickCount64() - tickBefore;
  // Both clocks advance at the same rate; the tick count moves in steps of up to 16 ms.
  EXPECT_GE(clockAdvance + 50, tickAdvance);
  EXPECT_LE(clockAdvance, tickAdvance + 50);
  EXPECT_GE(clockAdvance, 250u);
}

class MessageWindow {
 public:
  MessageWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr)) {}
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  ~MessageWindow() { DestroyWindow(window_); }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

// The clock readings of the next count ticks, or fewer when one does not come within 5 s.
std::vector<std::uint64_t> nextTicks(TickTimer& timer, HWND window, std::size_t count) {
  std::vector<std::uint64_t> ticks;
  while (ticks.size() < count) {
    const std::uint64_t limit = unbiasedMilliseconds() + 5000;
    bool ticked = false;
    while (!ticked && unbiasedMilliseconds() < limit) {
      MSG message;
      if (!PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
        continue;
      }
      ticked = message.wParam == timer.id() && timer.fired();
    }
    if (!ticked) break;
    ticks.push_back(unbiasedMilliseconds());
  }
  return ticks;
}

// Held up for 3.5 s (a debugger, a frozen session), the timer does not make up the missed ticks
// in a burst: the next tick comes at once, then one a second again. Only a lower bound on the
// span of the next four ticks is checked (three intervals on the timer's grid, 3 s): a loaded
// machine only makes ticks later, while a burst brings them milliseconds apart.
TEST(TickTimer, AfterTheThreadWasHeldTheTicksComeASecondApartAgain) {
  MessageWindow window;
  ASSERT_NE(window.get(), nullptr);
  TickTimer timer(7);
  timer.setOwner(window.get());
  timer.setEnabled(true);
  ASSERT_EQ(nextTicks(timer, window.get(), 1).size(), 1u);
  Sleep(3500);
  const std::vector<std::uint64_t> ticks = nextTicks(timer, window.get(), 4);
  ASSERT_EQ(ticks.size(), 4u) << "the ticks stopped";
  EXPECT_GE(ticks[3] - ticks[0], 2000u) << "the missed ticks came in a burst";
  timer.setEnabled(false);
}

}  // namespace
