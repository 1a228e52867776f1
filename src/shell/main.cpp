// program_entry: the executable's entry point.
#include "shell/run.hpp"

int main() { hourloom::shell::run(); }
