// Native test programs take the program's texts from the resource script, as the Windows
// program takes them from its resources.
#include "common/texts.h"
#include "tests/support/string_table_file.h"

namespace {
const bool installed = (setTextSource(string_table_file::text), true);
}  // namespace
