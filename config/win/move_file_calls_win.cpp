#include "config/win/move_file_calls_win.h"

MoveFileCalls& moveFileCalls() {
  static MoveFileCalls calls{&MoveFileExW, &FlushFileBuffers};
  return calls;
}
