#pragma once
// The few file operations the settings store needs. Paths are UTF-8; the Windows build widens
// them, so folders with non-ASCII names work on both platforms.
#include <string>
#include <string_view>
#include <utility>

#include "common/program_error.h"

// A file that cannot be read or written. German message naming the file and the system's reason.
class FileError : public ProgramError {
 public:
  enum class Cause {
    Other,
    // A file that did not exist could not be created, as its folder takes no new files (no
    // right to add files, a read-only medium).
    FolderTakesNoNewFiles,
  };
  explicit FileError(std::string message, Cause cause = Cause::Other)
      : ProgramError(std::move(message)), cause_(cause) {}
  Cause cause() const { return cause_; }

 private:
  Cause cause_;
};

// True for an existing file; a folder is not a file.
bool fileExists(const std::string& path);

// The whole file. Throws FileError.
std::string readFileBytes(const std::string& path);

// Copies source over target. Answers false instead of throwing; the caller decides whether a
// failed copy matters.
bool copyFile(const std::string& source, const std::string& target) noexcept;

// Creates the folder; one that exists already is fine. Throws FileError.
void createFolder(const std::string& path);

// Replaces the file with these bytes so that a crash or a failure at any point leaves either
// the old or the new content, never a mixture or a truncated file: the bytes go to a temporary
// file in the same folder (temporary_file_name.h), are flushed to the disk, and the temporary
// file is then renamed over the target in one step. The new file keeps what matters of what the
// old one carried besides its bytes: on POSIX systems its permissions, on Windows its hidden,
// system and not-indexed attributes. It does not keep the old file's owner, its access rights
// (the new file gets the ones its folder gives new files) or, on Windows, its other streams. A
// read-only file on Windows is not replaced (FileError). A rename that another program's hold
// on the file keeps from going through is tried again a few times within a fraction of a
// second. After a success, temporary files that earlier saves of this target left behind are
// removed, unless the process that wrote one is still running.
//
// Where the folder takes no new files but the file exists and may be written, the file is
// written in place instead (not in one step). A file that does not exist in such a folder
// gives FileError with the cause FolderTakesNoNewFiles. Every other failure throws FileError
// and removes the temporary file, except on Windows where the rename failed and nothing has the
// target's name: the temporary file then holds the only copy of the settings and stays.
void replaceFileAtomically(const std::string& path, std::string_view bytes);
