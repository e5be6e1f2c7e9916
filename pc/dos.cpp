/*
 * Carries out the DOS file and console services on Linux descriptors: DOS handles from 5 up map to
 * descriptors in files_, while handles 0..2 are the process's own standard descriptors. Each
 * service first advances the virtual clock by kDosCallTicks. A regular file opened read-only gets
 * a read-ahead cache; Read serves that handle through it, and Write and Seek settle it first so
 * the descriptor sits at the handle's position again. The FarPtr overloads move bytes between PC
 * memory and the span overloads, and failures come back with carry set and a DOS error code,
 * mapped from errno where a system call failed.
 */
#include "dos.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos_names.hpp"
#include "pc.hpp"
#include "posix_io.hpp"

namespace pc {

Dos::Dos(Pc& pc, CalendarTime clock_start) : pc_(pc), clock_(clock_start) {}

Dos::~Dos() {
  // Handles 0..2 are never in files_, so the process's own standard descriptors stay open.
  for (const auto& [handle, fd] : files_) ::close(fd);
}

// Reads errno, so it must run right after the failing system call; any errno not listed, such as a
// permission error, becomes access denied.
DosResult Dos::ErrnoResult() const {
  switch (errno) {
    case ENOENT: return Fail(kFileNotFound);
    case ENOTDIR: return Fail(kPathNotFound);
    case EMFILE:
    case ENFILE: return Fail(kTooManyOpenFiles);
    case EBADF: return Fail(kInvalidHandle);
    default: return Fail(kAccessDenied);
  }
}

int Dos::FdOf(std::uint16_t handle) const {
  // Handles 3 and 4 are below kFirstFileHandle and never adopted, so they find no descriptor and
  // give -1.
  if (handle <= 2) return handle;  // stdin, stdout, stderr
  auto it = files_.find(handle);
  return it == files_.end() ? -1 : it->second;
}

DosResult Dos::Adopt(int fd) {
  std::uint16_t handle = kFirstFileHandle;
  while (files_.count(handle) != 0) ++handle;
  // Handles 5..254 can be given out, so at most 250 files are open at once; the new descriptor is
  // closed here so that it does not stay open without a handle.
  if (handle >= 255) {
    ::close(fd);
    return Fail(kTooManyOpenFiles);
  }
  files_[handle] = fd;
  return DosResult{handle, false};
}

DosResult Dos::Open(std::string_view name, std::uint8_t access) {
  pc_.Elapse(kDosCallTicks);
  int flags = 0;
  // Only the low three bits choose the access; sharing bits above them are ignored, so AL=42h
  // opens read/write.
  switch (access & 0x07) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return Fail(kInvalidAccess);
  }
  const std::filesystem::path path = ResolveDosName(name);
  std::error_code ec;
  // Linux opens a directory read-only without complaint, so it is refused first; a missing path
  // falls through to open, which reports ENOENT.
  if (std::filesystem::is_directory(path, ec)) return Fail(kAccessDenied);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return ErrnoResult();
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const DosResult r = Adopt(fd);
  // operator[] inserts an empty ReadAhead, which alone makes Read go through the cache; pipes,
  // devices and writable handles read directly.
  if (!r.carry && regular && flags == O_RDONLY) read_ahead_[static_cast<std::uint16_t>(r.value)];
  return r;
}

DosResult Dos::ReadThroughCache(int fd, ReadAhead& cache, std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    if (cache.next == cache.filled) {
      cache.next = cache.filled = 0;
      const std::size_t wanted = buffer.size() - done;
      // A read as large as the cache goes straight to the caller's buffer.
      std::span<std::uint8_t> target = wanted >= kReadAheadBytes ? buffer.subspan(done) : std::span<std::uint8_t>(cache.bytes);
      const ssize_t n = ::read(fd, target.data(), target.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        // An error after some bytes ends the read with the short count and no carry.
        if (done == 0) return ErrnoResult();
        break;
      }
      if (n == 0) break;
      // A direct read leaves the cache empty (next and filled both 0), so the loop goes on reading
      // the remainder the same way.
      if (target.data() != cache.bytes.data()) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      cache.filled = static_cast<std::size_t>(n);
    }
    const std::size_t take = std::min(cache.filled - cache.next, buffer.size() - done);
    std::copy_n(cache.bytes.begin() + static_cast<std::ptrdiff_t>(cache.next), take,
                buffer.begin() + static_cast<std::ptrdiff_t>(done));
    cache.next += take;
    done += take;
  }
  return DosResult{static_cast<std::uint32_t>(done), false};
}

void Dos::SettleReadAhead(std::uint16_t handle) {
  auto it = read_ahead_.find(handle);
  if (it == read_ahead_.end()) return;
  ReadAhead& cache = it->second;
  const std::size_t unread = cache.filled - cache.next;
  // The descriptor is ahead by the unread bytes: with 32768 filled and 100 taken it steps back
  // 32668.
  if (unread != 0) ::lseek(FdOf(handle), -static_cast<off_t>(unread), SEEK_CUR);
  cache.filled = cache.next = 0;
}

DosResult Dos::Create(std::string_view name, std::uint16_t attributes) {
  pc_.Elapse(kDosCallTicks);
  const std::filesystem::path path = ResolveDosName(name);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Fail(kAccessDenied);
  // The new file still opens read/write, since open grants the requested access to a file it
  // creates.
  const mode_t mode = (attributes & 0x01) ? 0444 : 0666;  // read-only attribute
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return ErrnoResult();
  return Adopt(fd);
}

DosResult Dos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  pc_.Elapse(kDosCallTicks);
  const int fd = FdOf(handle);
  if (fd < 0) return Fail(kInvalidHandle);
  if (auto cache = read_ahead_.find(handle); cache != read_ahead_.end()) {
    return ReadThroughCache(fd, cache->second, buffer);
  }
  const IoCount count = ReadFully(fd, buffer);
  // A short read that returned bytes is a success; carry only when nothing was read.
  if (count.failed && count.bytes == 0) return ErrnoResult();
  return DosResult{static_cast<std::uint32_t>(count.bytes), false};
}

DosResult Dos::Write(std::uint16_t handle, std::span<const std::uint8_t> buffer) {
  pc_.Elapse(kDosCallTicks);
  if (handle == 1 || handle == 2) {
    // A console that cannot take the text reports nothing written, as DOS
    // reports a short count; the caller decides what that means.
    const bool shown = pc_.host().ConsoleOut(buffer);
    return DosResult{shown ? static_cast<std::uint32_t>(buffer.size()) : 0u, false};
  }
  // Without this a write after buffered reads would land past the bytes the program has actually
  // read.
  SettleReadAhead(handle);
  const int fd = FdOf(handle);
  if (fd < 0) return Fail(kInvalidHandle);
  // A full disk after some bytes: DOS reports the bytes written.
  const IoCount count = WriteFully(fd, buffer);
  if (count.failed && count.bytes == 0) return ErrnoResult();
  return DosResult{static_cast<std::uint32_t>(count.bytes), false};
}

// PC memory is read and written through the memory bus, so a buffer in the
// graphics window or across the 1 MB wrap behaves as on the real machine.
DosResult Dos::Read(std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  const std::uint32_t first = LinearAddress(buffer);
  const std::uint32_t end = first + count;
  // A buffer wholly in plain RAM (not the graphics window, not across the
  // 1 MB wrap) is read straight into memory: the same bytes, without a copy.
  if (end <= kAddressSpaceBytes && (end <= Memory::kGraphicsWindowStart || first >= Memory::kGraphicsWindowEnd)) {
    return Read(handle, pc_.memory().Ram(first, count));
  }
  std::vector<std::uint8_t> bytes(count);
  DosResult r = Read(handle, std::span<std::uint8_t>(bytes));
  if (r.carry) return r;
  const std::uint32_t start = LinearAddress(buffer);
  // Only the r.value bytes actually read are stored, each through Write8 so the graphics window
  // and the wrap apply.
  for (std::uint32_t i = 0; i < r.value; ++i) pc_.memory().Write8(start + i, bytes[i]);
  return r;
}

DosResult Dos::Write(std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  std::vector<std::uint8_t> bytes(count);
  const std::uint32_t start = LinearAddress(buffer);
  // Gathered with Read8 so bytes in the graphics window or across the wrap read as the CPU would
  // see them.
  for (std::uint32_t i = 0; i < count; ++i) bytes[i] = pc_.memory().Read8(start + i);
  return Write(handle, std::span<const std::uint8_t>(bytes));
}

DosResult Dos::Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin) {
  pc_.Elapse(kDosCallTicks);
  SettleReadAhead(handle);
  const int fd = FdOf(handle);
  if (fd < 0) return Fail(kInvalidHandle);
  int whence = SEEK_SET;
  if (origin == 1) whence = SEEK_CUR;
  else if (origin == 2) whence = SEEK_END;
  else if (origin != 0) return Fail(1);  // invalid function
  // The offset is signed, so origin 1 or 2 may move backwards; a resulting negative position fails
  // in lseek.
  const off_t pos = ::lseek(fd, offset, whence);
  if (pos < 0) return Fail(0x19);  // seek error
  return DosResult{static_cast<std::uint32_t>(pos), false};
}

DosResult Dos::Close(std::uint16_t handle) {
  pc_.Elapse(kDosCallTicks);
  auto it = files_.find(handle);
  if (it == files_.end()) return Fail(kInvalidHandle);
  // Handle and cache go even when close fails, so the handle number is free again; handles 0..2
  // are not in files_ and give invalid handle.
  const int rc = ::close(it->second);
  files_.erase(it);
  read_ahead_.erase(handle);
  if (rc != 0) return Fail(kAccessDenied);
  return DosResult{0, false};
}

void Dos::PrintDollarString(std::string_view text) {
  // Without a "$", find returns npos and substr keeps the whole text.
  const std::size_t end = text.find('$');
  const std::string_view shown = text.substr(0, end);
  for (char c : shown) {
    // Unlike ConsoleChar, a bell here beeps and is still passed to the console with the rest.
    if (c == '\a') {
      ++beeps_;
      pc_.BiosBeep();
      pc_.host().Beep(pc_);
    }
  }
  pc_.host().ConsoleOut({reinterpret_cast<const std::uint8_t*>(shown.data()), shown.size()});
}

void Dos::ConsoleChar(std::uint8_t c) {
  pc_.Elapse(kDosCallTicks);
  if (c == 0x07) {
    ++beeps_;
    pc_.BiosBeep();
    pc_.host().Beep(pc_);
    return;
  }
  pc_.host().ConsoleOut(std::span<const std::uint8_t>(&c, 1));
}

// Unwinds to the program's entry point rather than returning.
void Dos::Terminate(std::uint8_t exit_code) { throw ProgramExit{exit_code}; }

void Dos::IdleCall() { pc_.Idle(); }

std::string Dos::Environment(std::string_view name) const {
  const std::string key(name);
  // An unset variable and an empty one both give an empty string.
  const char* v = std::getenv(key.c_str());
  return v == nullptr ? std::string() : std::string(v);
}

}  // namespace pc
