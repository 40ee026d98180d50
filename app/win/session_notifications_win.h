#pragma once
// The session's own notifications (WM_WTSSESSION_CHANGE) for a window: that the session was
// locked, for one.
#include <windows.h>

// Registers a window for the notifications of its own session while it lives; unregisters
// before the window goes (the system asks for that).
class SessionNotifications {
 public:
  SessionNotifications() = default;
  SessionNotifications(const SessionNotifications&) = delete;
  SessionNotifications& operator=(const SessionNotifications&) = delete;
  ~SessionNotifications() { stop(); }

  // True when the window gets them from now on (also when it already did). The terminal
  // services may not be running yet in a program started with the session; a later call tries
  // again.
  bool start(HWND window);
  void stop();

 private:
  HWND window_ = nullptr;
};
