#include "app/win/taskbar_progress_win.h"

#include <shobjidl.h>

#include "common/win/unique_resource_win.h"

namespace {
// Spelled out here: the system's GUID library keeps all of its GUIDs in one object, which would
// bring some 60 KB of other GUIDs into the program.
const CLSID kClsidTaskbarList = {
    0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
const IID kIidTaskbarList3 = {
    0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};
}  // namespace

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
  if (FAILED(CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3,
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
