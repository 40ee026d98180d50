#include "config/temporary_file_name.h"

#include <limits>

namespace {

constexpr std::string_view kInfix = ".tmp-";

// A run of decimal digits that fits 32 bits; nothing for anything else.
std::optional<std::uint32_t> number(std::string_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string temporaryFileName(const std::string& targetPath, std::uint32_t process,
                              std::uint32_t counter) {
  return targetPath + std::string(kInfix) + std::to_string(process) + "-" + std::to_string(counter);
}

std::optional<std::uint32_t> temporaryFileProcess(std::string_view fileName,
                                                  std::string_view targetFileName) {
  if (fileName.size() <= targetFileName.size() + kInfix.size() ||
      fileName.substr(0, targetFileName.size()) != targetFileName ||
      fileName.substr(targetFileName.size(), kInfix.size()) != kInfix)
    return std::nullopt;
  const std::string_view rest = fileName.substr(targetFileName.size() + kInfix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !number(rest.substr(dash + 1))) return std::nullopt;
  return number(rest.substr(0, dash));
}
