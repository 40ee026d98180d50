#include "app/win/program_watch_win.h"

#include <tlhelp32.h>

#include "common/program_error.h"
#include "common/texts.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

// Unregistering waits for a callback that is running to finish, so that nothing it uses goes
// away under it.
struct WaitTraits {
  static HANDLE invalid() { return nullptr; }
  static void close(HANDLE wait) { UnregisterWaitEx(wait, INVALID_HANDLE_VALUE); }
};
using UniqueWait = UniqueResource<HANDLE, WaitTraits>;

// What a callback posts, and to whom.
struct Report {
  HWND window;
  UINT message;
  WPARAM generation;
};

// Runs on a thread of the pool; only posts, never blocks or throws.
VOID CALLBACK processEnded(PVOID context, BOOLEAN) noexcept {
  const Report& report = *static_cast<const Report*>(context);
  PostMessageW(report.window, report.message, report.generation, 0);
}

bool sameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

DWORD sessionOf(DWORD process) {
  DWORD session = 0;
  return ProcessIdToSessionId(process, &session) ? session : static_cast<DWORD>(-1);
}

[[noreturn]] void cannotWatch(const std::string& name, DWORD error) {
  throw ProgramError(formatText(IDS_PROGRAM_NOT_WATCHED, {name, systemMessage(error)}));
}

// The name to show for the target: as the user gave it, or as the system knows the process.
std::string displayName(const ProgramTarget& target, const ProcessNames& names) {
  if (!target.imageName.empty()) return target.imageName;
  try {
    const std::wstring name = names.nameOf(target.processId);
    if (!name.empty()) return narrow(name);
  } catch (const TextConversionError&) {
    // a name that is not valid Unicode: the number says it as well
  }
  return std::to_string(target.processId);
}

// The opened processes of the target, shown under that name; throws when none runs or one
// cannot be opened.
std::vector<UniqueHandle> openProcesses(const ProgramTarget& target, const ProcessNames& names,
                                        const std::string& shown) {
  std::vector<DWORD> ids;
  if (target.imageName.empty())
    ids.push_back(target.processId);
  else
    ids = names.processesNamed(widen(target.imageName));
  std::vector<UniqueHandle> processes;
  for (DWORD id : ids) {
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (process) {
      processes.push_back(std::move(process));
      continue;
    }
    const DWORD error = GetLastError();
    // A process that is gone already is no reason to refuse; one that runs but may not be
    // watched (started as administrator, another user's) is: its end could not be seen.
    if (error != ERROR_INVALID_PARAMETER) cannotWatch(shown, error);
  }
  if (processes.empty()) {
    if (target.imageName.empty())
      throw ProgramError(formatText(IDS_PROCESS_NOT_RUNNING, {std::to_string(target.processId)}));
    throw ProgramError(formatText(IDS_PROGRAM_NOT_RUNNING, {target.imageName}));
  }
  return processes;
}

}  // namespace

struct ProgramWatch::Waits {
  // Destroyed in reverse order: the waits are unregistered before the processes are closed and
  // before the report they post goes.
  Report report;
  std::vector<UniqueHandle> processes;
  std::vector<UniqueWait> waits;
};

ProgramWatch::ProgramWatch(UINT message) : message_(message) {}

ProgramWatch::~ProgramWatch() = default;

std::string ProgramWatch::watch(const ProgramTarget& target) {
  const ProcessNames names;
  std::string shown = displayName(target, names);
  auto waits = std::make_unique<Waits>();
  waits->processes = openProcesses(target, names, shown);
  waits->report = Report{owner_, message_, generation_ + 1};
  for (const UniqueHandle& process : waits->processes) {
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, process.get(), processEnded, &waits->report, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD))
      cannotWatch(shown, GetLastError());
    waits->waits.emplace_back(wait);
  }
  // Only now is the earlier watch replaced; its reports still on their way carry an older
  // generation and are ignored.
  ++generation_;
  waits_ = std::move(waits);
  target_ = target;
  return shown;
}

void ProgramWatch::stop() {
  ++generation_;
  waits_.reset();
}

bool ProgramWatch::ended(WPARAM generation) {
  if (!waits_ || generation != generation_) return false;
  for (const UniqueHandle& process : waits_->processes)
    if (WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) return false;
  if (!target_.imageName.empty()) {
    // Copies of the program started meanwhile are waited for as well.
    try {
      watch(target_);
      return false;
    } catch (const ProgramError&) {
      // None runs any more (or one that cannot be watched: nothing more can be seen of it).
    }
  }
  stop();
  return true;
}

void requireWatchable(const ProgramTarget& target) {
  const ProcessNames names;
  openProcesses(target, names, displayName(target, names));
}

ProcessNames::ProcessNames() {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry))
    entries_.push_back(Entry{entry.th32ProcessID, entry.szExeFile});
}

std::wstring ProcessNames::nameOf(DWORD process) const {
  for (const Entry& entry : entries_)
    if (entry.process == process) return entry.name;
  return {};
}

std::vector<DWORD> ProcessNames::processesNamed(const std::wstring& name) const {
  const DWORD self = GetCurrentProcessId();
  const DWORD session = sessionOf(self);
  std::vector<DWORD> found;
  for (const Entry& entry : entries_)
    if (entry.process != self && sameName(entry.name, name) && sessionOf(entry.process) == session)
      found.push_back(entry.process);
  return found;
}
