#pragma once
// The calls that put a saved file in its place and make that last, reached through a table so
// that the tests can answer them with the errors a real system gives only now and then (another
// program holding the file for a moment, a disk that fails to flush) and see their order. The
// program itself never changes the table.
#include <windows.h>

struct MoveFileCalls {
  // As MoveFileExW: nonzero on success, otherwise zero with the reason in GetLastError().
  BOOL(WINAPI* moveFileEx)(LPCWSTR existing, LPCWSTR target, DWORD flags);
  // As FlushFileBuffers, on the renamed file.
  BOOL(WINAPI* flushFileBuffers)(HANDLE file);
};

// The table the file layer calls: MoveFileExW and FlushFileBuffers, unless a test put its own
// functions in.
MoveFileCalls& moveFileCalls();
