#include "app/win/taskbar_progress_win.h"

#include <shobjidl.h>

#include <optional>

#include "common/win/unique_resource_win.h"

namespace {
// Spelled out here: the system's GUID library keeps all of its GUIDs in one object, which would
// bring some 60 KB of other GUIDs into the program.
const CLSID kClsidTaskbarList = {
    0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
const IID kIidTaskbarList3 = {
    0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};
// The button's bar in steps: fine enough for any button, coarse enough that a countdown of
// hours changes it only every few seconds.
constexpr ULONGLONG kSteps = 1000;

ULONGLONG stepsOf(std::int32_t position, std::int32_t maximum) {
  if (maximum <= 0 || position <= 0) return 0;
  if (position >= maximum) return kSteps;
  return static_cast<ULONGLONG>(position) * kSteps / static_cast<ULONGLONG>(maximum);
}
}  // namespace

struct SystemTaskbarProgress::State {
  HWND window = nullptr;
  ComPtr<ITaskbarList3> taskbar;
  // What the button shows as far as this program told it; unknown for a new button.
  std::optional<TBPFLAG> shownState;
  std::optional<ULONGLONG> shownSteps;

  // Each is sent only when it changes what the button shows; a call that fails is tried again
  // next time.
  void setState(TBPFLAG wanted) {
    if (shownState == wanted) return;
    shownSteps.reset();  // the value counts again once the state changed
    if (SUCCEEDED(taskbar->SetProgressState(window, wanted))) shownState = wanted;
  }
  void setSteps(ULONGLONG wanted) {
    if (shownSteps == wanted) return;
    if (SUCCEEDED(taskbar->SetProgressValue(window, wanted, kSteps))) shownSteps = wanted;
  }
};

SystemTaskbarProgress::SystemTaskbarProgress() : state_(std::make_unique<State>()) {}

SystemTaskbarProgress::~SystemTaskbarProgress() = default;

void SystemTaskbarProgress::buttonCreated(HWND window) {
  state_->window = window;
  // Asked for after the button exists, as the task bar wants it; a new button (after Explorer
  // restarted) gets a fresh interface.
  state_->taskbar.reset();
  state_->shownState.reset();
  state_->shownSteps.reset();
  if (FAILED(CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3,
                              reinterpret_cast<void**>(state_->taskbar.put()))) ||
      FAILED(state_->taskbar->HrInit()))
    state_->taskbar.reset();
}

void SystemTaskbarProgress::show(std::int32_t position, std::int32_t maximum) {
  if (!state_->taskbar) return;
  state_->setState(TBPF_NORMAL);
  state_->setSteps(stepsOf(position, maximum));
}

void SystemTaskbarProgress::showBusy() {
  if (state_->taskbar) state_->setState(TBPF_INDETERMINATE);
}

void SystemTaskbarProgress::hide() {
  if (state_->taskbar) state_->setState(TBPF_NOPROGRESS);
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
