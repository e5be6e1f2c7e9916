#pragma once
// The shell's files and directories on Linux, with DOS names in code page
// 437 resolved as everywhere else in the system: "\" and "/" separate
// directories and each part is matched without regard to case when the exact
// spelling does not exist. A character of a Linux name that code page 437
// cannot spell is held escaped (pc::DosNameFromUtf8) and reaches the file
// system as it was. The current directory is the process's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text_rules.hpp"

namespace vantov {

// The current directory as a full path (code page 437).
std::string CurrentDirectory();
// Makes the directory current; false when it cannot be entered.
bool ChangeDirectory(std::string_view path);
// True when the path names a directory that can be entered. The current
// directory is the same afterwards.
bool DirectoryExists(std::string_view path);
// True when the name (trailing blanks ignored) is an existing entry that is
// not a directory.
bool FileExists(std::string_view name);
// The full path of a name relative to the current directory.
std::string FullPath(std::string_view name);

// A directory entry as the directory search reports it.
struct FoundFile {
  std::string name;  // code page 437, exactly as stored
  std::uint32_t size_bytes = 0;
  DosTimeStamp stamp;
  bool read_only = false;
};

// The entries of the current directory matching "*.SND" without regard to
// case, in the order the directory returns them. Directories and names the
// editor would not read as one plain file name (with "\" or ":") are left
// out.
std::vector<FoundFile> FindSoundFiles();
// The entry of one file, or nothing.
std::optional<FoundFile> FindFile(std::string_view name);

// The DOS time stamp of a Linux modification time, in local time.
DosTimeStamp DosTimeStampOf(std::int64_t seconds_since_epoch);

// Whole files; nothing when the file cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view name);
// Creates or overwrites the file; false when it cannot be written.
bool WriteWholeFile(std::string_view name, std::string_view bytes);
// Sets or clears the owner's write permission (the DOS read-only attribute).
bool SetReadOnly(std::string_view name, bool read_only);

// The directories of a PATH value, separated by ":"; empty entries are left out.
std::vector<std::string> PathEntries(std::string_view path_variable);
// A directory and a name joined with "/".
std::string JoinPath(std::string_view directory, std::string_view name);

// Looks for `name` in the current directory, then in each directory of
// `path_variable`; the first existing entry that is not a directory wins.
// The result is the name as found: the bare name, or directory + "/" + name.
std::optional<std::string> SearchAlongPath(std::string_view name, std::string_view path_variable);

}  // namespace vantov
