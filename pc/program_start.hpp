#pragma once
// Starting another program (DOS load and execute, INT 21h AX=4B00h), as the
// PC asks its host to carry it out: a new Linux process, started directly
// from an argument vector (never through a shell), with this program's
// environment and current directory; the caller waits for its end.
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct ChildProgram {
  // The program file: a Linux path, absolute or relative to the current
  // directory. It is not looked for along PATH.
  std::string path;
  // The arguments after the program's name, each passed on whole as one
  // argument, whatever it holds (blanks, ";", "$(...)" are plain characters).
  std::vector<std::string> args;
  // Standard output and standard error go to /dev/null (the DOS " > NUL").
  bool output_to_null = false;
};

struct ChildOutcome {
  // 0 when the program ran; otherwise the DOS error that kept it from
  // starting: 2 no such file, 5 not allowed to run it, 8 no process could be
  // made, 11 not a program, 1 this host cannot start programs.
  std::uint16_t dos_error = 0;
  int exit_code = 0;  // the child's exit code (0..255)
  int signal = 0;     // the signal that ended it, 0 when it exited
};

}  // namespace pc
