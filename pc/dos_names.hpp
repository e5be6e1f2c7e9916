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
// * A name is only ever used as a path; it never reaches a shell.
#include <filesystem>
#include <optional>
#include <string_view>

namespace pc {

// The Linux path that a DOS name refers to. Parts that exist are matched
// case-insensitively; the rest is kept as written.
std::filesystem::path ResolveDosName(std::string_view dos_name);

// True when the name resolves to an existing regular file (never a directory).
bool DosFileExists(std::string_view dos_name);

}  // namespace pc
