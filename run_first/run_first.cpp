#include "run_first/run_first.h"

#include <algorithm>

#include "common/texts.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
                    [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<RunFirstKind> runFirstKind(std::string_view path) {
  struct Extension {
    std::string_view ending;
    RunFirstKind kind;
  };
  constexpr Extension kExtensions[] = {
      {".exe", RunFirstKind::Program},       {".com", RunFirstKind::Program},
      {".cmd", RunFirstKind::CommandScript}, {".bat", RunFirstKind::CommandScript},
      {".ps1", RunFirstKind::PowerShellScript},
  };
  // The name must have more than its extension: "C:\.cmd" is no script.
  const std::string name = runFirstName(path);
  for (const Extension& extension : kExtensions)
    if (name.size() > extension.ending.size() && endsWith(name, extension.ending))
      return extension.kind;
  return std::nullopt;
}

bool isFullPath(std::string_view path) {
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7F) return false;
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  // "\\server\share\file": a server and a share, each named. ("\\?\" and "\\.\" name devices and
  // raw paths, which cmd.exe cannot take.)
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return false;
  const std::size_t serverEnd = path.find('\\', 2);
  if (serverEnd == std::string_view::npos || serverEnd == 2) return false;
  const std::string_view server = path.substr(2, serverEnd - 2);
  if (server == "?" || server == ".") return false;
  const std::size_t shareEnd = path.find('\\', serverEnd + 1);
  return shareEnd != std::string_view::npos && shareEnd > serverEnd + 1;
}

std::string runFirstName(std::string_view path) {
  const std::size_t slash = path.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string runFirstFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of('\\');
  if (slash == std::string_view::npos) return {};
  // The root of a drive keeps its backslash.
  if (slash == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, slash));
}

std::optional<std::string> runFirstPathProblem(std::string_view path) {
  const std::string shown(path);
  if (!isFullPath(path)) return formatText(IDS_RUN_FIRST_NOT_FULL_PATH, {shown});
  if (!runFirstKind(path)) return formatText(IDS_RUN_FIRST_NOT_RUNNABLE, {shown});
  return std::nullopt;
}

std::int32_t clampedRunFirstMinutes(std::int64_t minutes) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(minutes, kMinRunFirstMinutes, kMaxRunFirstMinutes));
}
