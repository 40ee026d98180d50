#include "config/executable_path.h"

std::string defaultConfigFileName(const std::string& exePath) {
  // Only a dot in the last path component starts an extension.
  const auto separator = exePath.find_last_of("/\\");
  const auto dot = exePath.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return (hasExtension ? exePath.substr(0, dot) : exePath) + "_cfg.xml";
}
