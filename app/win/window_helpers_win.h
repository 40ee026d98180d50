#pragma once
// Small facts about windows that several parts of the main window ask for.
#include <windows.h>

#include <string>

HINSTANCE moduleInstance();
std::wstring windowText(HWND window);
// The work area (screen without task bars) of the monitor nearest to window.
RECT monitorWorkArea(HWND window);
