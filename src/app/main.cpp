/*
 * Hands the command line to run_program and returns its status.
 */
#include "app/program.hpp"

int main(int argc, char** argv) { return zelmar::app::run_program(argc, argv); }
