#include <windows.h>
#include <tlhelp32.h>

#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "tests/config/platform_files.h"

namespace platform_files {

// The attributes a save carries over to the new file.
constexpr DWORD kMarks =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Those of them that the file system kept when a file was last marked: Wine drops the
// not-indexed attribute, and a save cannot be asked to keep what the file never had.
DWORD keptMarks = kMarks;

void markFile(const std::string& path) {
  const std::wstring file = widen(path);
  SetFileAttributesW(file.c_str(), GetFileAttributesW(file.c_str()) | kMarks);
  keptMarks = GetFileAttributesW(file.c_str()) & kMarks;
}

bool fileMarked(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && keptMarks != 0 &&
         (attributes & keptMarks) == keptMarks;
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
