#pragma once
// The dialog "Starten, wenn der PC ruht": a check box and a threshold for the network and the
// processor, a check box for input and for sound, a check box and a threshold for the disks, the
// period, and beside each measure its load now, refreshed every second. Modal to the main window;
// Tab moves through it, Enter is OK, Esc is Abbrechen. It scales with the resolution of its
// monitor, as the notice does.
#include <windows.h>

#include <optional>

#include "quiet_wait/quiet_wait.h"

inline constexpr wchar_t kQuietDialogClass[] = L"TQuietDialog";

// The controls' identifiers (OK and Abbrechen are IDOK and IDCANCEL).
enum QuietDialogControl : int {
  kQuietNetworkCheck = 100,
  kQuietNetworkEdit,
  kQuietCpuCheck,
  kQuietCpuEdit,
  kQuietInputCheck,
  kQuietMinutesEdit,
  kQuietNetworkNow,  // the live values
  kQuietCpuNow,
  kQuietInputNow,
  kQuietSoundCheck,  // between the input and the period in tab order
  kQuietDiskCheck,
  kQuietDiskEdit,
  kQuietSoundNow,
  kQuietDiskNow,
};

// Shows the dialog with settings and the live load from sampler; the settings chosen on OK,
// nothing on Abbrechen. A number out of range is reported and the dialog stays open.
std::optional<QuietSettings> runQuietDialog(HWND owner, const QuietSettings& settings,
                                            QuietSampler& sampler);
