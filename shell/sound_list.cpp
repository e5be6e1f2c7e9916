/*
 * Builds and searches the sound list and makes its display pieces. Insert keeps entries sorted by
 * description inside a fixed pool, and FindByFirstLetter walks the list in a circle. The free
 * helpers turn a scanned file into an entry, format the free-memory figure and choose the list
 * window's top row.
 */
#include "sound_list.hpp"

#include <algorithm>
#include <cstdio>

#include "pc/dos_names.hpp"

namespace vantov {

bool SoundList::Insert(SoundEntry entry) {
  // Checked before anything else, so even a first entry is refused once fewer than 64 pool bytes
  // remain; with 16,384 bytes this happens at 256 entries.
  if (PoolFull()) return false;
  if (entries_.empty()) {
    entries_.push_back(std::move(entry));
    return true;
  }
  // Only the head may have an empty description, since later entries are placed by comparing
  // descriptions.
  if (entry.description.empty()) return false;
  const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                  [&](const SoundEntry& e) { return e.file_name == entry.file_name; });
  if (listed) return false;
  // Strict greater-than puts a new entry after all equal descriptions: inserting "B" into A, B, C
  // lands it between the old B and C.
  const auto before = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const SoundEntry& e) { return e.description > entry.description; });
  entries_.insert(before, std::move(entry));
  return true;
}

std::optional<std::size_t> SoundList::FindByFirstLetter(std::size_t from, char letter) const {
  if (entries_.empty()) return std::nullopt;
  // Starts one past `from` and stops on coming back to it, so `from` itself is never tested; with
  // a single entry the loop body never runs.
  for (std::size_t i = (from + 1) % entries_.size(); i != from; i = (i + 1) % entries_.size()) {
    if (!entries_[i].description.empty() && entries_[i].description.front() == letter) return i;
  }
  return std::nullopt;
}

std::string MemoryRemainingText(std::size_t free_bytes) {
  // The 1024-byte reserve is taken off first: 16,384 free bytes show as "15.0K " and 2048 as "1.0K
  // ".
  const double kilobytes = (static_cast<double>(free_bytes) - 1024.0) / 1024.0;
  char number[32];
  std::snprintf(number, sizeof number, "%3.1f", kilobytes);
  return std::string(number) + "K ";
}

std::string ListNameOf(const std::string& file_name) {
  const std::string shown = pc::ShownDosName(file_name);
  // Longer names keep 11 characters plus "~", so the result is always 12 characters wide.
  if (shown.size() <= 12) return PadRight(shown, 12);
  return shown.substr(0, 11) + "~";
}

SoundEntry ScannedEntry(const std::string& file_name, DosTimeStamp stamp) {
  SoundEntry entry;
  entry.file_name = file_name;
  entry.name = ListNameOf(file_name);
  entry.description = entry.name + "   " + FileDateText(stamp);
  entry.from_description_file = false;
  return entry;
}

// Keeps the highlighted entry on the window's 9th row: current 20 gives top 12, and any current
// below 8 gives top 0.
std::size_t TopEntryFor(std::size_t current) { return current >= 8 ? current - 8 : 0; }

}  // namespace vantov
