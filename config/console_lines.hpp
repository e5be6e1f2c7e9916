#pragma once
// tovcfg's console: a line-oriented dialogue on the standard handles, with no
// screen positioning. Text goes out through DOS handle 1 (code page 437, the
// program writes its own CR LF line ends); answers come in through handle 0.
#include <string>
#include <string_view>

namespace pc {
class Pc;
}

namespace tovcfg {

// Ends the program at once (exit code kExitConsoleFailed) when the console
// does not take the whole text: nobody could see the questions being answered.
void WriteText(pc::Pc& pc, std::string_view cp437);

// One answer line without its line end (LF, or CR LF), in code page 437. The
// Linux terminal delivers UTF-8, which is turned into code page 437 the same
// way as program arguments are; characters without a code become "?".
//
// End of input: when standard input is used up (or cannot be read), every
// further answer is the empty line. An empty answer keeps a setting, so input
// that stops early keeps the remaining settings as they are; a file name that
// never arrives is an empty name ("File not found!").
std::string ReadAnswerLine(pc::Pc& pc);

}  // namespace tovcfg
