#pragma once
// The DOS file unit shared by the editor and the configuration patcher:
// handle-based calls with the answers as DOS leaves them in AX.
#include <cstdint>
#include <span>
#include <string>

#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

enum class AccessMode : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { Start = 0, Current = 1, End = 2 };

// The handle, or the DOS error code when the open failed (not told apart:
// callers test with DosExists first).
std::uint16_t DosOpen(pc::Pc& pc, const std::string& name, AccessMode mode);
// The handle, or FFFFh on failure.
std::uint16_t DosCreate(pc::Pc& pc, const std::string& name);
// Bytes read or written (or the error code).
std::uint16_t DosRead(pc::Pc& pc, std::uint16_t handle, pc::FarPtr buffer, std::uint16_t count);
std::uint16_t DosWrite(pc::Pc& pc, std::uint16_t handle, pc::FarPtr buffer, std::uint16_t count);
// The same with a buffer of the program's own.
std::uint16_t DosRead(pc::Pc& pc, std::uint16_t handle, std::span<std::uint8_t> buffer);
std::uint16_t DosWrite(pc::Pc& pc, std::uint16_t handle, std::span<const std::uint8_t> buffer);
// New position.
std::uint32_t DosSeek(pc::Pc& pc, std::uint16_t handle, std::int32_t offset, SeekOrigin origin);
void DosClose(pc::Pc& pc, std::uint16_t handle);
// True when the file can be opened for reading (never for a directory).
bool DosExists(pc::Pc& pc, const std::string& name);
// The file size; the file pointer is left at the end.
std::uint32_t DosFileSize(pc::Pc& pc, std::uint16_t handle);

}  // namespace tov
