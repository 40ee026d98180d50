#pragma once
// Starting the program run first and watching it until it ends. It is started by
// CreateProcessW with its file named (a script's interpreter by its full path), in its own
// folder, minimised and without taking the keyboard from the program in use; its process handle
// is waited on by the system's thread pool, which posts a message to the window when it ends.
// Stopping the watch leaves the program running.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/win/unique_resource_win.h"
#include "run_first/run_first.h"

// What CreateProcessW is given.
struct ProcessStart {
  std::wstring application;  // lpApplicationName: the file started, never looked for
  std::wstring commandLine;
  std::wstring folder;  // lpCurrentDirectory
  DWORD creationFlags = 0;
  WORD showWindow = SW_SHOWNORMAL;  // STARTUPINFO's, with STARTF_USESHOWWINDOW
};

// Starts processes: the system's CreateProcessW, or in tests a stand-in that sees what it would
// be given.
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // The started process; throws ProgramError with the system's reason where it cannot start.
  virtual UniqueHandle start(const ProcessStart& start) = 0;
  // The exit code of a process that has ended.
  virtual std::uint32_t exitCode(HANDLE process) = 0;
};

class SystemProcessStarter final : public ProcessStarter {
 public:
  UniqueHandle start(const ProcessStart& start) override;
  std::uint32_t exitCode(HANDLE process) override;
};

// The system's folder of its own programs, where cmd.exe and PowerShell are: the native one, for
// the 32-bit program on 64-bit Windows too ("Sysnative", which the system's file redirection
// keeps for that), so that a script runs with the same cmd.exe or PowerShell as when Windows
// itself runs it, and finds the same programs in that folder.
std::wstring nativeSystemFolder();

// What CreateProcessW is given for the program run first, in the system folder given.
ProcessStart processStartFor(const RunFirst& run, const std::wstring& systemFolder);

class FirstRunProcess {
 public:
  // When the program ends, message is posted to the owner with the run's generation in wParam.
  FirstRunProcess(UINT message, ProcessStarter& starter);
  FirstRunProcess(const FirstRunProcess&) = delete;
  FirstRunProcess& operator=(const FirstRunProcess&) = delete;
  ~FirstRunProcess();

  void setOwner(HWND owner) { owner_ = owner; }
  // Starts it, ending the watch of an earlier one. Throws ProgramError with the reason where it
  // cannot be started (nor watched).
  void start(const RunFirst& run);
  // Stops watching; the program runs on.
  void stop();
  // For the posted message: the exit code, once the program of that generation has ended.
  std::optional<std::uint32_t> ended(WPARAM generation);

 private:
  struct Watch;

  UINT message_;
  ProcessStarter& starter_;
  HWND owner_ = nullptr;
  std::unique_ptr<Watch> watch_;
  WPARAM generation_ = 0;
};
