#pragma once
// A library of the machine loaded when it is first needed rather than at the program's start:
// the window and sixel libraries pull in dozens of others (the desktop's, sound, codecs) that
// a batch run or --help never uses and would otherwise pay for at every start.
#include <initializer_list>

namespace zelmar::platform {

// The first of the libraries (by soname) that loads, kept loaded for the rest of the run;
// null when none does.
void* load_shared_library(std::initializer_list<const char*> sonames);
// A function of a loaded library; null when it lacks it.
void* shared_library_symbol(void* library, const char* name);

// The functions of a library, made by `Functions::load(library)` from the first of the sonames
// that loads, once for the run: null when none loads or one lacks a function.
template <class Functions>
const Functions* library_functions(std::initializer_list<const char*> sonames) {
    static const Functions* const loaded = [&]() -> const Functions* {
        static Functions functions;
        void* library = load_shared_library(sonames);
        return library && functions.load(library) ? &functions : nullptr;
    }();
    return loaded;
}

// The functions of a library named in a list X(name), each held as a pointer of the type its
// header declares. `load` fills them all from the library; false (and a library not used)
// when any is missing.
#define ZELMAR_LIBRARY_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// The struct of such a list: a pointer per function, and `load`.
#define ZELMAR_LIBRARY_FUNCTIONS_STRUCT(Name, LIST)        \
    struct Name {                                          \
        LIST(ZELMAR_LIBRARY_FUNCTION_POINTER)              \
        bool load(void* library) {                         \
            LIST(ZELMAR_LIBRARY_FUNCTION_LOAD)             \
            return true;                                   \
        }                                                  \
    };
#define ZELMAR_LIBRARY_FUNCTION_LOAD(name)                                                    \
    name = reinterpret_cast<decltype(&::name)>(::zelmar::platform::shared_library_symbol(library, #name)); \
    if (!name) return false;

}  // namespace zelmar::platform
