#pragma once
// The dialog "Vorher ausführen": the program or script to run when the time is up (with
// "Durchsuchen …", the system's dialog to open a file), its arguments, how many minutes at most
// the timer waits for it, and "Entfernen" (offered while one is kept), OK and "Abbrechen". What
// OK keeps goes to the user's own registry (RunFirstStore). Modal to the main window, on the
// dialog base (Tab, Enter is OK, Esc is Abbrechen, the monitor's resolution).
#include <windows.h>

#include "run_first/run_first_store.h"

inline constexpr wchar_t kRunFirstDialogClass[] = L"TRunFirstDialog";

// The controls' identifiers, in tab order (OK and Abbrechen are IDOK and IDCANCEL).
enum RunFirstDialogControl : int {
  kRunFirstProgramEdit = 100,
  kRunFirstBrowseButton,
  kRunFirstArgumentsEdit,
  kRunFirstMinutesEdit,
  kRunFirstNote,
  kRunFirstRemoveButton,
};

enum class RunFirstDialogOutcome { Cancelled, Saved, Removed };

// Shows the dialog filled from the store. OK keeps what is entered (an empty program field
// keeps nothing, as Entfernen does); a path that is not a full one, names no program or script,
// or does not exist, and a wait out of 1 to 120, are named in a message and the dialog stays open;
// so it does where the store cannot be written, with the reason.
RunFirstDialogOutcome runRunFirstDialog(HWND owner, RunFirstStore& store);
