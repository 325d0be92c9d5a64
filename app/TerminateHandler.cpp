// The program's own terminate handler. libstdc++'s default one writes the escaped exception's
// type name to standard error, which a window program does not have, and for that links the
// C++ name demangler into the program (37 KB). Ours ends the process as that one does after
// writing: with abort(). Defining it here keeps libstdc++'s out of the link.
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
