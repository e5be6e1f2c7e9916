#include "replace_file.hpp"

#include "pc/posix_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace pc {
namespace {

ReplaceResult Failure(std::string_view what, int error) {
  std::string reason = std::system_category().message(error);
  std::string message = std::string(what) + ": " + reason;
  return ReplaceResult{error, false, std::move(reason), std::move(message)};
}

// An open descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result (close can report a delayed write error).
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// The new file beside the old one, removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  std::string path_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) { return !pc::WriteFully(fd, bytes).failed; }

// Makes the rename itself durable; a failure here no longer endangers the
// file, so it is not reported.
void FlushDirectory(const std::filesystem::path& dir) {
  Descriptor d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

// The permission bits a newly created file gets: 0666 less the umask. The
// umask can only be read by setting it, so it is put back at once.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool MayNotWrite(const std::filesystem::path& file, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

}  // namespace

ReplaceResult ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> contents,
                                  ReplacePolicy policy) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  mode_t mode = 0;
  if (!ec) {
    struct stat old_file {};
    if (::stat(target.c_str(), &old_file) != 0) return Failure("cannot read the file's permissions", errno);
    if (policy.read_only == ReadOnlyFile::Refuse && MayNotWrite(target, old_file)) {
      ReplaceResult refused = Failure("the file is write-protected", EACCES);
      refused.write_protected = true;
      return refused;
    }
    mode = old_file.st_mode & 07777;
  } else if (ec == std::errc::no_such_file_or_directory && policy.missing == MissingFile::Create) {
    // A new file: its directory must exist.
    const std::filesystem::path dir = std::filesystem::canonical(path.parent_path().empty() ? "." : path.parent_path(), ec);
    if (ec) return Failure("cannot find the directory", ec.value());
    target = dir / path.filename();
    mode = NewFileMode();
  } else {
    return Failure("cannot find the file", ec.value());
  }

  // Built by appending: g++ 12 at -O3 reports a false -Wrestrict for a
  // literal put in front of a temporary string.
  std::string hidden_name(".");
  hidden_name.append(target.filename().string()).append(".new-XXXXXX");
  std::string name = (target.parent_path() / hidden_name).string();
  Descriptor fd(::mkstemp(name.data()));
  if (fd.get() < 0) return Failure("cannot create the new file", errno);
  TemporaryFile temporary(name);

  if (::fchmod(fd.get(), mode) != 0) return Failure("cannot set the permissions", errno);
  if (!WriteAll(fd.get(), contents)) return Failure("cannot write the new file", errno);
  if (::fsync(fd.get()) != 0) return Failure("cannot write the new file", errno);
  if (fd.Close() != 0) return Failure("cannot write the new file", errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return Failure("cannot put the new file in place", errno);
  temporary.Kept();
  FlushDirectory(target.parent_path());
  return {};
}

}  // namespace pc
