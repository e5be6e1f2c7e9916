#pragma once
// The sample file loader: recognises the file's layout by its first bytes
// and places the sample bytes contiguously in sample memory from a paragraph
// the caller chooses.
//
// Layouts, tested in this order on the first 200 bytes:
//   IFF     "FORM" with "BODY" at offset 4..194: data from BODY + 8, signed, 9000 Hz
//           "FORM" without such a BODY: the whole file, unsigned, 11000 Hz
//   ZALIK   "ZALIK": data from offset 32, 8281 Hz, each byte multiplied by 4
//   QMV     "QMV": rate and flags words at 3 and 5, loop words at 7 and 9 when
//           flags bit 0 is set; data from offset 7 or 11
//   voice   "Creative Voice File": data from offset 32, 8000 Hz
//   SysEx   F0h 47h: the sample dump of sysex_dump.hpp
//   WAV     "RIFF" ... "WAVE": converted to 8-bit mono by wav_reader.hpp;
//           a damaged WAV file loads as raw data
//   raw     anything else: the whole file, unsigned, 11000 Hz
//
// Files shorter than their layout's header load as an empty sample (length
// 0): nothing lies behind the header, and an empty sample is what the editor
// shows for an empty raw file too.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/core/model.hpp"

namespace pc {
class Pc;
}

namespace tov {

inline constexpr std::uint16_t kDefaultRateHz = 11000;

// What became of a load. Start-up turns a failure into its exit; a command
// turns it into a beep or a message.
enum class LoadResult : std::uint8_t {
  Loaded,
  OutOfMemory,   // the whole file does not fit below memory_top (the slot keeps its name only)
  UnknownFlags,  // a QMV file with flag bits this version does not know; the
                 // slot holds what its header said, and no sample bytes were read
};

// Loads `path` into `slot` at `segment`:0. The file must exist (callers test
// with DosExists first).
[[nodiscard]] LoadResult LoadSampleFile(pc::Pc& pc, const std::string& path, std::uint16_t segment,
                                        std::uint32_t memory_top, SampleSlot& slot);

// The slot name of a path: without drive and directories, upper case,
// blank-padded (or cut) to 12 characters. A character of a Linux name that
// code page 437 cannot spell counts as one character and shows as the
// placeholder FEh (the small square; pc/dos_names.hpp).
std::string SlotNameOf(std::string_view path);

// The file name of a path without drive and directories, as written.
std::string FileNameOf(std::string_view path);

}  // namespace tov
