// File access through the Win32 API, with UTF-16 paths.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "common/texts.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/file_io.h"
#include "config/temporary_file_name.h"
#include "config/win/move_file_calls_win.h"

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
  UniqueHandle handle(OpenProcess(SYNCHRONIZE, FALSE, process));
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

// The attributes of the old file that the new one keeps: the ones a user sets to hide the file
// or to keep it out of the search index. A rename gives the new file its own attributes, so they
// are carried over by hand; the old file's access rights and other streams are not.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void carryAttributes(DWORD oldAttributes, const std::wstring& tempPath) {
  const DWORD carried = oldAttributes & kCarriedAttributes;
  const DWORD current = GetFileAttributesW(tempPath.c_str());
  // Failing here costs only the marks, never the content: the save goes on.
  if (carried != 0 && current != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(tempPath.c_str(), current | carried);
}

// The errors of a rename while another program holds the file or the temporary file open
// without sharing its deletion (a virus scanner, an indexer, a backup program): gone after a
// moment, unlike every other error.
bool heldForAMoment(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Renames the temporary file over the target: MoveFileExW with MOVEFILE_REPLACE_EXISTING is one
// rename in the file system, so the target's name always names either the old or the new file.
// (ReplaceFileW is not: its documentation describes a state in between, in which the old file
// is gone and the new one still has its temporary name.) A hold by another program is waited
// out briefly, 300 ms in all. ERROR_SUCCESS or the error of the last try.
DWORD renameOver(const std::wstring& tempPath, const std::wstring& target) {
  constexpr DWORD kPausesMs[] = {20, 40, 80, 160};
  for (std::size_t attempt = 0;; ++attempt) {
    if (moveFileCalls().moveFileEx(tempPath.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (!heldForAMoment(error) || attempt == std::size(kPausesMs)) return error;
    Sleep(kPausesMs[attempt]);
  }
}

// Makes the rename itself last. MOVEFILE_WRITE_THROUGH does not: Microsoft's documentation of
// MoveFileExW says it flushes a move "performed as a copy and delete operation", at the end of
// the copy, and a rename within one folder is neither. FlushFileBuffers on the renamed file
// writes the file's data and metadata from the cache and has the storage flush its own cache
// (NtFlushBuffersFileEx, flags 0). A failure here is not reported: the new settings are in
// place under their name and are read back from there; only a power cut in the next moments
// could still cost them, and telling the user that they were not saved would be false.
void flushRenamed(const std::wstring& target) {
  UniqueFileHandle file(CreateFileW(target.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) moveFileCalls().flushFileBuffers(file.get());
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

  // For failures that leave the target as it was: the temporary file, complete or not, then
  // holds nothing worth keeping.
  auto discard = [&](DWORD error) {
    file.reset();
    DeleteFileW(tempPath.c_str());
    fail(IDS_FILE_NOT_SAVED, path, error);
  };
  if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) discard(GetLastError());
  file.reset();

  const std::wstring target = widen(path);
  const DWORD oldAttributes = GetFileAttributesW(target.c_str());
  if (oldAttributes != INVALID_FILE_ATTRIBUTES) {
    // A read-only file is not to be replaced. Windows refuses to rename over one unless told to
    // ignore the attribute (FILE_RENAME_IGNORE_READONLY_ATTRIBUTE), but its refusal, access
    // denied, would be taken for another program's passing hold and retried, and Wine replaces
    // the file regardless. Asking first reports it at once, with the same reason everywhere.
    if (oldAttributes & FILE_ATTRIBUTE_READONLY) discard(ERROR_ACCESS_DENIED);
    carryAttributes(oldAttributes, tempPath);
  }
  const DWORD error = renameOver(tempPath, target);
  if (error != ERROR_SUCCESS) {
    // The temporary file holds the new settings in full. While nothing has the target's name
    // it is the only copy left and stays; a later successful save removes it (removeLeftovers).
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
      DeleteFileW(tempPath.c_str());
    fail(IDS_FILE_NOT_SAVED, path, error);
  }
  flushRenamed(target);
  removeLeftovers(path);
}
