#pragma once
// Starts another program for the DOS load-and-execute service
// (pc/program_start.hpp) and waits for its end: posix_spawn of the program
// file with the argument vector as given (argv[0] is the path), never a
// shell; the environment and current directory are this process's; standard
// input is inherited; standard output and error go to /dev/null when asked.
// While it waits, Ctrl-C and Ctrl-\ typed on the terminal reach only the
// child (this process ignores SIGINT and SIGQUIT meanwhile, as system() does);
// the child starts with the default signal handling and no signal blocked.
#include "pc/program_start.hpp"

namespace host {

pc::ChildOutcome RunChildAndWait(const pc::ChildProgram& program);

}  // namespace host
