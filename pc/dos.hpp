#pragma once
// The DOS services (INT 21h, INT 28h) the programs use, on Linux files.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos_clock.hpp"
#include "dos_search.hpp"
#include "far_ptr.hpp"
#include "program_start.hpp"

namespace pc {

class Pc;

// Thrown by the terminate service to unwind the program to its entry point,
// which hands the exit code to the host and returns it to Linux.
struct ProgramExit {
  int code = 0;
};

// Register results of a DOS call: AX (or DX:AX) and the carry flag.
struct DosResult {
  std::uint32_t value = 0;  // AX, or DX:AX for the seek
  bool carry = false;       // set when the call failed; value is the error code
};

class Dos {
 public:
  // DOS error codes.
  static constexpr std::uint16_t kFileNotFound = 2;
  static constexpr std::uint16_t kPathNotFound = 3;
  static constexpr std::uint16_t kTooManyOpenFiles = 4;
  static constexpr std::uint16_t kAccessDenied = 5;
  static constexpr std::uint16_t kInvalidHandle = 6;
  static constexpr std::uint16_t kInvalidAccess = 12;
  static constexpr std::uint16_t kInvalidFunction = 1;
  static constexpr std::uint16_t kNotEnoughMemory = 8;
  static constexpr std::uint16_t kBadFormat = 11;
  static constexpr std::uint16_t kNoMoreFiles = 18;

  // `clock_start`: the date and time at power-on (dos_clock.hpp).
  Dos(Pc& pc, CalendarTime clock_start);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // AH=3Dh: AL = access (0 read, 1 write, 2 read/write) plus sharing bits.
  DosResult Open(std::string_view name, std::uint8_t access);
  // AH=3Ch: create or truncate, CX = attributes.
  DosResult Create(std::string_view name, std::uint16_t attributes);
  // AH=3Fh / 40h into and out of PC memory.
  DosResult Read(std::uint16_t handle, FarPtr buffer, std::uint16_t count);
  DosResult Write(std::uint16_t handle, FarPtr buffer, std::uint16_t count);
  // The same into and out of a program's own variables.
  DosResult Read(std::uint16_t handle, std::span<std::uint8_t> buffer);
  DosResult Write(std::uint16_t handle, std::span<const std::uint8_t> buffer);
  // AH=42h: AL = origin (0 start, 1 current, 2 end), CX:DX = offset.
  DosResult Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin);
  // AH=3Eh.
  DosResult Close(std::uint16_t handle);

  // AH=09h: text up to the first "$".
  void PrintDollarString(std::string_view text);
  // AH=06h / 02h: one character to the console (07h beeps).
  void ConsoleChar(std::uint8_t c);

  // AH=4Ch: ends the program with the exit code.
  [[noreturn]] void Terminate(std::uint8_t exit_code);
  // INT 28h: the idle call made while waiting for a key.
  void IdleCall();
  // AX=2B01h, CX=4445h, DX=5351h: the multitasker's installation check; AL
  // comes back FFh when no multitasker answers (always, on Linux).
  std::uint8_t MultitaskerCheck() const { return 0xFF; }

  // Beeps sounded through the console since the PC started.
  int beep_count() const { return beeps_; }

  // The environment of the program (PATH, COMSPEC, BLASTER, ...).
  std::string Environment(std::string_view name) const;

  // AH=2Ah / AH=2Ch: the date (with the day of the week) and the time (with
  // hundredths), running on with the virtual clock (dos_clock.hpp).
  DosDate GetDate();
  DosTime GetTime();

  // AH=4Eh: the first entry matching `pattern` (a DOS name with "*" and "?"
  // in its last part) with the search attributes `attributes` (CX); the
  // entry is `search.entry()`. AH=4Fh: the next one. Errors: 2 or 18 when
  // nothing (more) matches, 3 when the directory does not exist. See
  // dos_search.hpp for names, attributes and time stamps.
  DosResult FindFirst(std::string_view pattern, std::uint8_t attributes, DirectorySearch& search);
  DosResult FindNext(DirectorySearch& search);

  // AX=4300h / 4301h: a file's attributes (dos_search.hpp). Only the
  // read-only bit can be changed: it clears or restores the write
  // permissions of the file.
  DosResult GetAttributes(std::string_view name);
  DosResult SetAttributes(std::string_view name, std::uint8_t attributes);

  // AH=3Bh: makes a directory current (the Linux process's working
  // directory, so that started programs inherit it); names resolve as every
  // DOS name does. A trailing "\" or "/" is allowed.
  DosResult ChangeDirectory(std::string_view name);
  // AH=47h (and the drive): the current directory as a full Linux path, as
  // a DOS name (dos_names.hpp: code page 437, characters it lacks escaped),
  // for example "/home/me/sounds"; ChangeDirectory takes it back as it is.
  std::string CurrentDirectory() const;

  // AX=4B00h: runs another program and waits for its end (program_start.hpp).
  // The host carries it out. Value: AX of AH=4Dh, the exit code in the low
  // byte and in the high byte 0 for a normal end or 1 for an end by a signal
  // (as by Ctrl-C). Carry: the program could not be started; the value is
  // the DOS error.
  DosResult Execute(const ChildProgram& program);

  // The program's own file as DOS gives it, a full path (here the Linux path
  // of the running executable, as Linux spells it, so that it can be opened
  // and the files beside it found), set by whoever starts the program; empty
  // when not known.
  const std::string& ProgramPath() const { return program_path_; }
  void SetProgramPath(std::string path) { program_path_ = std::move(path); }

 private:
  static constexpr std::uint16_t kFirstFileHandle = 5;  // 0..4 are the standard devices
  DosResult Fail(std::uint16_t code) const { return DosResult{code, true}; }
  DosResult ErrnoResult() const;
  int FdOf(std::uint16_t handle) const;
  DosResult Adopt(int fd);

  // Bytes read ahead from a regular file opened for reading only, as a disk
  // cache holds them: programs read in small pieces, and one system call per
  // piece would make a DOS read far slower than the disk it stands for. The
  // handle's position is the descriptor's position minus the unread bytes.
  struct ReadAhead {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kReadAheadBytes);
    std::size_t filled = 0;
    std::size_t next = 0;
  };
  static constexpr std::size_t kReadAheadBytes = 32 * 1024;
  // Serves a read of a handle that reads ahead.
  DosResult ReadThroughCache(int fd, ReadAhead& cache, std::span<std::uint8_t> buffer);
  // Puts the descriptor back at the handle's position and forgets the bytes
  // read ahead (before a seek, a write or a close).
  void SettleReadAhead(std::uint16_t handle);

  Pc& pc_;
  DosClock clock_;
  std::string program_path_;
  std::map<std::uint16_t, int> files_;  // DOS handle -> Linux descriptor
  std::map<std::uint16_t, ReadAhead> read_ahead_;
  int beeps_ = 0;
};

}  // namespace pc
