#pragma once
// Process-wide application facts: the title that dialogs show, the standard error report,
// and the folder of the executable.
#include <windows.h>

#include <exception>
#include <string>

// The caption of the About box and of the error report.
const std::wstring& applicationTitle();
void setApplicationTitle(std::wstring title);

// The standard error report: a message box captioned with the application title that shows
// the error's message. Never throws.
void showException(HWND owner, const std::exception& error) noexcept;
void showUnknownException(HWND owner) noexcept;

// The executable's folder, ending in a path separator.
std::wstring executableFolder();
