#include "replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace tovcfg {
namespace {

std::string Reason(std::string_view what, int error) {
  return std::string(what) + ": " + std::system_category().message(error);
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

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here no longer endangers the
// file, so it is not reported.
void FlushDirectory(const std::filesystem::path& dir) {
  Descriptor d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

}  // namespace

std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> contents) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  if (ec) return Reason("cannot find the file", ec.value());

  struct stat old_file {};
  if (::stat(target.c_str(), &old_file) != 0) return Reason("cannot read the file's permissions", errno);

  // Built by appending: g++ 12 at -O3 reports a false -Wrestrict for a
  // literal put in front of a temporary string.
  std::string hidden_name(".");
  hidden_name.append(target.filename().string()).append(".new-XXXXXX");
  std::string name = (target.parent_path() / hidden_name).string();
  Descriptor fd(::mkstemp(name.data()));
  if (fd.get() < 0) return Reason("cannot create the new file", errno);
  TemporaryFile temporary(name);

  if (::fchmod(fd.get(), old_file.st_mode & 07777) != 0) return Reason("cannot set the permissions", errno);
  if (!WriteAll(fd.get(), contents)) return Reason("cannot write the new file", errno);
  if (::fsync(fd.get()) != 0) return Reason("cannot write the new file", errno);
  if (fd.Close() != 0) return Reason("cannot write the new file", errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return Reason("cannot put the new file in place", errno);
  temporary.Kept();
  FlushDirectory(target.parent_path());
  return {};
}

}  // namespace tovcfg
