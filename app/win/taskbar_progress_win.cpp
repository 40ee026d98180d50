#include "app/win/taskbar_progress_win.h"

#include <shobjidl.h>

#include "common/win/unique_resource_win.h"

struct SystemTaskbarProgress::State {
  HWND window = nullptr;
  ComPtr<ITaskbarList3> taskbar;
};

SystemTaskbarProgress::SystemTaskbarProgress() : state_(std::make_unique<State>()) {}

SystemTaskbarProgress::~SystemTaskbarProgress() = default;

void SystemTaskbarProgress::buttonCreated(HWND window) {
  state_->window = window;
  // Asked for after the button exists, as the task bar wants it; a new button (after Explorer
  // restarted) gets a fresh interface.
  state_->taskbar.reset();
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(state_->taskbar.put()))) ||
      FAILED(state_->taskbar->HrInit()))
    state_->taskbar.reset();
}

void SystemTaskbarProgress::show(std::int32_t position, std::int32_t maximum) {
  if (!state_->taskbar) return;
  state_->taskbar->SetProgressState(state_->window, TBPF_NORMAL);
  state_->taskbar->SetProgressValue(state_->window,
                                    static_cast<ULONGLONG>(position < 0 ? 0 : position),
                                    static_cast<ULONGLONG>(maximum < 0 ? 0 : maximum));
}

void SystemTaskbarProgress::hide() {
  if (state_->taskbar) state_->taskbar->SetProgressState(state_->window, TBPF_NOPROGRESS);
}

UINT taskbarButtonCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

void allowTaskbarButtonCreated(HWND window) {
  // Present from Windows 7 on, as the task bar's progress is.
  using ChangeWindowMessageFilterExFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto allow = reinterpret_cast<ChangeWindowMessageFilterExFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")));
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
  if (allow) allow(window, taskbarButtonCreatedMessage(), kAllow, nullptr);
}
