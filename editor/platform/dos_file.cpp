/*
 * Wraps the DOS handle calls of pc.dos() and returns AX as DOS leaves it. DosCreate and DosExists
 * are the exceptions: the first maps a set carry to FFFFh, and the second opens the file and
 * closes it again to test whether it exists. The span overloads cap one transfer at FFFFh bytes so
 * that the count fits the 16-bit result, and callers that need more must loop.
 */
#include "dos_file.hpp"

#include <algorithm>

#include "pc/pc.hpp"

namespace tov {
namespace {
// Sharing-mode bits. DosOpen adds the access mode (0..2) to them, so Read opens with 40h and
// ReadWrite with 42h.
constexpr std::uint8_t kDenyNone = 0x40;
constexpr std::uint16_t kArchive = 0x20;
}  // namespace

std::uint16_t DosOpen(pc::Pc& pc, const std::string& name, AccessMode mode) {
  return static_cast<std::uint16_t>(pc.dos().Open(name, static_cast<std::uint8_t>(kDenyNone + static_cast<std::uint8_t>(mode))).value);
}

std::uint16_t DosCreate(pc::Pc& pc, const std::string& name) {
  const pc::DosResult r = pc.dos().Create(name, kArchive);
  return r.carry ? 0xFFFF : static_cast<std::uint16_t>(r.value);
}

std::uint16_t DosRead(pc::Pc& pc, std::uint16_t handle, pc::FarPtr buffer, std::uint16_t count) {
  return static_cast<std::uint16_t>(pc.dos().Read(handle, buffer, count).value);
}

std::uint16_t DosWrite(pc::Pc& pc, std::uint16_t handle, pc::FarPtr buffer, std::uint16_t count) {
  return static_cast<std::uint16_t>(pc.dos().Write(handle, buffer, count).value);
}

std::uint16_t DosRead(pc::Pc& pc, std::uint16_t handle, std::span<std::uint8_t> buffer) {
  return static_cast<std::uint16_t>(pc.dos().Read(handle, buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF))).value);
}

std::uint16_t DosWrite(pc::Pc& pc, std::uint16_t handle, std::span<const std::uint8_t> buffer) {
  return static_cast<std::uint16_t>(pc.dos().Write(handle, buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF))).value);
}

std::uint32_t DosSeek(pc::Pc& pc, std::uint16_t handle, std::int32_t offset, SeekOrigin origin) {
  return pc.dos().Seek(handle, offset, static_cast<std::uint8_t>(origin)).value;
}

void DosClose(pc::Pc& pc, std::uint16_t handle) { pc.dos().Close(handle); }

bool DosExists(pc::Pc& pc, const std::string& name) {
  // Access mode 0 (read) with deny-none. A failed open sets carry, and the handle is only closed
  // when the open succeeded.
  const pc::DosResult r = pc.dos().Open(name, kDenyNone);
  if (r.carry) return false;
  pc.dos().Close(static_cast<std::uint16_t>(r.value));
  return true;
}

// Seeking 0 bytes from the end returns the end position, which is the size. Callers must seek
// again before reading.
std::uint32_t DosFileSize(pc::Pc& pc, std::uint16_t handle) { return DosSeek(pc, handle, 0, SeekOrigin::End); }

}  // namespace tov
