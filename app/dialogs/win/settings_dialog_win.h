#pragma once
// The dialog "Einstellungen": when the icon in the notification area shows ("Symbol im
// Infobereich": "während es zählt", "immer", "nie"), "Beim Minimieren in den Infobereich",
// "Hinweis [n] Minuten vorher" (1 to 30) and "Ton beim Hinweis". Modal to the main window, on
// the dialog base (Tab, Enter is OK, Esc is Abbrechen, the monitor's resolution).
#include <windows.h>

#include <optional>

#include "app/dialogs/window_options.h"

inline constexpr wchar_t kSettingsDialogClass[] = L"TSettingsDialog";

// The controls' identifiers, in tab order (OK and Abbrechen are IDOK and IDCANCEL).
enum SettingsDialogControl : int {
  kSettingsTrayCombo = 100,
  kSettingsMinimizeCheck,
  kSettingsNoticeEdit,
  kSettingsSoundCheck,
};

// Shows the dialog filled from options; the options chosen on OK, nothing on Abbrechen. A lead
// time out of range is named in a message and the dialog stays open.
std::optional<WindowOptions> runSettingsDialog(HWND owner, const WindowOptions& options);
