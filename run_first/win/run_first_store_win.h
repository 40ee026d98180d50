#pragma once
// The program to run first in the user's own part of the registry, which only that user (and
// the PC's administrators) can write: HKEY_CURRENT_USER\Software\Abschalt-Timer\RunFirst, with
// Program and Arguments (REG_SZ) and WaitMinutes (REG_DWORD).
#include <windows.h>

#include <optional>
#include <string>

#include "run_first/run_first_store.h"

inline constexpr wchar_t kRunFirstKey[] = L"Software\\Abschalt-Timer\\RunFirst";

class RegistryRunFirstStore final : public RunFirstStore {
 public:
  // keyPath: under HKEY_CURRENT_USER; tests pass a key of their own.
  explicit RegistryRunFirstStore(std::wstring keyPath = kRunFirstKey)
      : keyPath_(std::move(keyPath)) {}

  // A value of another type than its own, or a program that is no valid Unicode, cannot be
  // read; a wait out of range is taken at the nearest limit; an empty program is none.
  std::optional<RunFirst> load() override;
  void save(const RunFirst& run) override;
  void clear() override;

 private:
  std::wstring keyPath_;
};
