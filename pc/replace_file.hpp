#pragma once
// Safe replacement of a file's contents on Linux, shared by every program
// that writes a whole file (the patcher rewriting tov, the editor saving a
// sample).
//
// The new contents are written to a new file in the same directory, flushed to
// the disk, given the old file's permission bits and then renamed over the old
// file. The rename is atomic: at every moment the name refers either to the
// complete old file or to the complete new one, so a full disk, a size limit
// or a crash can never leave a half-written file behind, and a program that
// is running from the file keeps running. On any failure the old file is
// unchanged and no temporary file is left behind. A symbolic link is
// followed: its target is replaced and the link stays. Owner and group are
// those of the user who runs the replacement; hard links to the old file keep
// the old contents.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace pc {

// What to do when the file does not exist yet.
enum class MissingFile : std::uint8_t {
  Refuse,  // report it (the patcher only ever rewrites an existing program)
  Create,  // create it with the permission bits the umask allows for 0666
};

// What to do with a file the user may not write: no write permission for the
// user, or no write bit at all (a read-only file, which even the superuser
// must not overwrite behind its owner's back).
enum class ReadOnlyFile : std::uint8_t {
  Replace,  // replace it anyway when its directory allows (the patcher's way)
  Refuse,   // refuse with EACCES
};

struct ReplacePolicy {
  MissingFile missing = MissingFile::Refuse;
  ReadOnlyFile read_only = ReadOnlyFile::Replace;
};

struct ReplaceResult {
  int error = 0;                 // errno of the step that failed; 0 on success
  bool write_protected = false;  // refused under ReadOnlyFile::Refuse (error EACCES)
  std::string reason;            // the system's text for it ("No space left on device")
  std::string message;           // the step and the reason ("cannot write the new file: ...")

  bool ok() const { return error == 0; }
};

ReplaceResult ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> contents,
                                  ReplacePolicy policy = {});

}  // namespace pc
