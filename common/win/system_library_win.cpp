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
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}
