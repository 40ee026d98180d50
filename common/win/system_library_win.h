#pragma once
// Loading the system's own libraries, never a library of the same name that lies next to the
// program (in a downloads folder, say).
#include <windows.h>

// Takes the program's folder and the current folder out of the search for libraries loaded at
// run time. Called first thing in the process.
void restrictLibrarySearchToSystem();

// Loads a library of the system folder by name; null when it is not there.
HMODULE loadSystemLibrary(const wchar_t* name);

// How loadSystemLibrary loads where the system has no LOAD_LIBRARY_SEARCH_* flags: by the full
// path in the system folder, its dependencies searched for from there.
HMODULE loadSystemLibraryByPath(const wchar_t* name);
