#pragma once
// Small facts about windows that several parts of the main window ask for.
#include <windows.h>

#include <string>

#include "common/win/unique_resource_win.h"

HINSTANCE moduleInstance();
std::wstring windowText(HWND window);
// The work area (screen without task bars) of the monitor nearest to window.
RECT monitorWorkArea(HWND window);
// Whether the window the user works in (the foreground window) is one of this thread's, which
// holds all of this program's windows.
bool thisProgramInFront();
// The program's typeface at a character height in pixels and a weight (FW_NORMAL, FW_BOLD).
UniqueFont createTahoma(int pixelHeight, int weight);
