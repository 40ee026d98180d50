#pragma once
// Colours from the system only, so that a contrast theme reaches every text the program shows,
// and a change of the theme reaches the window while it is open.
#include <windows.h>

// The answer to WM_CTLCOLORSTATIC and WM_CTLCOLORBTN of a window with the face colour: the
// face's text colour on the face, and the face's brush. Check boxes, radio buttons and static
// texts draw their captions in the text colour the device context holds when this returns; a
// handler that set only the brush left it black, black on black in a dark theme.
LRESULT faceColours(HDC dc);

// For WM_SYSCOLORCHANGE and WM_THEMECHANGED of a top-level window: the message goes on to its
// children, where the common controls (progress bar, up-down) take in the new colours, and the
// window repaints with everything on it.
void followColourChange(HWND window, UINT message);
