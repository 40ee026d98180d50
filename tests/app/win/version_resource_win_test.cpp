// The version resource as Windows' file properties show it, read from a program that carries
// the program's resources (this test program links them).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win/wide_string_win.h"

namespace {

// A value of the German string block, or nothing where the resource lacks it.
std::wstring versionValue(const std::vector<char>& info, const wchar_t* name) {
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value || length == 0)
    return {};
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(VersionResource, NamesTheProductItsCompanyAndItsCopyright) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(self, &handle);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, info.data()));
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } expected[] = {
      {L"CompanyName", L"Abschalt-Timer"},
      {L"ProductName", L"Abschalt-Timer"},
      {L"LegalCopyright", L"© 2026–2027 Abschalt-Timer"},
      {L"FileDescription", L"Zeitschaltuhr zum Ausschalten oder Ruhezustand des PCs"},
      {L"OriginalFilename", L"ShutdownTimer.exe"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(versionValue(info, e.name), e.value) << narrow(e.name);
  }
}

}  // namespace
