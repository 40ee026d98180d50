// Windows test programs take the program's texts from their resources, as the program does.
#include "common/win/string_table_win.h"

namespace {
const bool installed = (useStringTable(), true);
}  // namespace
