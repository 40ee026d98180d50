// The executable's path from the module table.
#include <windows.h>

#include <string>

#include "common/texts.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/executable_path.h"

std::string executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throwLastError(IDS_PROGRAM_PATH_UNKNOWN);
    // A full buffer means the path may have been cut off.
    if (length < buffer.size()) {
      buffer.resize(length);
      return narrow(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}
