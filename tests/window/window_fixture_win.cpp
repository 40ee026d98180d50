#include "tests/window/window_fixture_win.h"

#include <fstream>
#include <sstream>

#include "common/win/wide_string_win.h"

namespace {

struct FoundDialog {
  HWND dialog = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM param) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && std::wstring(className) == L"#32770" &&
      IsWindowVisible(window)) {
    reinterpret_cast<FoundDialog*>(param)->dialog = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collectChild(HWND child, LPARAM param) {
  auto& seen = *reinterpret_cast<SeenDialog*>(param);
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  const std::wstring kind = className;
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (kind == L"Button")
    seen.buttons.push_back(WindowTest::text(child));
  else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON)
    seen.hasIcon =
        seen.hasIcon || (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0));
  else if (kind == L"Static" && GetDlgCtrlID(child) == 0xFFFF)
    seen.text = WindowTest::text(child);
  return TRUE;
}

}  // namespace

DialogAnswerer::DialogAnswerer(int buttonId, std::chrono::milliseconds openFor,
                               std::function<void()> whileOpen)
    : thread_([this, buttonId, openFor, whileOpen] {
        while (!stop_) {
          FoundDialog found;
          EnumWindows(findDialog, reinterpret_cast<LPARAM>(&found));
          if (found.dialog) {
            Sleep(static_cast<DWORD>(openFor.count()));
            seen_.caption = WindowTest::text(found.dialog);
            seen_.owner = GetWindow(found.dialog, GW_OWNER);
            GetWindowRect(found.dialog, &seen_.rect);
            EnumChildWindows(found.dialog, collectChild, reinterpret_cast<LPARAM>(&seen_));
            if (whileOpen) whileOpen();
            answered_ = true;
            SendMessageW(GetDlgItem(found.dialog, buttonId), BM_CLICK, 0, 0);
            return;
          }
          Sleep(20);
        }
      }) {}

DialogAnswerer::~DialogAnswerer() {
  stop_ = true;
  thread_.join();
}

bool RecordingNotifyIcon::notify(DWORD message, const NOTIFYICONDATAW& data) {
  int iconSize = 0;
  ICONINFO info{};
  if ((data.uFlags & NIF_ICON) && data.hIcon && GetIconInfo(data.hIcon, &info)) {
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    iconSize = bitmap.bmWidth;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  calls.push_back(Call{message, data.hWnd, data.uID, data.uFlags, data.uCallbackMessage,
                       (data.uFlags & NIF_TIP) ? std::wstring(data.szTip) : std::wstring(),
                       iconSize, message == NIM_SETVERSION ? data.uVersion : 0});
  if (onCall) onCall(calls.back());
  return accepts;
}

std::vector<std::string> RecordingNotifyIcon::messages() const {
  static const char* const kNames[] = {"add", "modify", "delete", "focus", "version"};
  std::vector<std::string> names;
  for (const Call& call : calls)
    names.push_back(call.message < 5 ? kNames[call.message] : std::to_string(call.message));
  return names;
}

std::wstring RecordingNotifyIcon::tip() const {
  std::wstring tip;
  for (const Call& call : calls) {
    if (call.message == NIM_DELETE) tip.clear();
    if ((call.message == NIM_ADD || call.message == NIM_MODIFY) && (call.flags & NIF_TIP))
      tip = call.tip;
  }
  return tip;
}

void WindowTest::SetUp() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  folder_ = std::filesystem::path(temp) /
            (L"timer-window-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount64()));
  std::filesystem::create_directories(folder_);
}

void WindowTest::TearDown() {
  destroyForm();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void WindowTest::createForm() {
  std::wstring folder = folder_.wstring();
  if (folder.back() != L'\\') folder += L'\\';
  form_ = std::make_unique<TForm1>(
      power_, TForm1::Options{folder, false, &taskbar_, L"", sampler_, &scheduler_, planOwner_,
                              accessibility_, &runFirstStore_, &starter_, &notifyIcon_});
  form_->show(SW_SHOWNORMAL);
  pump(std::chrono::milliseconds(50));
}

void WindowTest::destroyForm() {
  form_.reset();
  pump(std::chrono::milliseconds(10));
}

void WindowTest::writeSettings(const std::string& bytes) const {
  std::ofstream(settingsFile(), std::ios::binary) << bytes;
}

std::string WindowTest::readSettings() const {
  std::ifstream in(settingsFile(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WindowTest::pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < end);
}

bool WindowTest::pumpUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump(std::chrono::milliseconds(10));
  }
  return true;
}

std::wstring WindowTest::text(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

RECT WindowTest::windowRect() const {
  RECT r;
  GetWindowRect(form_->handle(), &r);
  return r;
}
