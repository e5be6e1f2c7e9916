#pragma once
// DOS file names on a Linux file system.
//
// * "\" and "/" both separate directories.
// * Each part of a name is matched without regard to (ASCII) case when the
//   exact spelling does not exist, so DRUM.SND finds drum.snd.
// * A drive prefix "X:" is looked up in the environment variable TOV_DRIVE_X
//   (for example TOV_DRIVE_C=/home/me/dos); the rest of the name is then taken
//   inside that directory. Without such a variable the prefix is dropped:
//   "C:\SAMPLES\SOR.VOI" is "/SAMPLES/SOR.VOI" and "A:drum" is "drum" in the
//   current directory.
// * Code page 437 letters in names are stored as UTF-8.
// * A Linux name may hold characters that code page 437 cannot spell (€, —,
//   я, 日本, 🎵, bytes that are no UTF-8 at all). Inside the programs such a
//   character is written as the byte 1Ah (the control code "substitute")
//   followed by six hexadecimal digits "0".."9", "A".."F" of its Unicode
//   code point; a byte that is no UTF-8 is the code point DC00h + the byte.
//   These seven bytes contain no separator, no drive colon and no letter that
//   upper-casing changes, so the name passes every DOS string routine
//   unchanged and reaches the file system as it was. On screen each such
//   character is one placeholder, kNameCharPlaceholder (FEh, the small
//   square). Control codes 00h..1Fh and 7Fh in a Linux name are written the
//   same way, so 1Ah never stands for itself.
// * A name is only ever used as a path; it never reaches a shell.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

inline constexpr char kNameCharEscape = '\x1A';
inline constexpr std::uint8_t kNameCharPlaceholder = 0xFE;

// A name (or any argument) from Linux as the programs hold it: code page 437
// where it can spell a character, the escape above where it cannot.
std::string DosNameFromUtf8(std::string_view utf8);
// The Linux spelling of such a name: the exact bytes it came from.
std::string Utf8FromDosName(std::string_view dos_name);
// The name for the screen: one placeholder for each escaped character.
std::string ShownDosName(std::string_view dos_name);

// The Linux path that a DOS name refers to. Parts that exist are matched
// case-insensitively; the rest is kept as written.
std::filesystem::path ResolveDosName(std::string_view dos_name);

// True when the name resolves to an existing regular file (never a directory).
bool DosFileExists(std::string_view dos_name);

}  // namespace pc
