// File access through the Win32 API, with UTF-16 paths.
#include <windows.h>

#include <atomic>
#include <string>

#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/file_io.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD error) {
  throw FileError("Die Datei '" + path + "' kann nicht " + what +
                  " werden: " + systemMessage(error));
}

// Writes in pieces a DWORD can count.
bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A new, uniquely named file next to the target; CREATE_NEW never reuses an existing one.
UniqueFileHandle createTemporary(const std::string& path, std::wstring& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = widen(path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(counter++));
    UniqueFileHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueFileHandle();
}

}  // namespace

bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string readFileBytes(const std::string& path) {
  UniqueFileHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) fail("gelesen", path, GetLastError());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr))
      fail("gelesen", path, GetLastError());
    if (count == 0) break;
    bytes.append(buffer, count);
  }
  return bytes;
}

bool copyFile(const std::string& source, const std::string& target) noexcept {
  try {
    return CopyFileW(widen(source).c_str(), widen(target).c_str(), FALSE) != 0;
  } catch (...) {
    return false;
  }
}

void replaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::wstring tempPath;
  UniqueFileHandle file = createTemporary(path, tempPath);
  if (!file) fail("gespeichert", path, GetLastError());

  auto discard = [&](DWORD error) {
    file.reset();
    DeleteFileW(tempPath.c_str());
    fail("gespeichert", path, error);
  };
  if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) discard(GetLastError());
  file.reset();
  if (!MoveFileExW(tempPath.c_str(), widen(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    discard(GetLastError());
}
