#pragma once
// Safe replacement of a file's contents on Linux.
//
// The new contents are written to a new file in the same directory, flushed to
// the disk, given the old file's permission bits and then renamed over the old
// file. The rename is atomic: at every moment the name refers either to the
// complete old file or to the complete new one, so a full disk, a size limit
// or a crash can never leave a half-written program behind, and a program
// that is running from the file keeps running. A symbolic link is followed:
// its target is replaced and the link stays. Owner and group are those of the
// user who runs the replacement; hard links to the old file keep the old
// contents.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tovcfg {

// Empty on success, else what went wrong (the old file is then unchanged and
// no temporary file is left behind).
std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> contents);

}  // namespace tovcfg
