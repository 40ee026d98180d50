#include "app/win/session_notifications_win.h"

#include <wtsapi32.h>

#include "common/win/system_library_win.h"

namespace {

using RegisterFn = BOOL(WINAPI*)(HWND, DWORD);
using UnregisterFn = BOOL(WINAPI*)(HWND);

struct Functions {
  RegisterFn registerWindow = nullptr;
  UnregisterFn unregisterWindow = nullptr;
};

// From the system folder, looked up once; the library stays loaded for the program's life.
const Functions& functions() {
  static const Functions found = [] {
    const HMODULE library = loadSystemLibrary(L"wtsapi32.dll");
    if (!library) return Functions{};
    return Functions{reinterpret_cast<RegisterFn>(reinterpret_cast<void (*)()>(
                         GetProcAddress(library, "WTSRegisterSessionNotification"))),
                     reinterpret_cast<UnregisterFn>(reinterpret_cast<void (*)()>(
                         GetProcAddress(library, "WTSUnRegisterSessionNotification")))};
  }();
  return found;
}

}  // namespace

bool SessionNotifications::start(HWND window) {
  if (window_) return true;
  const Functions& calls = functions();
  if (!calls.registerWindow || !calls.unregisterWindow) return false;
  // Microsoft's documentation: called before the services it depends on have started, the
  // call fails with RPC_S_INVALID_BINDING; the caller asks again later.
  if (!calls.registerWindow(window, NOTIFY_FOR_THIS_SESSION)) return false;
  window_ = window;
  return true;
}

void SessionNotifications::stop() {
  if (!window_) return;
  functions().unregisterWindow(window_);
  window_ = nullptr;
}
