// The executable's path on Linux, from /proc.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/program_error.h"
#include "common/texts.h"
#include "config/executable_path.h"

std::string executablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      throw ProgramError(formatText(IDS_PROGRAM_PATH_UNKNOWN_BECAUSE, {std::strerror(errno)}));
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}
