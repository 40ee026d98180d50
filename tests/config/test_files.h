#pragma once
// File helpers for the settings tests. They go through std::filesystem, not through the store's
// own file module, so that the tests check that module instead of trusting it.
#include <filesystem>
#include <set>
#include <string>

namespace testing_files {

// UTF-8 text to a path and back, on every platform.
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
// The names (UTF-8) of everything in a folder.
std::set<std::string> folderEntries(const std::filesystem::path& folder);

// A new, empty folder in the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  // UTF-8 path of an entry of this folder, as the store takes it.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_files
