// The DOS services of directories, file attributes, date and time and
// program start (the rest of the DOS services are in dos.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "cp437.hpp"
#include "dos.hpp"
#include "dos_names.hpp"
#include "pc.hpp"

namespace pc {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The directory part of a search pattern ("" for none) and its last part.
std::pair<std::string, std::string> SplitPattern(std::string_view pattern) {
  const std::size_t slash = pattern.find_last_of("\\/:");
  if (slash == std::string_view::npos) return {std::string(), std::string(pattern)};
  return {std::string(pattern.substr(0, slash + 1)), std::string(pattern.substr(slash + 1))};
}

}  // namespace

DosDate Dos::GetDate() {
  pc_.Elapse(kDosCallTicks);
  return clock_.DateAt(pc_.Now());
}

DosTime Dos::GetTime() {
  pc_.Elapse(kDosCallTicks);
  return clock_.TimeAt(pc_.Now());
}

DosResult Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, DirectorySearch& search) {
  pc_.Elapse(kDosCallTicks);
  search = DirectorySearch{};
  const auto [directory_part, name_part] = SplitPattern(pattern);
  // "C:" alone (a drive without a mapping) resolves to nothing: the current directory.
  std::filesystem::path directory = directory_part.empty() ? std::filesystem::path() : ResolveDosName(directory_part);
  std::error_code ec;
  if (!std::filesystem::is_directory(directory.empty() ? std::filesystem::path(".") : directory, ec)) {
    return Fail(kPathNotFound);
  }
  // A label search alone finds nothing: this disk has no volume label.
  if (attributes == kAttrVolumeLabel) return Fail(kNoMoreFiles);
  // Linux names are UTF-8: the pattern is compared in that form.
  const std::string pattern_utf8 = Utf8FromDosName(name_part);
  search.entries_ = ListMatchingEntries(directory, pattern_utf8, attributes);
  if (search.entries_.empty()) return Fail(kNoMoreFiles);
  search.current_ = 0;
  search.next_ = 1;
  return DosResult{0, false};
}

DosResult Dos::FindNext(DirectorySearch& search) {
  pc_.Elapse(kDosCallTicks);
  if (search.next_ >= search.entries_.size()) return Fail(kNoMoreFiles);
  search.current_ = search.next_++;
  return DosResult{0, false};
}

DosResult Dos::GetAttributes(std::string_view name) {
  pc_.Elapse(kDosCallTicks);
  const std::filesystem::path path = ResolveDosName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ErrnoResult();
  std::uint8_t attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
  if (!S_ISDIR(info.st_mode) && (info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if (path.filename().string().starts_with('.')) attributes |= kAttrHidden;
  return DosResult{attributes, false};
}

DosResult Dos::SetAttributes(std::string_view name, std::uint8_t attributes) {
  pc_.Elapse(kDosCallTicks);
  const std::filesystem::path path = ResolveDosName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ErrnoResult();
  if (S_ISDIR(info.st_mode)) return Fail(kAccessDenied);
  mode_t mode = info.st_mode & 07777;
  if ((attributes & kAttrReadOnly) != 0) {
    mode &= ~kWriteBits;
  } else if ((mode & S_IWUSR) == 0) {
    // Writable again for whoever may read it, within the process's umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode |= static_cast<mode_t>(((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 1) & ~mask) | S_IWUSR;
  }
  if (::chmod(path.c_str(), mode) != 0) return ErrnoResult();
  return DosResult{0, false};
}

DosResult Dos::ChangeDirectory(std::string_view name) {
  pc_.Elapse(kDosCallTicks);
  if (name.empty()) return Fail(kPathNotFound);
  const std::filesystem::path path = ResolveDosName(name);
  if (::chdir(path.c_str()) != 0) return Fail(kPathNotFound);
  return DosResult{0, false};
}

std::string Dos::CurrentDirectory() const {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string() : DosNameFromUtf8(here.string());
}

DosResult Dos::Execute(const ChildProgram& program) {
  pc_.Elapse(kDosCallTicks);
  const ChildOutcome outcome = pc_.host().RunChildProgram(pc_, program);
  if (outcome.dos_error != 0) return Fail(outcome.dos_error);
  const std::uint32_t type = outcome.signal != 0 ? 1 : 0;
  return DosResult{type << 8 | static_cast<std::uint32_t>(outcome.exit_code & 0xFF), false};
}

}  // namespace pc
