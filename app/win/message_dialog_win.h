#pragma once
// Message boxes owned by the main window.
#include <windows.h>

#include <string>

// A message box with one OK button and no icon, modal to owner and centred on the work area
// of the monitor that holds owner.
void showMessageCentered(HWND owner, const std::wstring& text, const std::wstring& caption);
