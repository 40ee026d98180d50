#include "program_wait/win/program_watch_win.h"

#include <algorithm>

#include "program_wait/win/process_table_win.h"
#include "common/program_error.h"
#include "common/texts.h"
#include "common/win/process_end_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

[[noreturn]] void cannotWatch(const std::string& name, DWORD error) {
  throw ProgramError(formatText(IDS_PROGRAM_NOT_WATCHED, {name, systemMessage(error)}));
}

// The name to show for the target: as the user gave it, as it was listed, or as the system
// knows the process.
std::string displayName(const ProgramTarget& target, const ProcessTable& processes) {
  if (!target.imageName.empty()) return target.imageName;
  if (target.listed) return target.listed->imageName;
  const ProcessEntry* process = findProcess(processes, target.processId);
  // A name that is not valid Unicode is empty: the number says it as well.
  if (process && !process->imageName.empty()) return process->imageName;
  return std::to_string(target.processId);
}

// A process to open, and what it was when its id was read, where that is known.
struct Candidate {
  DWORD id;
  std::optional<ProcessIdentity> identity;
};

std::vector<Candidate> candidatesOf(const ProgramTarget& target, const ProcessTable& processes) {
  if (target.imageName.empty()) return {Candidate{target.processId, target.listed}};
  std::vector<Candidate> candidates;
  const auto matches = [&](std::string_view name) { return sameFileName(name, target.imageName); };
  for (std::uint32_t id : processesNamed(processes, matches, GetCurrentProcessId(), ownSession())) {
    const ProcessEntry& process = *findProcess(processes, id);
    candidates.push_back(Candidate{id, ProcessIdentity{process.imageName, process.createdAt}});
  }
  return candidates;
}

// The opened processes of the target, shown under that name; throws when none runs or one
// cannot be opened.
std::vector<UniqueHandle> openProcesses(const ProgramTarget& target, const ProcessTable& processes,
                                        const std::string& shown) {
  std::vector<std::pair<Candidate, UniqueHandle>> opened;
  for (const Candidate& candidate : candidatesOf(target, processes)) {
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, candidate.id));
    if (process) {
      opened.emplace_back(candidate, std::move(process));
      continue;
    }
    const DWORD error = GetLastError();
    // A process that is gone already is no reason to refuse; one that runs but may not be
    // watched (started as administrator, another user's) is: its end could not be seen.
    if (error != ERROR_INVALID_PARAMETER) cannotWatch(shown, error);
  }
  // An id read earlier may have passed to a process started since. While the handles are open
  // the ids stay with the opened processes, so a table read now tells which of them are still
  // the ones that were read; the others are not waited for.
  const bool identitiesKnown = std::any_of(
      opened.begin(), opened.end(), [](const auto& o) { return o.first.identity.has_value(); });
  if (identitiesKnown) {
    const ProcessTable now = readProcessTable();
    opened.erase(std::remove_if(opened.begin(), opened.end(),
                                [&](const auto& o) {
                                  if (!o.first.identity) return false;
                                  const ProcessEntry* process = findProcess(now, o.first.id);
                                  return !process || !isSameProcess(*process, *o.first.identity);
                                }),
                 opened.end());
  }
  if (opened.empty()) {
    if (!target.imageName.empty() || target.listed)
      throw ProgramError(formatText(IDS_PROGRAM_NOT_RUNNING, {shown}));
    throw ProgramError(formatText(IDS_PROCESS_NOT_RUNNING, {std::to_string(target.processId)}));
  }
  std::vector<UniqueHandle> handles;
  for (auto& o : opened) handles.push_back(std::move(o.second));
  return handles;
}

}  // namespace

struct ProgramWatch::Waits {
  // Destroyed in reverse order: the waits are unregistered before the processes are closed and
  // before the report they post goes.
  ProcessEndReport report;
  std::vector<UniqueHandle> processes;
  std::vector<UniqueProcessEndWait> waits;
};

ProgramWatch::ProgramWatch(UINT message) : message_(message) {}

ProgramWatch::~ProgramWatch() = default;

std::string ProgramWatch::watch(const ProgramTarget& target) {
  const ProcessTable processes = readProcessTable();
  std::string shown = displayName(target, processes);
  auto waits = std::make_unique<Waits>();
  waits->processes = openProcesses(target, processes, shown);
  waits->report = ProcessEndReport{owner_, message_, generation_ + 1};
  for (const UniqueHandle& process : waits->processes) {
    UniqueProcessEndWait wait = postWhenProcessEnds(process.get(), waits->report);
    if (!wait) cannotWatch(shown, GetLastError());
    waits->waits.push_back(std::move(wait));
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

std::vector<UniqueHandle> requireWatchable(const ProgramTarget& target) {
  const ProcessTable processes = readProcessTable();
  return openProcesses(target, processes, displayName(target, processes));
}

std::optional<ProcessIdentity> listedIdentity(std::uint32_t processId) {
  const ProcessTable processes = readProcessTable();
  const ProcessEntry* process = findProcess(processes, processId);
  if (!process) return std::nullopt;
  return ProcessIdentity{process->imageName, process->createdAt};
}
