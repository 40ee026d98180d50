#pragma once
// A helper thread for the window tests (answering a message box, moving the window from
// another thread, handing over switches while the window's thread pumps). The 32-bit build is
// compiled with the Win32 threading model, whose C++ library has no std::thread, so the tests
// start their helpers through the C runtime's own thread call on both builds.
#include <windows.h>
#include <process.h>

#include <exception>
#include <functional>
#include <memory>

#include "common/win/unique_resource_win.h"

class TestThread {
 public:
  explicit TestThread(std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    const auto handle = _beginthreadex(nullptr, 0, run, owned.get(), 0, nullptr);
    if (handle == 0) std::terminate();  // as std::thread would throw: the test cannot go on
    owned.release();  // the thread owns it now
    handle_.reset(reinterpret_cast<HANDLE>(handle));
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;
  ~TestThread() { join(); }

  // Waits for the thread to end; nothing when it was detached or joined before.
  void join() {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
  }
  // Leaves the thread to run on by itself (whatever it uses it must own).
  void detach() { handle_.reset(); }

 private:
  // An exception leaving the body ends the test program, as with std::thread.
  static unsigned WINAPI run(void* body) noexcept {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return 0;
  }

  UniqueHandle handle_;
};
