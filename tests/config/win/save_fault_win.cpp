#include <windows.h>

#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "tests/config/save_fault.h"

struct SaveFault::State {
  UniqueFileHandle file;
};

SaveFault::SaveFault(const std::string& target) : state_(std::make_unique<State>()) {
  // Others may write it, but neither open it to read (as replacing it does), nor delete it, nor
  // rename over it: writing into the file in place would get through, replacing it does not.
  state_->file.reset(CreateFileW(widen(target).c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!state_->file) throw WinError("CreateFileW", GetLastError());
}

SaveFault::~SaveFault() = default;
