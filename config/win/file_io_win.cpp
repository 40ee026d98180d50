// File access through the Win32 API, with UTF-16 paths.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "common/texts.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/file_io.h"
#include "config/temporary_file_name.h"

namespace {

// The message of the text with the file and the system's reason.
std::string message(int textId, const std::string& path, DWORD error) {
  return formatText(textId, {path, systemMessage(error)});
}

[[noreturn]] void fail(int textId, const std::string& path, DWORD error) {
  throw FileError(message(textId, path, error));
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
  static std::atomic<std::uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = widen(temporaryFileName(path, GetCurrentProcessId(), counter++));
    UniqueFileHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueFileHandle();
}

// The errors of creating a file in a folder that takes no new files.
bool takesNoNewFiles(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

bool processRunning(DWORD process) {
  UniqueFileHandle handle(OpenProcess(SYNCHRONIZE, FALSE, process));
  // A process that does not exist (any more) is an invalid parameter; one that exists but is
  // not ours to open is running.
  if (!handle) return GetLastError() != ERROR_INVALID_PARAMETER;
  return WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT;
}

struct FindHandleTraits {
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};

// Temporary files of earlier saves of this target whose writer is gone (or is this process,
// whose own save has finished). Failures are of no consequence and are ignored.
void removeLeftovers(const std::string& path) {
  const std::string::size_type separator = path.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string target = path.substr(folder.size());
  WIN32_FIND_DATAW entry;
  UniqueResource<HANDLE, FindHandleTraits> search(
      FindFirstFileW(widen(folder + "*").c_str(), &entry));
  if (!search) return;
  do {
    std::string name;
    try {
      name = narrow(entry.cFileName);
    } catch (const ProgramError&) {
      continue;  // not a name this program writes
    }
    const std::optional<std::uint32_t> process = temporaryFileProcess(name, target);
    if (process && (*process == GetCurrentProcessId() || !processRunning(*process)))
      DeleteFileW(widen(folder + name).c_str());
  } while (FindNextFileW(search.get(), &entry));
}

// The old way, for a folder that takes no new files: not in one step, but the only one left.
void writeInPlace(const std::string& path, std::string_view bytes) {
  UniqueFileHandle file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) fail(IDS_FILE_NOT_SAVED, path, GetLastError());
  if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()))
    fail(IDS_FILE_NOT_SAVED, path, GetLastError());
}

// Puts the written temporary file in the target's place in one step. An existing target is
// replaced with ReplaceFileW, which hands its attributes, access rights and other streams on to
// the new file; a rename would drop them.
bool putInPlace(const std::wstring& tempPath, const std::wstring& target, bool targetExists) {
  if (!targetExists)
    return MoveFileExW(tempPath.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  // Merge errors (attributes or rights that cannot be handed on) must not lose the new content.
  if (ReplaceFileW(target.c_str(), tempPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr))
    return true;
  // Without a backup name this error means that the old file is gone and the new one still has
  // its temporary name: finish the move.
  if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
    return MoveFileExW(tempPath.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  return false;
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
  if (!file) fail(IDS_FILE_NOT_READ, path, GetLastError());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr))
      fail(IDS_FILE_NOT_READ, path, GetLastError());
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

void createFolder(const std::string& path) {
  if (!CreateDirectoryW(widen(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    fail(IDS_FOLDER_NOT_CREATED, path, GetLastError());
}

void replaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::wstring tempPath;
  UniqueFileHandle file = createTemporary(path, tempPath);
  if (!file) {
    const DWORD error = GetLastError();
    if (takesNoNewFiles(error)) {
      if (fileExists(path)) {
        writeInPlace(path, bytes);
        return;
      }
      throw FileError(message(IDS_FILE_NOT_SAVED, path, error),
                      FileError::Cause::FolderTakesNoNewFiles);
    }
    fail(IDS_FILE_NOT_SAVED, path, error);
  }

  auto discard = [&](DWORD error) {
    file.reset();
    DeleteFileW(tempPath.c_str());
    fail(IDS_FILE_NOT_SAVED, path, error);
  };
  if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) discard(GetLastError());
  file.reset();
  if (!putInPlace(tempPath, widen(path), fileExists(path))) discard(GetLastError());
  removeLeftovers(path);
}
