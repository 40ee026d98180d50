// The parts of the static C++ runtime that this program supplies itself, to keep the runtime's
// heavier pieces out of the executable. Only the program links this file; the tests use the
// runtime's own versions.
//
// What happens to an exception that nothing caught (none should: the window procedure catches
// everything): GCC's static runtime installs a handler that prints the exception's demangled
// type name to a console this program does not have, and that links the whole C++ demangler
// into the executable. The handler here simply ends the process, as the default one does after
// printing.
//
// How the standard library reports a misuse (a string longer than the maximum, an index out of
// range, a failed allocation): the runtime's versions of these helpers live in one object file
// that also builds every other standard exception, and with it a second, copy-on-write string
// implementation (about 55 KB of the 32-bit program). The program reports errors through
// ProgramError, so the helpers it uses throw that (or std::bad_alloc) instead; the standard
// error report shows them like any other error.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "common/program_error.h"
#include "common/texts.h"

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_length_error(const char* what) {
  throw ProgramError(formatText(IDS_INTERNAL_ERROR, {what}));
}
void __throw_logic_error(const char* what) {
  throw ProgramError(formatText(IDS_INTERNAL_ERROR, {what}));
}
void __throw_out_of_range_fmt(const char* format, ...) {
  // The format has printf placeholders for values this helper does not format (that would
  // bring the C library's formatter back): only the part that names the function is shown.
  std::string_view what(format);
  what = what.substr(0, std::min(what.find(": "), what.find('%')));
  throw ProgramError(formatText(IDS_INTERNAL_ERROR, {what}));
}
}  // namespace std
#endif
