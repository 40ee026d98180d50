// placeholder, replaced by the settings work
#include "app/window_settings.h"
bool DoSetup(SettingsWindow&, const std::string&, const std::string&, bool) { return true; }
