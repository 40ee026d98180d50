#pragma once
// Included ahead of every source of the tests and of GoogleTest where the C++ library has no
// std::mutex (the 32-bit build's compiler uses the Win32 threading model). On Windows
// GoogleTest's own locks are critical sections and need nothing from the library; only its
// Notification, which its self-tests use to hold threads back until they may start, is written
// with std::mutex. This one takes its place; the project's tests never use it.
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
