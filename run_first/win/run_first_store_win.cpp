#include "run_first/win/run_first_store_win.h"

#include "common/texts.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

struct KeyTraits {
  static HKEY invalid() { return nullptr; }
  static void close(HKEY key) { RegCloseKey(key); }
};
using UniqueKey = UniqueResource<HKEY, KeyTraits>;

constexpr wchar_t kProgram[] = L"Program";
constexpr wchar_t kArguments[] = L"Arguments";
constexpr wchar_t kWaitMinutes[] = L"WaitMinutes";

[[noreturn]] void fail(int textId, LONG code) {
  throw ProgramError(formatText(textId, {systemMessage(static_cast<DWORD>(code))}));
}

// A string value; empty where the value is missing. RegGetValueW with RRF_RT_REG_SZ takes only a
// string and answers it with its closing zero, whatever was stored.
std::optional<std::wstring> stringValue(HKEY key, const wchar_t* name) {
  DWORD bytes = 0;
  LONG result = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
  if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (result != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_READ, result);
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  result = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
  if (result != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_READ, result);
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

void setString(HKEY key, const wchar_t* name, const std::wstring& value) {
  const LONG result =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  if (result != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_SAVED, result);
}

std::string utf8(const std::wstring& value) {
  try {
    return narrow(value);
  } catch (const TextConversionError&) {
    throw ProgramError(formatText(IDS_RUN_FIRST_NOT_READ, {text(IDS_TEXT_NOT_UNICODE)}));
  }
}

}  // namespace

std::optional<RunFirst> RegistryRunFirstStore::load() {
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (result != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_READ, result);
  const UniqueKey key(opened);
  const std::optional<std::wstring> program = stringValue(key.get(), kProgram);
  if (!program || program->empty()) return std::nullopt;
  RunFirst run;
  run.program = utf8(*program);
  if (const std::optional<std::wstring> arguments = stringValue(key.get(), kArguments))
    run.arguments = utf8(*arguments);
  DWORD minutes = 0;
  DWORD bytes = sizeof minutes;
  const LONG read =
      RegGetValueW(key.get(), nullptr, kWaitMinutes, RRF_RT_REG_DWORD, nullptr, &minutes, &bytes);
  if (read == ERROR_SUCCESS)
    run.waitMinutes = clampedRunFirstMinutes(minutes);
  else if (read != ERROR_FILE_NOT_FOUND)
    fail(IDS_RUN_FIRST_NOT_READ, read);
  return run;
}

void RegistryRunFirstStore::save(const RunFirst& run) {
  HKEY created = nullptr;
  const LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0,
                                      KEY_SET_VALUE, nullptr, &created, nullptr);
  if (result != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_SAVED, result);
  const UniqueKey key(created);
  setString(key.get(), kProgram, widen(run.program));
  setString(key.get(), kArguments, widen(run.arguments));
  const DWORD minutes = static_cast<DWORD>(clampedRunFirstMinutes(run.waitMinutes));
  const LONG set = RegSetValueExW(key.get(), kWaitMinutes, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&minutes), sizeof minutes);
  if (set != ERROR_SUCCESS) fail(IDS_RUN_FIRST_NOT_SAVED, set);
}

void RegistryRunFirstStore::clear() {
  const LONG result = RegDeleteKeyW(HKEY_CURRENT_USER, keyPath_.c_str());
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    fail(IDS_RUN_FIRST_NOT_SAVED, result);
}
