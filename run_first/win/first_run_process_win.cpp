#include "run_first/win/first_run_process_win.h"

#include <vector>

#include "common/texts.h"
#include "common/win/process_end_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "run_first/launch_line.h"

namespace {

std::wstring folderOf(UINT (WINAPI* get)(LPWSTR, UINT)) {
  std::wstring folder(MAX_PATH, L'\0');
  UINT length = get(folder.data(), static_cast<UINT>(folder.size()));
  if (length >= folder.size()) {
    folder.resize(length);
    length = get(folder.data(), static_cast<UINT>(folder.size()));
  }
  folder.resize(length);
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool runsUnderWow64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

UniqueHandle SystemProcessStarter::start(const ProcessStart& start) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = start.showWindow;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line it is given.
  std::vector<wchar_t> line(start.commandLine.begin(), start.commandLine.end());
  line.push_back(L'\0');
  if (!CreateProcessW(start.application.c_str(), line.data(), nullptr, nullptr, FALSE,
                      start.creationFlags, nullptr, start.folder.c_str(), &startup, &process))
    throw ProgramError(systemMessage(GetLastError()));
  UniqueHandle thread(process.hThread);  // not needed: closed on the way out
  return UniqueHandle(process.hProcess);
}

std::uint32_t SystemProcessStarter::exitCode(HANDLE process) {
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return 0;
  return code;
}

std::wstring nativeSystemFolder() {
  // "32-bit applications can access the native system directory by substituting
  // %windir%\Sysnative for %windir%\System32" (Microsoft's documentation of the file system
  // redirector); System32 itself would be redirected to the 32-bit SysWOW64.
  if (runsUnderWow64()) return folderOf(GetSystemWindowsDirectoryW) + L"\\Sysnative";
  return folderOf(GetSystemDirectoryW);
}

ProcessStart processStartFor(const RunFirst& run, const std::wstring& systemFolder) {
  const LaunchLine line = launchLine(run, narrow(systemFolder));
  ProcessStart start;
  start.application = widen(line.application);
  start.commandLine = widen(line.commandLine);
  start.folder = widen(line.folder);
  // A console of its own for a script or console program (the timer has none to share); the
  // system's default error mode, not the timer's; minimised without activation, so that the
  // program in use keeps the keyboard, while the task bar shows what runs.
  start.creationFlags = CREATE_NEW_CONSOLE | CREATE_DEFAULT_ERROR_MODE;
  start.showWindow = SW_SHOWMINNOACTIVE;
  return start;
}

struct FirstRunProcess::Watch {
  // Destroyed in reverse order: the wait is unregistered before the process is closed and
  // before the report it posts goes.
  ProcessEndReport report;
  UniqueHandle process;
  UniqueProcessEndWait wait;
};

FirstRunProcess::FirstRunProcess(UINT message, ProcessStarter& starter)
    : message_(message), starter_(starter) {}

FirstRunProcess::~FirstRunProcess() = default;

void FirstRunProcess::start(const RunFirst& run) {
  stop();
  const ProcessStart start = processStartFor(run, nativeSystemFolder());
  auto watch = std::make_unique<Watch>();
  watch->report = ProcessEndReport{owner_, message_, generation_ + 1};
  watch->process = starter_.start(start);
  watch->wait = postWhenProcessEnds(watch->process.get(), watch->report);
  if (!watch->wait) throw ProgramError(systemMessage(GetLastError()));
  ++generation_;
  watch_ = std::move(watch);
}

void FirstRunProcess::stop() {
  ++generation_;
  watch_.reset();
}

std::optional<std::uint32_t> FirstRunProcess::ended(WPARAM generation) {
  if (!watch_ || generation != generation_) return std::nullopt;
  if (WaitForSingleObject(watch_->process.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
  const std::uint32_t code = starter_.exitCode(watch_->process.get());
  stop();
  return code;
}
