#pragma once
// Where the running program lives, for the settings store's default file name.
#include <string>

// The full path of the running executable, UTF-8. Throws ProgramError if it cannot be
// determined.
std::string executablePath();

// The executable's path with its extension replaced by "_cfg.xml" (appended when it has none):
// C:\Tools\prog.exe gives C:\Tools\prog_cfg.xml.
std::string defaultConfigFileName(const std::string& exePath);
