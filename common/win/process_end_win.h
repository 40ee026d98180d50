#pragma once
// A message to a window when a process ends, posted by a wait of the system's thread pool: the
// program watch and the program run first both learn so that what they wait for has ended.
#include <windows.h>

#include "common/win/unique_resource_win.h"

// Unregistering waits for a callback that is running to finish, so that nothing it uses goes
// away under it.
struct ProcessEndWaitTraits {
  static HANDLE invalid() { return nullptr; }
  static void close(HANDLE wait) { UnregisterWaitEx(wait, INVALID_HANDLE_VALUE); }
};
using UniqueProcessEndWait = UniqueResource<HANDLE, ProcessEndWaitTraits>;

// What is posted when the process ends (message, with the generation as its WPARAM), and to
// whom. It must outlive the wait that posts it.
struct ProcessEndReport {
  HWND window;
  UINT message;
  WPARAM generation;
};

// Posts the report once the process has ended. Empty where the wait cannot be registered;
// GetLastError then says why.
UniqueProcessEndWait postWhenProcessEnds(HANDLE process, const ProcessEndReport& report);
