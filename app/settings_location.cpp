#include "app/settings_location.h"

#include "config/file_io.h"

std::string settingsFolderToRead(const SettingsFolders& folders, const std::string& fileName) {
  if (fileExists(folders.program + fileName)) return folders.program;
  if (!folders.user.empty() && fileExists(folders.user + fileName)) return folders.user;
  return {};
}

void readWindowSettings(SettingsWindow& window, const SettingsFolders& folders,
                        const std::string& readFolder, const std::string& fileName) {
  // Without a file anywhere the program's folder is read, which gives the defaults.
  DoSetup(window, readFolder.empty() ? folders.program : readFolder, fileName, true);
}

void saveWindowSettings(SettingsWindow& window, const SettingsFolders& folders,
                        const std::string& readFolder, const std::string& fileName) {
  if (!readFolder.empty()) {
    DoSetup(window, readFolder, fileName, false);
    return;
  }
  try {
    DoSetup(window, folders.program, fileName, false);
  } catch (const FileError& error) {
    if (error.cause() != FileError::Cause::FolderTakesNoNewFiles || folders.user.empty()) throw;
    // The folder without its trailing separator, which CreateDirectory does not take.
    createFolder(folders.user.substr(0, folders.user.size() - 1));
    DoSetup(window, folders.user, fileName, false);
  }
}
