#pragma once
// The names of the temporary files that a save writes next to the file it replaces:
// "<target>.tmp-<process id>-<counter>". A save that was cut off (a crash, a killed process)
// can leave one behind; the pattern lets a later save recognise and remove it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string temporaryFileName(const std::string& targetPath, std::uint32_t process,
                              std::uint32_t counter);

// The process that wrote fileName (a name without folder) while saving the file named
// targetFileName, when fileName has the pattern; nothing otherwise.
std::optional<std::uint32_t> temporaryFileProcess(std::string_view fileName,
                                                  std::string_view targetFileName);
