#pragma once
// The program's entry: reads the command line, sets up the platform and runs Menu 3.
namespace zelmar::app {
int run_program(int argc, char** argv);
}
