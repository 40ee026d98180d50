#pragma once
// The keyboard interface of the main window: Tab and the arrow keys move between controls (and
// show the focus rectangle from then on), Space and Enter press the focused button.
#include <windows.h>

// Handles a queued message as keyboard navigation of window's controls; true when it did, so
// that the message must not be dispatched again.
bool handleDialogKeys(HWND window, MSG& message);

// Runs the message loop until the main window ends it; answers the exit code. Keys go to the
// keyboard navigation of the top-level window they are meant for (the main window or the
// notice).
int runMessageLoop();
