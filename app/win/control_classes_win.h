#pragma once
// The window classes of the controls that Windows does not provide as they are needed here:
// a panel that shows its caption centred (optionally with a flat frame) and a picture. Controls
// report mouse moves to the top-level window with kControlMouseMove (window_messages_win.h).
#include <windows.h>

inline constexpr wchar_t kPanelClass[] = L"TPanel";
inline constexpr wchar_t kPictureClass[] = L"TImage";

void registerControlClasses(HINSTANCE instance);

// Gives a panel a flat frame of that width in pixels (0: none).
void setPanelFrame(HWND panel, int width);
// The picture shown by a picture control; the caller keeps the icon alive.
void setPicture(HWND picture, HICON icon, int size);

// Makes a standard control report its mouse moves to the top-level window, and pass the
// keyboard's request for a context menu (Shift+F10, the context-menu key) up to it, which an edit
// would answer with a menu of its own; every other message goes on to the control's previous
// window procedure. Uses the control's user data (GWLP_USERDATA).
void forwardMouseMoves(HWND control);
