#pragma once
// Message boxes owned by the main window.
#include <windows.h>

#include <string>

// A message box with one OK button and no icon, modal to owner and centred on the work area
// of the monitor that holds owner.
void showMessageCentered(HWND owner, const std::wstring& text, const std::wstring& caption);

// A question with the buttons Yes and No and no icon, modal to owner; true for Yes. It stands
// above every window that is not topmost itself (MB_TOPMOST). Where a window of another program
// is in front (the user works in it), the box comes up there without taking the keyboard from
// that program, and owner's task bar button flashes until the user turns to the box; where this
// program's own window is in front, the box takes the keyboard as message boxes do.
bool askYesNo(HWND owner, const std::wstring& text, const std::wstring& caption);
