#pragma once
// The list of sounds: one entry per sound file of the sound directory, shown
// as a description from the description file or as the file's name and time
// stamp, kept sorted by that text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/text_rules.hpp"

namespace vantov {

struct SoundEntry {
  // The file's name as the directory holds it (code page 437): what the
  // editor is given, whole and unchanged.
  std::string file_name;
  // The 12-character name the entry is known by: the found name padded to
  // 12 characters (a longer name shown cut, ending in "~"), or columns 1..12
  // of the description line in upper case.
  std::string name;
  std::string description;  // the 34 characters at most shown in the list
  bool from_description_file = false;
};

// The list pool: entries take 64 bytes each of 16,384; the directory scan
// stops once 1024 bytes or less are left, the description file once the
// pool is full.
inline constexpr std::size_t kListPoolBytes = 16384;
inline constexpr std::size_t kEntryBytes = 64;
inline constexpr std::size_t kScanReserveBytes = 1024;

class SoundList {
 public:
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const SoundEntry& operator[](std::size_t i) const { return entries_[i]; }
  const std::vector<SoundEntry>& entries() const { return entries_; }

  std::size_t FreePoolBytes() const { return kListPoolBytes - entries_.size() * kEntryBytes; }
  bool PoolFull() const { return FreePoolBytes() < kEntryBytes; }

  // The first entry becomes the head whatever its description; later entries
  // with an empty description are dropped, as are entries for a file that
  // is already listed (the same file name). An entry goes before the first one whose description is
  // greater (byte by byte), so equal descriptions keep their order. Returns
  // whether the entry was taken.
  bool Insert(SoundEntry entry);

  // Index of the next entry after `from` (wrapping) whose description begins
  // with `letter`, stopping when the search comes back to `from`.
  std::optional<std::size_t> FindByFirstLetter(std::size_t from, char letter) const;

 private:
  std::vector<SoundEntry> entries_;
};

// "Memory Remaining:  " figure for the free bytes: (free - 1024) / 1024 with
// one decimal, right-aligned in at least 3 characters, then "K ".
std::string MemoryRemainingText(std::size_t free_bytes);

// The list's 12-character name for a file name found in the directory.
std::string ListNameOf(const std::string& file_name);

// An entry of the directory scan: name + 3 blanks + the file's date.
SoundEntry ScannedEntry(const std::string& file_name, DosTimeStamp stamp);

// The top entry of the 15-row window for the highlighted entry: its 8th
// predecessor when it has one, else the first entry.
std::size_t TopEntryFor(std::size_t current);

}  // namespace vantov
