// File access for POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "common/texts.h"
#include "config/file_io.h"
#include "config/temporary_file_name.h"

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now so that a failing close (delayed write errors) can be reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The message of the text with the file and the system's reason.
std::string message(int textId, const std::string& path, int error) {
  return formatText(textId, {path, std::strerror(error)});
}

[[noreturn]] void fail(int textId, const std::string& path, int error) {
  throw FileError(message(textId, path, error));
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new, uniquely named file next to the target. Created with O_EXCL, so a stale
// temporary file or one of another process is never reused.
int createTemporary(const std::string& path, std::string& tempPath) {
  static std::atomic<std::uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = temporaryFileName(path, static_cast<std::uint32_t>(::getpid()), counter++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The errors of creating a file in a folder that takes no new files.
bool takesNoNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool processRunning(std::uint32_t process) {
  // Ids that no process can have would name process groups in kill().
  if (process == 0 || process > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max()))
    return false;
  return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// Temporary files of earlier saves of this target whose writer is gone (or is this process,
// whose own save has finished). Failures are of no consequence and are ignored.
void removeLeftovers(const std::string& path) {
  const std::string folder = folderOf(path);
  DIR* entries = ::opendir(folder.c_str());
  if (!entries) return;
  const std::string target = fileNameOf(path);
  const auto self = static_cast<std::uint32_t>(::getpid());
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<std::uint32_t> process = temporaryFileProcess(entry->d_name, target);
    if (process && (*process == self || !processRunning(*process)))
      ::unlink((folder + "/" + entry->d_name).c_str());
  }
  ::closedir(entries);
}

// The old way, for a folder that takes no new files: not in one step, but the only one left.
void writeInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!fd) fail(IDS_FILE_NOT_SAVED, path, errno);
  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) fail(IDS_FILE_NOT_SAVED, path, errno);
  if (fd.close() != 0) fail(IDS_FILE_NOT_SAVED, path, errno);
}

}  // namespace

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string readFileBytes(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) fail(IDS_FILE_NOT_READ, path, errno);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(IDS_FILE_NOT_READ, path, errno);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

bool copyFile(const std::string& source, const std::string& target) noexcept {
  try {
    replaceFileAtomically(target, readFileBytes(source));
    return true;
  } catch (...) {
    return false;
  }
}

void createFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    fail(IDS_FOLDER_NOT_CREATED, path, errno);
}

void replaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::string tempPath;
  FileDescriptor fd(createTemporary(path, tempPath));
  if (!fd) {
    const int error = errno;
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

  auto discard = [&](int error) {
    ::unlink(tempPath.c_str());
    fail(IDS_FILE_NOT_SAVED, path, error);
  };

  // Keep the permissions of the file being replaced.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    ::fchmod(fd.get(), info.st_mode & 07777);

  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
    const int error = errno;
    fd.close();
    discard(error);
  }
  if (fd.close() != 0) discard(errno);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) discard(errno);

  // Make the new directory entry durable too; a failure here no longer endangers the content.
  FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  removeLeftovers(path);
}
