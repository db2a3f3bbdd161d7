#include <cstdlib>

// What std::terminate calls when nothing else was set: the C++ library's own handler writes the
// exception's type, demangled, to the standard error stream, which a window program has not got,
// and then aborts. This one aborts at once; so the demangler it needs (some 45 KB of the
// statically linked library) stays out of the program. Compiled into the program as an object,
// so that the linker finds it before it searches the library.
namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
