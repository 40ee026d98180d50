#pragma once
// File and process facts that only the platform knows, for the store tests.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace platform_files {

// Marks the file the way a file can carry more than its bytes (POSIX: the permissions 0640;
// Windows: the hidden attribute), and tells whether it still is.
void markFile(const std::string& path);
bool fileMarked(const std::string& path);
// Whether replacing a file keeps that mark here. Not under Wine, whose ReplaceFileW hands no
// attributes on to the new file.
bool replacingKeepsMarks();

// The names without the files that the system's own replace function leaves behind when it
// fails: Wine's ReplaceFileW moves the target aside to a file of its own ("rf*.tmp") first and
// leaves that file when the move fails.
std::set<std::string> withoutSystemLeftovers(std::set<std::string> names);

std::uint32_t thisProcess();
// A process other than this one that is running.
std::uint32_t otherRunningProcess();

// Makes a folder take no new files while the object lives, where the platform and the test's
// rights allow it (POSIX: the immutable flag, or without the right to set it the permissions
// 0555, which hold for users other than root); active() tells whether it does.
class NoNewFiles {
 public:
  explicit NoNewFiles(const std::string& folder);
  NoNewFiles(const NoNewFiles&) = delete;
  NoNewFiles& operator=(const NoNewFiles&) = delete;
  ~NoNewFiles();
  bool active() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform_files
