#pragma once
// Resolution of the monitor a window is on, through the newest API the system offers.
#include <windows.h>

constexpr int kDesignDpi = 96;

// Sent from Windows 8.1 on; the headers declare it only for builds that require that version.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

int dpiForWindow(HWND window);
// The outer size of a window with that style whose client area has the given size at dpi.
SIZE windowSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi);
// The resolution of the primary screen, for sizes needed before a window exists.
int systemDpi();
