#include "common/win/string_table_win.h"

#include <windows.h>

#include "common/texts.h"
#include "common/win/wide_string_win.h"

namespace {

std::string fromStringTable(int id) {
  // With a buffer size of 0 LoadStringW hands out the resource's own read-only text.
  const wchar_t* resource = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                 reinterpret_cast<wchar_t*>(&resource), 0);
  if (length <= 0 || !resource) return {};
  return narrow(std::wstring_view(resource, static_cast<std::size_t>(length)));
}

}  // namespace

void useStringTable() { setTextSource(fromStringTable); }

std::wstring wideText(int id) { return widen(text(id)); }

std::wstring wideFormat(int id, std::initializer_list<std::string_view> arguments) {
  return widen(formatText(id, arguments));
}
