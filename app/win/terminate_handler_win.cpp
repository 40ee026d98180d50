// What happens to an exception that nothing caught (none should: the window procedure catches
// everything). GCC's static runtime installs a handler that prints the exception's demangled
// type name to a console this program does not have, and that links the whole C++ demangler
// into the executable. Supplying the handler here keeps the demangler out and simply ends the
// process, as the default handler does after printing.
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
