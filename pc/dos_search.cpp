/*
 * Lists a Linux directory the way DOS find first and find next report it. ListMatchingEntries
 * keeps the names that MatchesDosPattern accepts, sorts them by bytes and stats each one. From
 * that it sets the attributes, a packed local time stamp and a clamped size. A name that
 * FitsDosName approves is shown in upper case; any other name gets a numbered "~N" alias. Alias
 * numbers count names with the same alias stem and extension, in sorted order, within one call
 * only.
 */
#include "dos_search.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <system_error>

#include "cp437.hpp"

namespace pc {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetter(char a, char b) { return UpperAscii(a) == UpperAscii(b); }

// Glob matching with "*" and "?", ASCII case ignored.
bool Glob(std::string_view pattern, std::string_view name) {
  // p and n walk the pattern and the name. star remembers the last "*" seen, and star_name
  // remembers where that star's match in the name began.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end of the pattern match nothing, so "DRUM*" matches "drum".
  return p == pattern.size();
}

bool AllowedInDosName(unsigned char c) {
  // Blanks and control bytes are never allowed. The dot is not in the list below, so callers deal
  // with dots themselves.
  if (c <= 0x20) return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
  return text;
}

// Up to `count` characters of `part` that DOS allows, others as "_", in upper case.
std::string AliasPart(std::string_view part, std::size_t count) {
  std::string out;
  for (unsigned char c : part) {
    if (out.size() == count) break;
    // Dots are dropped, so "a.b.c" gives the stem "AB". A UTF-8 lead byte is not below 80h, so it
    // becomes a single "_".
    if (c == '.' || (c & 0xC0) == 0x80) continue;  // one "_" for a character of several UTF-8 bytes
    out.push_back(AllowedInDosName(c) && c < 0x80 ? UpperAscii(static_cast<char>(c)) : '_');
  }
  return out;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view linux_name) {
  if (Glob(pattern, linux_name)) return true;
  // "NAME.*" also finds "NAME" (an empty extension).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      linux_name.find('.') == std::string_view::npos) {
    // For example, "DRUM.*" against "drum": the full Glob fails, and "DRUM" alone matches.
    return Glob(pattern.substr(0, pattern.size() - 2), linux_name);
  }
  return false;
}

bool FitsDosName(std::string_view linux_name) {
  const std::string cp437 = Utf8ToCp437(linux_name);
  // The name must survive a round trip through code page 437. A character that the conversion
  // cannot spell changes the bytes and rules the name out.
  if (Cp437ToUtf8({reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size()}) != linux_name) return false;
  const std::size_t dot = cp437.find('.');
  const std::string_view stem = std::string_view(cp437).substr(0, dot);
  const std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(cp437).substr(dot + 1);
  // A leading dot leaves the stem empty, so ".profile" never fits.
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  if (extension.find('.') != std::string_view::npos) return false;
  for (unsigned char c : cp437) {
    if (c != '.' && !AllowedInDosName(c)) return false;
  }
  return true;
}

std::uint32_t PackedDosTimeStamp(std::int64_t unix_seconds) {
  std::tm local{};
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  // If localtime_r fails, the result is 1 January 1980 00:00, which is 00210000h.
  if (::localtime_r(&t, &local) == nullptr) return (1u << 5 | 1u) << 16;
  int year = local.tm_year + 1900;
  int month = local.tm_mon + 1;
  int day = local.tm_mday;
  int hour = local.tm_hour;
  int minute = local.tm_min;
  // A leap second (tm_sec 60) is held at 59, so second / 2 fits its 5 bits.
  int second = std::min(local.tm_sec, 59);
  if (year < 1980) {
    year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  } else if (year > 2107) {
    year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
  }
  // For example, 15 June 1995 14:30:46 gives the date 1ECFh (15 << 9 | 6 << 5 | 15) and the time
  // 73D7h (14 << 11 | 30 << 5 | 23).
  const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const auto time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

std::vector<DirectoryEntry> ListMatchingEntries(const std::filesystem::path& directory, std::string_view pattern,
                                                std::uint8_t search_attributes) {
  std::vector<std::string> names;
  std::error_code ec;
  // An empty directory means the current one. An error ends the loop quietly and leaves whatever
  // was collected. The iterator never yields "." or "..".
  for (std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (MatchesDosPattern(pattern, name)) names.push_back(std::move(name));
  }
  // Sorting fixes both the reported order and which name gets which alias number.
  std::sort(names.begin(), names.end());

  std::vector<DirectoryEntry> entries;
  std::map<std::string, int> alias_counts;  // by stem and extension of the alias
  for (const std::string& name : names) {
    DirectoryEntry e;
    e.linux_name = name;
    e.path = directory / name;
    struct stat info {};
    // stat follows symbolic links, so a link reports its target, and a broken link is dropped
    // here.
    if (::stat(e.path.c_str(), &info) != 0) continue;
    const bool is_directory = S_ISDIR(info.st_mode);
    if (!is_directory && !S_ISREG(info.st_mode)) continue;
    e.attributes = is_directory ? kAttrDirectory : kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0 && !is_directory) e.attributes |= kAttrReadOnly;
    if (name.front() == '.') e.attributes |= kAttrHidden;
    // A hidden directory is reported only when the search asks for both hidden entries and
    // directories.
    if ((e.attributes & kAttrHidden) != 0 && (search_attributes & kAttrHidden) == 0) continue;
    if (is_directory && (search_attributes & kAttrDirectory) == 0) continue;
    e.time_stamp = PackedDosTimeStamp(info.st_mtim.tv_sec);
    e.size_bytes = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(info.st_size);
    if (FitsDosName(name)) {
      e.name = UpperCase(Utf8ToCp437(name));
    } else {
      const std::size_t dot = name.rfind('.');
      // A dot at position 0 means there is no extension, so ".profile" becomes the stem "PROFIL"
      // and the alias "PROFIL~1".
      const std::string stem = AliasPart(std::string_view(name).substr(0, dot == 0 ? name.size() : dot), 6);
      const std::string extension =
          dot == std::string::npos || dot == 0 ? std::string() : AliasPart(std::string_view(name).substr(dot + 1), 3);
      // A name made only of non-ASCII characters can leave the stem empty. For example, "日本.txt"
      // gives "__~1.TXT", and a name with no usable characters at all gets "_".
      const int number = ++alias_counts[stem + "." + extension];
      e.name = (stem.empty() ? std::string("_") : stem) + "~" + std::to_string(number) +
               (extension.empty() ? std::string() : "." + extension);
      e.alias = true;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace pc
