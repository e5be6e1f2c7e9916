/*
 * Maps the shell's file operations onto the Linux file system. Every incoming name goes through
 * pc::ResolveDosName, and names coming back pass through ToCp437. Failures are caught through
 * std::error_code or return values and reported as false, an empty result or nothing. EntryOf
 * builds the FoundFile that both FindSoundFiles and FindFile return, and DosTimeStampOf packs its
 * modification time.
 */
#include "dos_files.hpp"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "pc/dos_names.hpp"

namespace vantov {
namespace fs = std::filesystem;
namespace {

std::string ToCp437(const std::string& utf8) { return pc::DosNameFromUtf8(utf8); }

std::string_view WithoutTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool EndsWithSndIgnoringCase(std::string_view name) {
  if (name.size() < 4) return false;
  // Compares the last four characters in upper case, so "a.snd" and "B.Snd" both match; names
  // shorter than four characters cannot.
  return UpperCaseAscii(name.substr(name.size() - 4)) == ".SND";
}

// True when the editor, given this name, opens exactly this file: no
// character it reads as a directory or drive separator.
bool PassableAsOneFileName(const std::string& utf8_name) {
  return utf8_name.find_first_of("\\:") == std::string::npos;
}

std::optional<FoundFile> EntryOf(const fs::path& path, const std::string& cp437_name) {
  struct stat info {};
  // stat follows symbolic links, so a link to a directory is left out just like a directory.
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  FoundFile found;
  found.name = cp437_name;
  found.size_bytes = static_cast<std::uint32_t>(info.st_size);
  found.stamp = DosTimeStampOf(static_cast<std::int64_t>(info.st_mtime));
  // Read-only means only that the owner's write bit is clear; the group and other bits are not
  // looked at.
  found.read_only = (info.st_mode & S_IWUSR) == 0;
  return found;
}

}  // namespace

std::string CurrentDirectory() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string() : ToCp437(here.string());
}

bool ChangeDirectory(std::string_view path) {
  if (path.empty()) return false;
  const fs::path resolved = pc::ResolveDosName(path);
  return ::chdir(resolved.c_str()) == 0;
}

bool DirectoryExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  const fs::path resolved = pc::ResolveDosName(path);
  // Search permission is required as well, so a directory that exists but cannot be entered
  // reports false, and no change of directory is made.
  return fs::is_directory(resolved, ec) && ::access(resolved.c_str(), X_OK) == 0;
}

bool FileExists(std::string_view name) {
  name = WithoutTrailingBlanks(name);
  if (name.empty()) return false;
  std::error_code ec;
  const fs::path resolved = pc::ResolveDosName(name);
  return fs::exists(resolved, ec) && !fs::is_directory(resolved, ec);
}

std::string FullPath(std::string_view name) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(pc::ResolveDosName(name), ec);
  return ec ? std::string(name) : ToCp437(absolute.lexically_normal().string());
}

std::vector<FoundFile> FindSoundFiles() {
  std::vector<FoundFile> found;
  std::error_code ec;
  // The first error ends the scan; the entries found before it are still returned.
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!EndsWithSndIgnoringCase(name) || !PassableAsOneFileName(name)) continue;
    if (auto entry = EntryOf(it->path(), ToCp437(name))) found.push_back(std::move(*entry));
  }
  return found;
}

std::optional<FoundFile> FindFile(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const fs::path resolved = pc::ResolveDosName(name);
  return EntryOf(resolved, ToCp437(resolved.filename().string()));
}

DosTimeStamp DosTimeStampOf(std::int64_t seconds_since_epoch) {
  const auto seconds = static_cast<time_t>(seconds_since_epoch);
  struct tm local {};
  DosTimeStamp stamp;
  if (::localtime_r(&seconds, &local) == nullptr) return stamp;
  const int year = local.tm_year + 1900;
  if (year < 1980) return DosTimeStamp{(1 << 5) | 1, 0};  // the earliest DOS date
  // Later years are held at the largest year, month 12 and day 31 the date fields can hold.
  if (year > 2107) return DosTimeStamp{static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31), 0xBF7D};
  // The year since 1980 goes in bits 9..15, the month in 5..8 and the day in 0..4. The time packs
  // the hour in 11..15, the minute in 5..10 and halved seconds in 0..4: 10:30:45 gives 10*2048 +
  // 30*32 + 22 = 21462, and the odd second is lost.
  stamp.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  stamp.time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

std::optional<std::string> ReadWholeFile(std::string_view name) {
  std::ifstream in(pc::ResolveDosName(WithoutTrailingBlanks(name)), std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteWholeFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(pc::ResolveDosName(name), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a failed write still shows in the stream state checked
  // next.
  out.close();
  return static_cast<bool>(out);
}

bool SetReadOnly(std::string_view name, bool read_only) {
  const fs::path resolved = pc::ResolveDosName(name);
  std::error_code ec;
  fs::permissions(resolved, fs::perms::owner_write, read_only ? fs::perm_options::remove : fs::perm_options::add,
                  ec);
  return !ec;
}

std::vector<std::string> PathEntries(std::string_view path_variable) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Runs once past the last separator so the final piece is taken. "/bin::/usr/bin:" gives "/bin"
  // and "/usr/bin", and an empty value gives nothing.
  while (start <= path_variable.size()) {
    std::size_t end = path_variable.find(':', start);
    if (end == std::string_view::npos) end = path_variable.size();
    if (end > start) entries.emplace_back(path_variable.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  // An empty directory leaves the name bare; a directory that already ends in "/" gets no second
  // one.
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

std::optional<std::string> SearchAlongPath(std::string_view name, std::string_view path_variable) {
  // The name as given is tried first, relative to the current directory, before any PATH entry.
  if (FileExists(name)) return std::string(name);
  for (const std::string& directory : PathEntries(path_variable)) {
    std::string candidate = JoinPath(directory, name);
    if (FileExists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vantov
