// The rename that puts a saved file in place, with the errors another program's hold on a file
// brings (tests/config/win/rename_fault_win.h): retried briefly, reported when the new bytes did
// not arrive, and never at the price of the only copy of the settings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/file_io.h"
#include "config/temporary_file_name.h"
#include "tests/config/platform_files.h"
#include "tests/config/test_files.h"
#include "tests/config/win/rename_fault_win.h"

namespace {

using namespace testing_files;

const std::string kFileName = "setup_shutdown.qel";
const std::string kOldBytes = "<Configuration><General Left=\"1\"/></Configuration>";
const std::string kNewBytes = "<Configuration><General Left=\"2\"/></Configuration>";

// Where the new bytes end up.
enum class Outcome {
  InTheFile,            // the save went through
  NowhereOldFileKept,   // the save was refused and the old file is as it was
  OnlyInATemporaryFile  // nothing has the target's name; the temporary file is the only copy
};

struct RenameCase {
  const char* name;
  bool oldFileExists;
  RenameFault::Answer answer;
  int tries;
  Outcome outcome;
};

DWORD failFirst(int call, DWORD error) { return call == 0 ? error : ERROR_SUCCESS; }

TEST(SaveRename, PassingHoldsAreWaitedOutAndTheOnlyCopyIsNeverDeleted) {
  const RenameCase cases[] = {
      {"one sharing violation, then through", true,
       [](int call, const wchar_t*) { return failFirst(call, ERROR_SHARING_VIOLATION); }, 2,
       Outcome::InTheFile},
      {"access denied once, then through", true,
       [](int call, const wchar_t*) { return failFirst(call, ERROR_ACCESS_DENIED); }, 2,
       Outcome::InTheFile},
      {"a lasting sharing violation", true,
       [](int, const wchar_t*) { return DWORD{ERROR_SHARING_VIOLATION}; }, 5,
       Outcome::NowhereOldFileKept},
      {"lasting access denied", true,
       [](int, const wchar_t*) { return DWORD{ERROR_ACCESS_DENIED}; }, 5,
       Outcome::NowhereOldFileKept},
      {"another error is not tried again", true,
       [](int, const wchar_t*) { return DWORD{ERROR_WRITE_PROTECT}; }, 1,
       Outcome::NowhereOldFileKept},
      {"a new file that cannot be renamed", false,
       [](int, const wchar_t*) { return DWORD{ERROR_WRITE_PROTECT}; }, 1,
       Outcome::OnlyInATemporaryFile},
      // The state a multi-step replace leaves when it stops half-way.
      {"the old file is gone when the rename fails", true,
       [](int, const wchar_t* target) {
         DeleteFileW(target);
         return DWORD{ERROR_WRITE_PROTECT};
       },
       1, Outcome::OnlyInATemporaryFile},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.file(kFileName);
    if (c.oldFileExists) writeBytes(pathOf(path), kOldBytes);
    bool told = false;
    {
      RenameFault fault(c.answer);
      try {
        replaceFileAtomically(path, kNewBytes);
      } catch (const FileError& error) {
        told = true;
        EXPECT_NE(std::string(error.what()).find(kFileName), std::string::npos) << error.what();
      }
      EXPECT_EQ(fault.calls(), c.tries);
    }
    const std::set<std::string> entries = folderEntries(folder.path());
    switch (c.outcome) {
      case Outcome::InTheFile:
        EXPECT_FALSE(told);
        EXPECT_EQ(entries, std::set<std::string>{kFileName});
        EXPECT_EQ(readBytes(pathOf(path)), kNewBytes);
        break;
      case Outcome::NowhereOldFileKept:
        EXPECT_TRUE(told);
        EXPECT_EQ(entries, std::set<std::string>{kFileName});
        EXPECT_EQ(readBytes(pathOf(path)), kOldBytes);
        break;
      case Outcome::OnlyInATemporaryFile: {
        EXPECT_TRUE(told);
        EXPECT_EQ(entries.size(), 1u);
        if (entries.size() != 1u) break;  // the next rows still run
        const std::string kept = *entries.begin();
        EXPECT_EQ(temporaryFileProcess(kept, kFileName), platform_files::thisProcess()) << kept;
        EXPECT_EQ(readBytes(folder.path() / pathOf(kept)), kNewBytes);
        // The next save that goes through puts a file in place and only then removes it.
        replaceFileAtomically(path, kNewBytes);
        EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{kFileName});
        EXPECT_EQ(readBytes(pathOf(path)), kNewBytes);
        break;
      }
    }
  }
}

TEST(SaveRename, AReadOnlyFileIsNotReplacedAndTheRefusalIsNotTriedAgain) {
  TempFolder folder;
  const std::string path = folder.file(kFileName);
  writeBytes(pathOf(path), kOldBytes);
  const std::wstring file = widen(path);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  {
    RenameFault fault([](int, const wchar_t*) { return DWORD{ERROR_SUCCESS}; });
    try {
      replaceFileAtomically(path, kNewBytes);
      ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find(systemMessage(ERROR_ACCESS_DENIED)),
                std::string::npos)
          << error.what();
    }
    EXPECT_EQ(fault.calls(), 0);
  }
  EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder can go
  EXPECT_EQ(readBytes(pathOf(path)), kOldBytes);
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{kFileName});
}

// The rename is made to last by a flush of the renamed file, after the rename. A flush that
// fails does not turn a save that went through into a reported loss: the new settings are in
// place.
TEST(SaveRename, TheRenamedFileIsFlushedAfterTheRenameAndAFailedFlushLosesNothing) {
  const std::wstring flushed = L"flush " + widen(kFileName);
  const struct {
    const char* name;
    DWORD renameError, flushError;
    std::vector<std::wstring> steps;
    bool told;
    const std::string* bytes;
  } cases[] = {
      {"saved", ERROR_SUCCESS, ERROR_SUCCESS, {L"rename", flushed}, false, &kNewBytes},
      {"the flush fails", ERROR_SUCCESS, ERROR_IO_DEVICE, {L"rename", flushed}, false, &kNewBytes},
      {"the rename fails: nothing to flush", ERROR_WRITE_PROTECT, ERROR_SUCCESS, {}, true,
       &kOldBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.file(kFileName);
    writeBytes(pathOf(path), kOldBytes);
    bool told = false;
    std::vector<std::wstring> steps;
    {
      RenameFault fault([&c](int, const wchar_t*) { return c.renameError; }, c.flushError);
      try {
        replaceFileAtomically(path, kNewBytes);
      } catch (const FileError&) {
        told = true;
      }
      steps = fault.steps();
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(readBytes(pathOf(path)), *c.bytes);
    EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{kFileName});
  }
}

}  // namespace
