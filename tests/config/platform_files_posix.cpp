#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/config/platform_files.h"

namespace platform_files {

void markFile(const std::string& path) { ::chmod(path.c_str(), 0640); }

bool fileMarked(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == 0640;
}

std::uint32_t thisProcess() { return static_cast<std::uint32_t>(::getpid()); }
std::uint32_t otherRunningProcess() { return static_cast<std::uint32_t>(::getppid()); }

namespace {

// Sets or clears the immutable flag of a folder; false where that is not allowed.
bool setImmutable(const std::string& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

bool takesNewFiles(const std::string& folder) {
  const std::string probe = folder + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

struct NoNewFiles::State {
  std::string folder;
  bool immutable = false;
  bool active = false;
};

NoNewFiles::NoNewFiles(const std::string& folder) : state_(std::make_unique<State>()) {
  state_->folder = folder;
  state_->immutable = setImmutable(folder, true);
  if (!state_->immutable) ::chmod(folder.c_str(), 0555);
  state_->active = !takesNewFiles(folder);
}

NoNewFiles::~NoNewFiles() {
  if (state_->immutable) setImmutable(state_->folder, false);
  ::chmod(state_->folder.c_str(), 0755);
}

bool NoNewFiles::active() const { return state_->active; }

}  // namespace platform_files
