#pragma once
// The Sound Blaster driver module and its editor-side wrappers.
#include <cstdint>

#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

struct SoundEngine;

// The module's copy in sample memory and the editor's status word.
class SbDriver {
 public:
  static constexpr std::uint32_t kModuleBytes = 2560;

  // Copies the module to segment:0000; every later call goes there.
  void InstallDriver(pc::Pc& pc, std::uint16_t segment);
  // Tries the card: 0 when it answers (and the engine's card port is set),
  // otherwise the module's failure code.
  std::uint8_t StartCard(pc::Pc& pc, SoundEngine& engine, std::uint16_t base_port, std::uint8_t irq);
  void StopCard(pc::Pc& pc);
  // Records into the buffer until it is full or a key is pressed.
  void RecordBlock(pc::Pc& pc, pc::FarPtr buffer, std::uint32_t length_bytes, std::uint16_t rate_hz);
  // The module entry: function number in BX, arguments in registers.
  struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;
  };
  std::uint16_t Call(pc::Pc& pc, Registers regs);

  std::uint16_t segment() const { return segment_; }

 private:
  std::uint16_t segment_ = 0;
};

}  // namespace tov
