#pragma once
// DOS directory search (INT 21h AH=4Eh find first, AH=4Fh find next) and the
// file attributes and time stamps it reports, on a Linux directory.
//
// * The pattern is a DOS name whose last part may hold "*" (any run of
//   characters) and "?" (one character); the directory part is resolved as
//   every DOS name is (dos_names.hpp). Matching ignores ASCII case and is
//   made against the entry's whole Linux name, so "*.SND" finds "drum.snd"
//   and "x;touch PWNED.snd" but not "drum.sndx". A pattern ending in ".*"
//   also finds names without a dot ("*.*" finds everything).
// * Entries come in the byte order of their Linux names (Linux keeps no
//   directory order worth repeating); "." and ".." are never reported.
// * Attributes: read-only (01h) when the owner may not write the file,
//   hidden (02h) for a name starting with ".", directory (10h), archive
//   (20h) for every regular file. System (04h) and volume label (08h) never
//   occur. As in DOS, normal files are always found and hidden entries and
//   directories only when the search attributes ask for them. Entries that
//   are neither regular files nor directories (devices, sockets, broken
//   links) are not reported.
// * The time stamp is the last modification, in local time, packed as DOS
//   packs it: date in the high word ((year - 1980) << 9 | month << 5 | day),
//   time in the low word (hour << 11 | minute << 5 | second / 2). Times
//   before 1980 read as 1 January 1980 00:00:00, times after 2107 as
//   31 December 2107 23:59:58.
// * Sizes beyond 4 GB read as FFFFFFFFh.
//
// Names: a Linux name that DOS could hold (at most 8 characters, a dot and
// at most 3 characters, none of them a blank or one of "*+,/:;<=>?[\]|, all
// in code page 437) is reported in upper case, as DOS shows names. Any other
// name is reported as a short alias in the usual form: the first six
// characters of the name before its last dot that DOS allows (others become
// "_"), "~", a number counting such names with the same stem and extension
// in this search, a dot and the first three characters of the extension, all
// upper case (for example "x;touch PWNED.snd" shows as "X_TOUC~1.SND"). The
// alias opens nothing: `linux_name` always holds the entry's real name, and
// that is the name to open or to pass on to another program.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;
inline constexpr std::uint8_t kAttrAll = 0x3F;

// One entry found, as the disk transfer area reports it.
struct DirectoryEntry {
  std::uint8_t attributes = 0;
  std::uint32_t time_stamp = 0;  // packed DOS date (high word) and time (low word), local time
  std::uint32_t size_bytes = 0;
  std::string name;              // the DOS name: the real name in upper case, or a short alias (code page 437)
  std::string linux_name;        // the real name in its directory, as Linux spells it (UTF-8 bytes);
                                 // DosNameFromUtf8(linux_name) is the same name for the DOS services
  bool alias = false;            // true when `name` is a short alias of a name DOS could not hold
  std::filesystem::path path;    // the entry's Linux path (the search's directory / linux_name)
};

// A search in progress: what find first returned, continued by find next.
class DirectorySearch {
 public:
  DirectorySearch() = default;
  // The entry the last successful find first or find next reported.
  const DirectoryEntry& entry() const { return entries_.at(current_); }

 private:
  friend class Dos;
  std::vector<DirectoryEntry> entries_;
  std::size_t current_ = 0;
  std::size_t next_ = 0;
};

// True when `linux_name` matches the last part of a DOS search pattern.
bool MatchesDosPattern(std::string_view pattern, std::string_view linux_name);

// True when DOS could hold the name as it is (8.3, allowed characters).
bool FitsDosName(std::string_view linux_name);

// The packed DOS date and time of a Linux time stamp (seconds since 1970), in local time.
std::uint32_t PackedDosTimeStamp(std::int64_t unix_seconds);

// All entries of `directory` that match `pattern` (its last part only) with
// the search attributes, in the order a search reports them.
std::vector<DirectoryEntry> ListMatchingEntries(const std::filesystem::path& directory, std::string_view pattern,
                                                std::uint8_t search_attributes);

}  // namespace pc
