// Libraries loaded at run time come from the system folder: a library that lies only beside the
// program is found by its plain name until the search is restricted, and never through the
// system-library loaders.
#include "common/win/system_library_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr wchar_t kProbe[] = L"timer_probe_plain.dll";          // beside the test program
constexpr wchar_t kDependent[] = L"timer_probe_dependent.dll";  // needs kProbe

std::filesystem::path moduleFolder(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(path, length)).parent_path();
}

std::filesystem::path systemFolder() {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path, length);
}

// A library in the system folder whose dependency lies only beside the program does not load by
// its full path: the dependency is searched for from the system folder, not from the program's.
// The process is set up as restrictLibrarySearchToSystem leaves it where the search flags are
// unknown: no current folder in the search. (Wine keeps the current folder in the search after
// SetDllDirectoryW(L""), and the test runs in the program's folder, so it moves away too.)
TEST(SystemLibrary, ByPathSearchesTheDependenciesFromTheSystemFolder) {
  const std::filesystem::path copy = systemFolder() / kDependent;
  if (!CopyFileW((moduleFolder(nullptr) / kDependent).c_str(), copy.c_str(), FALSE))
    GTEST_SKIP() << "the system folder takes no files here (a Windows machine, not Wine)";
  const std::filesystem::path folder = std::filesystem::current_path();
  ASSERT_TRUE(SetDllDirectoryW(L""));
  std::filesystem::current_path(systemFolder());
  // By its full path in the standard search order the copy loads: its dependency is found
  // beside the program. This shows the set-up works.
  HMODULE standard = LoadLibraryW(copy.c_str());
  EXPECT_NE(standard, nullptr) << "the copy does not load even with the program's folder";
  if (standard) FreeLibrary(standard);
  ASSERT_EQ(GetModuleHandleW(kProbe), nullptr) << "the dependency stayed loaded";

  HMODULE loaded = loadSystemLibraryByPath(kDependent);
  EXPECT_EQ(loaded, nullptr) << "its dependency came from the program's folder";
  if (loaded) FreeLibrary(loaded);
  std::filesystem::current_path(folder);
  SetDllDirectoryW(nullptr);
  DeleteFileW(copy.c_str());
}

// Restricts the search for the rest of this process: the last test of the program.
TEST(SystemLibrary, ABesideTheProgramLibraryLoadsByNameOnlyUntilTheSearchIsRestricted) {
  ASSERT_TRUE(std::filesystem::exists(moduleFolder(nullptr) / kProbe)) << "not built beside me";
  // The loaders never take the library beside the program, restricted or not.
  EXPECT_EQ(loadSystemLibrary(kProbe), nullptr) << "before the search is restricted";
  EXPECT_EQ(loadSystemLibraryByPath(kProbe), nullptr);

  HMODULE plain = LoadLibraryW(kProbe);
  ASSERT_NE(plain, nullptr) << "a plain name does not find the library beside the program";
  EXPECT_EQ(moduleFolder(plain), moduleFolder(nullptr));
  FreeLibrary(plain);
  ASSERT_EQ(GetModuleHandleW(kProbe), nullptr);

  restrictLibrarySearchToSystem();
  HMODULE restricted = LoadLibraryW(kProbe);
  EXPECT_EQ(restricted, nullptr) << "the program's folder is still searched";
  if (restricted) FreeLibrary(restricted);
  EXPECT_EQ(loadSystemLibrary(kProbe), nullptr) << "after the search is restricted";
  // The system's own libraries still load.
  HMODULE system = loadSystemLibrary(L"powrprof.dll");
  EXPECT_NE(system, nullptr);
  if (system) FreeLibrary(system);
}

}  // namespace
