#pragma once
// Where the settings file lives: beside the program, or, when the program's folder takes no
// new files (a read-only medium, a folder such as Program Files without the right to add
// files), in the user's own folder for programs.
#include <string>

#include "app/window_settings.h"

struct SettingsFolders {
  std::string program;  // the executable's folder
  std::string user;     // the user's folder for the settings; empty where there is none
};

// The folder whose file is read at start: the program's folder when the file is there,
// otherwise the user's when it is there, otherwise none (empty).
std::string settingsFolderToRead(const SettingsFolders& folders, const std::string& fileName);

// Reads the window settings (DoSetup) from readFolder, or the defaults when it is empty.
void readWindowSettings(SettingsWindow& window, const SettingsFolders& folders,
                        const std::string& readFolder, const std::string& fileName);

// Writes the window settings (DoSetup) to the file that was read. When none was read: to the
// program's folder, or, when that folder takes no new files, to the user's folder (created
// when needed), without a word. Every other failure is thrown as before.
void saveWindowSettings(SettingsWindow& window, const SettingsFolders& folders,
                        const std::string& readFolder, const std::string& fileName);
