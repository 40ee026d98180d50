// Process entry: reads the command line, hands it to a copy that already runs, or creates the
// main window and runs the message loop until it closes.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "app/ui/win/application_win.h"
#include "command_line/win/command_line_win.h"
#include "app/win/form1_win.h"
#include "app/win/message_loop_win.h"
#include "app/win/process_priority_win.h"
#include "program_wait/win/program_watch_win.h"
#include "command_line/win/running_copy_win.h"
#include "plan/win/task_scheduler_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "power/win/system_power_control_win.h"

namespace {

// Exit codes for scripts and the Task Scheduler.
constexpr int kDone = 0;
// Also: the running copy did not take the switches, or could not be reached.
constexpr int kNothingToStop = 1;
constexpr int kBadCommandLine = 2;
constexpr int kSchedulerRefused = 3;  // the Task Scheduler refused the plan

// What is wrong, then how to use the command line.
int refuse(const std::string& what) {
  MessageBoxW(nullptr, wideFormat(IDS_REFUSED_COMMAND_LINE, {what, text(IDS_USAGE)}).c_str(),
              applicationTitle().c_str(), MB_OK | MB_ICONERROR);
  return kBadCommandLine;
}

// The user's folder for programs' local data (FOLDERID_LocalAppData), spelled out here for the
// same reason as the task bar's GUIDs: the system's GUID library would bring all of its GUIDs.
const GUID kFolderIdLocalAppData = {
    0xf1b32785, 0x6fba, 0x4fcf, {0x9d, 0x55, 0x7b, 0x8e, 0x7f, 0x15, 0x70, 0x91}};

struct TaskMemoryDeleter {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

// Where the settings go when the program's folder takes no new files: the user's folder for
// programs' local data, plus Abschalt-Timer\, or nowhere when the system cannot name it. Asked
// of the system, not read from %LOCALAPPDATA%, which may be missing or changed in the
// environment the program was started with.
std::wstring userSettingsFolder() {
  using GetKnownFolderPathFn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
  // Stays loaded: the settings store's XML parser loads it anyway.
  const HMODULE shell = loadSystemLibrary(L"shell32.dll");
  const auto getKnownFolderPath =
      shell ? reinterpret_cast<GetKnownFolderPathFn>(
                  reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")))
            : nullptr;
  if (!getKnownFolderPath) return {};
  PWSTR path = nullptr;
  const HRESULT result = getKnownFolderPath(kFolderIdLocalAppData, 0, nullptr, &path);
  // The path is the caller's to free whether the call succeeded or not.
  const std::unique_ptr<wchar_t, TaskMemoryDeleter> owned(path);
  if (FAILED(result) || !path || !*path) return {};
  std::wstring folder(path);
  if (folder.back() != L'\\') folder += L'\\';
  return folder + L"Abschalt-Timer\\";
}

// "/plan HH:MM" registers the plan, "/plan off" removes it (also when there was none); nothing
// else happens, and no window opens. A refusal of the Task Scheduler is shown with its reason.
int setUpPlan(const Commands& commands) {
  std::string refusal;
  try {
    SystemTaskScheduler scheduler;
    const PlanCommandOutcome outcome = runPlanCommand(commands, scheduler, currentPlanOwner());
    if (outcome.done) return kDone;
    refusal = outcome.refusal;
  } catch (const ProgramError& error) {
    refusal = error.what();  // who the user is, or where the program is, cannot be told
  }
  MessageBoxW(nullptr, widen(refusal).c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
  return kSchedulerRefused;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  restrictLibrarySearchToSystem();
  // First: the hand-over to a running copy and the window that opens are this program's too.
  SystemProcessPriority priorities;
  returnToNormalPriority(priorities);
  useStringTable();
  std::vector<std::string> words;
  try {
    words = processCommandLineWords();
  } catch (const TextConversionError&) {
    return refuse(text(IDS_CMD_NOT_UNICODE));
  }
  const ParsedCommandLine parsed = parseCommandLine(words);
  if (parsed.error) return refuse(commandLineErrorText(*parsed.error));
  const Commands& commands = parsed.commands;
  if (commands.help) {
    MessageBoxW(nullptr, wideText(IDS_USAGE).c_str(), applicationTitle().c_str(),
                MB_OK | MB_ICONINFORMATION);
    return kDone;
  }

  ComApartment com;  // the settings store's XML parser and the task bar are COM objects
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  try {
    SystemPowerControl power;
    if (commands.action) {
      const PowerActionEntry& action = powerAction(*commands.action);
      if (!action.available(power)) return refuse(text(action.unavailable));
    }
    // A program to run first that is not there is refused now, not when the time is up and
    // nobody may be there to read that it did not run.
    if (commands.runProgram) {
      const DWORD attributes = GetFileAttributesW(widen(*commands.runProgram).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refuse(formatText(IDS_RUN_FIRST_NOT_FOUND, {*commands.runProgram}));
    }
    if (commands.plan) return setUpPlan(commands);
    // A program that does not run, or that cannot be watched, refuses the command line here,
    // before a window opens or a running copy takes it. Its processes stay open until then, so
    // that a running copy notes what they are before their ids can pass to other processes.
    std::vector<UniqueHandle> checkedProcesses;
    if (commands.after) {
      try {
        checkedProcesses = requireWatchable(*commands.after);
      } catch (const ProgramError& error) {
        return refuse(error.what());
      }
    }
    const RunningCopy running = findRunningCopy();
    if (commands.any()) {
      if (running.window) return handOverCommandLine(running.window, words) ? kDone : kNothingToStop;
      if (running.unreachable) {
        // A copy run as administrator goes on as planned: whoever meant to stop or change it
        // must learn that nothing happened, and a second window would count on its own.
        MessageBoxW(nullptr, wideText(IDS_RUNNING_COPY_UNREACHABLE).c_str(),
                    applicationTitle().c_str(), MB_OK | MB_ICONWARNING);
        return kNothingToStop;
      }
      if (commands.stop) return kNothingToStop;  // nothing runs: silent, for scripts
    } else if (running.window) {
      // Started again without switches: the running copy's window comes to the front. A second
      // window would count down on its own, write the same settings file, and could power the
      // PC off by itself. (A copy that is closing meanwhile does not answer, and this one opens
      // its window.)
      if (bringToFront(running.window)) return kDone;
    } else if (running.unreachable) {
      // The copy run as administrator cannot be asked to come forward: the user is told where
      // the timer is, and no second timer opens.
      MessageBoxW(nullptr, wideText(IDS_RUNNING_COPY_UNREACHABLE_WINDOW).c_str(),
                  applicationTitle().c_str(), MB_OK | MB_ICONINFORMATION);
      return kNothingToStop;
    }
    SystemTaskbarProgress taskbar;
    TForm1 form(power, TForm1::Options{executableFolder(), true, &taskbar, userSettingsFolder()});
    try {
      form.applyCommands(commands);
    } catch (const std::exception& error) {
      showException(form.handle(), error);
    }
    checkedProcesses.clear();  // the window watches them itself now
    form.show(showCommand);
    return runMessageLoop();
  } catch (const std::exception& error) {
    showException(nullptr, error);
    return 1;
  }
}
