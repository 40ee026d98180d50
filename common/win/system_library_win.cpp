#include "common/win/system_library_win.h"

#include <string>

namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Present from Windows 8 on, and on Vista and 7 with update KB2533623; the LOAD_LIBRARY_SEARCH_*
// flags work exactly where it exists.
SetDefaultDllDirectoriesFn setDefaultDllDirectories() {
  static const auto function = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  return function;
}

}  // namespace

void restrictLibrarySearchToSystem() {
  if (const auto setDefault = setDefaultDllDirectories()) {
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  } else {
    // Without the newer call, this at least takes the current folder out of the search; the
    // program's folder stays in it, so loadSystemLibrary names the full path there.
    SetDllDirectoryW(L"");
  }
}

HMODULE loadSystemLibrary(const wchar_t* name) {
  if (setDefaultDllDirectories())
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return loadSystemLibraryByPath(name);
}

HMODULE loadSystemLibraryByPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  // The full path finds the library itself in the system folder, but the libraries it depends
  // on would still be searched for in the standard order, the program's folder first. With
  // LOAD_WITH_ALTERED_SEARCH_PATH the search for them starts in the folder of the library being
  // loaded instead, and the program's folder is not part of it.
  return LoadLibraryExW((std::wstring(folder, length) + L"\\" + name).c_str(), nullptr,
                        LOAD_WITH_ALTERED_SEARCH_PATH);
}
