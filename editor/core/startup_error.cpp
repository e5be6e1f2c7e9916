/*
 * Maps each start-up error to its fixed code-page-437 message and ends the program with it. The
 * message is printed through the DOS service that prints up to a dollar sign, and DOS terminate
 * then runs with the enum's value as the exit code.
 */
#include "startup_error.hpp"

#include <string>

#include "pc/pc.hpp"

namespace tov {
namespace {

// The title's underline: six double-line characters (code page 437 CDh).
constexpr std::string_view kUsage =
    "\r\n"
    "Tovaro\r\n"
    "\xCD\xCD\xCD\xCD\xCD\xCD\r\n"
    "\r\n"
    "Usage: TOV [filename] {filename2} {/I | /1../4 | /S} {/M} {/P{hz}} {/Vvol}\r\n"
    "\r\n"
    "/I = Internal Speaker\r\n"
    "/1 = XEMA (or other D/A-convertor) in LPT1\r\n"
    "/2 = XEMA (or other D/A-convertor) in LPT2\r\n"
    "/3 = XEMA (or other D/A-convertor) in LPT3\r\n"
    "/4 = XEMA (or other D/A-convertor) in LPT4\r\n"
    "/S = Sound Blaster\r\n"
    "/M = EGA-Mono (default = EGA-Color)\r\n"
    "/V = Use volume 'vol' (1-250).\r\n"
    "/P = Just play the sample and exit.\r\n"
    "     If 'hz' is given the detected frequency will be replaced.\r\n"
    "\r\n"
    "Examples: TOV DRUM\r\n"
    "          TOV C:\\SAMPLES\\SOR.VOI /2 /M\r\n"
    "          TOV D:\\DIGI\\SNARE.IFF BLOB.ZAL /S\r\n"
    "          TOV JXSYNTH /P\r\n"
    "          TOV SAMPLE.SND /1 /P22000\r\n";

}  // namespace

std::string_view StartupErrorText(StartupError error) {
  switch (error) {
    case StartupError::UnknownFlags: return "\r\nCan't load. Update your TOV!\r\n";
    // The usage text is treated as an error too, and ends the program with exit code 1.
    case StartupError::Usage: return kUsage;
    case StartupError::OutOfMemory: return "\r\nOut of memory.\r\n";
    case StartupError::BadCommandLine: return "\r\nBad command line.\r\n";
    case StartupError::FileNotFound: return "\r\nFile not found.\r\n";
    case StartupError::TooManyFiles: return "\r\nToo many files.\r\n";
    case StartupError::NoSoundBlaster: return "\r\nCan't find Sound Blaster.\r\n";
    case StartupError::BadPlayerFrequency: return "\r\nBad frequency in player-mode.\r\n";
  }
  // Reached only for a value outside the enum; the dollar sign alone is then printed.
  return {};
}

void EndWithStartupError(pc::Pc& pc, StartupError error) {
  // The text is copied into a string, because the view cannot have the dollar sign appended to it.
  std::string text(StartupErrorText(error));
  text += '$';  // DOS prints up to the dollar sign
  pc.dos().PrintDollarString(text);
  // The value of the error itself becomes the exit code; for example TooManyFiles gives 5.
  pc.dos().Terminate(static_cast<std::uint8_t>(error));
}

}  // namespace tov
