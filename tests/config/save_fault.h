#pragma once
// Makes saving a file fail for as long as the object lives, the way it fails on this platform:
// on POSIX systems the process may not write files beyond a few bytes, so the write breaks off
// part-way (a full disk, a crash mid-write); on Windows the target is held open by another
// owner that lets others write it but neither read nor delete it, so it cannot be replaced (a
// file open in another program).
#include <memory>
#include <string>

class SaveFault {
 public:
  explicit SaveFault(const std::string& target);
  SaveFault(const SaveFault&) = delete;
  SaveFault& operator=(const SaveFault&) = delete;
  ~SaveFault();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
