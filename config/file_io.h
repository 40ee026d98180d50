#pragma once
// The few file operations the settings store needs. Paths are UTF-8; the Windows build widens
// them, so folders with non-ASCII names work on both platforms.
#include <string>
#include <string_view>

#include "common/program_error.h"

// A file that cannot be read or written. German message naming the file and the system's reason.
class FileError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

// True for an existing file; a folder is not a file.
bool fileExists(const std::string& path);

// The whole file. Throws FileError.
std::string readFileBytes(const std::string& path);

// Copies source over target. Answers false instead of throwing; the caller decides whether a
// failed copy matters.
bool copyFile(const std::string& source, const std::string& target) noexcept;

// Replaces the file with these bytes so that a crash or a failure at any point leaves either
// the old or the new content, never a mixture or a truncated file: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and the temporary file then takes the
// target's place in one step. On failure the temporary file is removed and FileError thrown.
void replaceFileAtomically(const std::string& path, std::string_view bytes);
