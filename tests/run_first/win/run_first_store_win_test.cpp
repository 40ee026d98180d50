// The program run first as the user's registry keeps it, under a key of the test's own: kept
// and read back whole, removed, a wait out of range taken at its limit, a value of another type
// refused with a message, a program left empty as none.
#include "run_first/win/run_first_store_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/program_error.h"

namespace {

class RunFirstStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }

  void setValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void setString(const wchar_t* name, const std::wstring& value) {
    setValue(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void setNumber(const wchar_t* name, DWORD value) {
    setValue(name, REG_DWORD, &value, sizeof value);
  }

  const std::wstring kKey =
      L"Software\\Abschalt-Timer Test\\RunFirst " + std::to_wstring(GetCurrentProcessId());
  RegistryRunFirstStore store_{kKey};
};

TEST_F(RunFirstStoreTest, KeepsReadsAndRemovesIt) {
  EXPECT_EQ(store_.load(), std::nullopt);
  const RunFirst run{"C:\\Meine Skripte\\Sicherung & Co – schön.cmd", "\"D:\\Ziel\" 50% ^", 120};
  store_.save(run);
  EXPECT_EQ(store_.load(), run);
  store_.save(RunFirst{"C:\\b.exe", "", 1});
  EXPECT_EQ(store_.load(), (RunFirst{"C:\\b.exe", "", 1}));
  store_.clear();
  EXPECT_EQ(store_.load(), std::nullopt);
  EXPECT_NO_THROW(store_.clear()) << "removing nothing is no error";
}

TEST_F(RunFirstStoreTest, ReadsWhatWasWrittenByHandAsFarAsItCan) {
  setString(L"Program", L"C:\\a.cmd");
  EXPECT_EQ(store_.load(), (RunFirst{"C:\\a.cmd", "", 5})) << "no arguments, the first wait";
  setNumber(L"WaitMinutes", 0);
  EXPECT_EQ(store_.load()->waitMinutes, 1);
  setNumber(L"WaitMinutes", 100000);
  EXPECT_EQ(store_.load()->waitMinutes, 120);
  setString(L"Program", L"");
  EXPECT_EQ(store_.load(), std::nullopt);
  // A number where the program's path belongs cannot be read, and says so.
  setNumber(L"Program", 7);
  EXPECT_THROW(store_.load(), ProgramError);
}

}  // namespace
