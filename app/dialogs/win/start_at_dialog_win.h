#pragma once
// The dialog "Starten um": a clock time (HH:MM), OK and Abbrechen. Modal to the main window, on
// the dialog base (Tab, Enter is OK, Esc is Abbrechen, the monitor's resolution).
#include <windows.h>

#include <optional>

#include "command_line/command_line.h"

inline constexpr wchar_t kStartAtDialogClass[] = L"TStartAtDialog";

// The clock-time field (OK and Abbrechen are IDOK and IDCANCEL).
enum StartAtDialogControl : int { kStartAtTimeEdit = 100 };

// Shows the dialog with that time suggested; the time entered on OK, nothing on Abbrechen. A
// text that is no clock time is named in a message and the dialog stays open.
std::optional<ClockTime> runStartAtDialog(HWND owner, ClockTime suggested);
