#include <windows.h>
#include <tlhelp32.h>

#include <iterator>

#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "tests/config/platform_files.h"

namespace platform_files {

void markFile(const std::string& path) {
  const std::wstring file = widen(path);
  SetFileAttributesW(file.c_str(), GetFileAttributesW(file.c_str()) | FILE_ATTRIBUTE_HIDDEN);
}

bool fileMarked(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

namespace {
bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
}  // namespace

bool replacingKeepsMarks() { return !underWine(); }

std::set<std::string> withoutSystemLeftovers(std::set<std::string> names) {
  if (!underWine()) return names;
  for (auto it = names.begin(); it != names.end();) {
    const bool leftover = it->size() > 6 && it->compare(0, 2, "rf") == 0 &&
                          it->compare(it->size() - 4, 4, ".tmp") == 0;
    it = leftover ? names.erase(it) : std::next(it);
  }
  return names;
}

std::uint32_t thisProcess() { return GetCurrentProcessId(); }

std::uint32_t otherRunningProcess() {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  if (snapshot && Process32FirstW(snapshot.get(), &entry)) {
    do {
      if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId())
        return entry.th32ProcessID;
    } while (Process32NextW(snapshot.get(), &entry));
  }
  return 0;
}

// A folder that refuses new files needs rights that the test process cannot set here; the
// end-to-end checks make such a folder from outside.
struct NoNewFiles::State {};
NoNewFiles::NoNewFiles(const std::string&) : state_(std::make_unique<State>()) {}
NoNewFiles::~NoNewFiles() = default;
bool NoNewFiles::active() const { return false; }

}  // namespace platform_files
