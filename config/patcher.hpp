#pragma once
// tovcfg: finds the settings record inside tov's executable file, asks for
// every setting in turn showing its current value, and writes the file back.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {
class Pc;
}

namespace tovcfg {

// Exit codes.
inline constexpr std::uint8_t kExitWritten = 0;
inline constexpr std::uint8_t kExitFileNotFound = 1;  // "File not found!"
inline constexpr std::uint8_t kExitBadFile = 2;       // "Bad file."
// The file could not be read completely, or the patched file could not be
// written; the file on disk is unchanged.
inline constexpr std::uint8_t kExitNotWritten = 3;
// The console would not take the dialogue's text (a full or closed standard
// output): the program ends at once, before anything is written to the file.
inline constexpr std::uint8_t kExitConsoleFailed = 4;
// More than one argument on the Linux command line; nothing was read.
inline constexpr std::uint8_t kExitBadCommandLine = 5;

// The sizes a tov executable can have. The smallest build of tov (stripped,
// optimised) is far above the lower bound; the largest (unoptimised, with
// debug information and the address and undefined-behaviour sanitizers) is
// far below the upper one, which only keeps tovcfg from reading something
// that cannot be tov, such as a disk image, into memory. Files outside the
// window are refused with "Bad file.".
inline constexpr std::uint32_t kSmallestTovBytes = 20 * 1024;
inline constexpr std::uint32_t kLargestTovBytes = 256 * 1024 * 1024;

// Index of the first marker character of the settings record in the file.
// The search runs backwards from 20 bytes before the end down to index 4 and
// stops at the first match; a marker nearer to either end is not found.
std::optional<std::size_t> FindRecordMarker(std::span<const std::uint8_t> file);

// A whole decimal number: optional leading blanks, an optional sign, digits
// and nothing else, within -32768..65535 (what a 16-bit word holds, signed or
// unsigned). Anything else is not a number and keeps the setting asked for.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// The whole dialogue. Ends by returning (exit code 0, file written) or through
// the DOS terminate service with one of the exit codes above. With
// `file_name` given (the program's argument, in code page 437) the question
// for the file name is left out and that name is used.
void RunTovCfg(pc::Pc& pc, const std::optional<std::string>& file_name = std::nullopt);

}  // namespace tovcfg
