/*
 * Wraps dlopen and dlsym; a null library is stopped before dlsym, where glibc would take it as
 * RTLD_DEFAULT and search the whole program.
 */
#include "platform/shared_library.hpp"

#include <dlfcn.h>

namespace zelmar::platform {

void* load_shared_library(std::initializer_list<const char*> sonames) {
    for (const char* soname : sonames)
        if (void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
    return nullptr;
}

void* shared_library_symbol(void* library, const char* name) { return library ? ::dlsym(library, name) : nullptr; }

}  // namespace zelmar::platform
