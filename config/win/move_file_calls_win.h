#pragma once
// The call that puts a saved file in its place, reached through a table so that the tests can
// answer it with the errors a real system gives only now and then (another program holding the
// file for a moment). The program itself never changes the table.
#include <windows.h>

struct MoveFileCalls {
  // As MoveFileExW: nonzero on success, otherwise zero with the reason in GetLastError().
  BOOL(WINAPI* moveFileEx)(LPCWSTR existing, LPCWSTR target, DWORD flags);
};

// The table the file layer calls: MoveFileExW, unless a test put its own function in.
MoveFileCalls& moveFileCalls();
