#pragma once
// File and process facts that only the platform knows, for the store tests.
#include <cstdint>
#include <memory>
#include <string>

namespace platform_files {

// Marks the file with what a save keeps besides its bytes (POSIX: the permissions 0640;
// Windows: the hidden, system and not-indexed attributes), and tells whether it carries all of
// that.
void markFile(const std::string& path);
bool fileMarked(const std::string& path);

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
