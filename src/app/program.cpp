#include "app/program.hpp"

#include <cstdio>

namespace zelmar::app {
int run_program(int, char**) { std::puts("zelmar3"); return 0; }
}  // namespace zelmar::app
