#pragma once
// The Sound Blaster driver module and its editor-side wrappers.
//
// The module lives in the first 2560 bytes of sample memory and keeps all its
// data there, at fixed offsets from its own segment (see the layout in
// sb_driver.cpp); its code is this class. It is entered through Call with a
// function number in BX:
//   1 set base port (AX)       0, or FFFFh unless 210h, 220h .. 260h
//   2 set IRQ (AL)             0, or FFFFh unless 2, 3, 5 or 7
//   3 start the card           0 started, 1 DSP older than 1.03, 2 no DSP,
//                              3 no interrupt on the IRQ
//   4 speaker (AL: 0 off)      0
//   5 status word at ES:DI     0
//   7 record ES:DI, DX:CX bytes at AX Hz
//                              0 started, 1 already recording, 2 buffer <= 7
//   8 stop recording           0 stopped, 1 nothing ran
//   9 end (stop, speaker off)  0
// Every other number, and 4 and above before a start succeeded, answer FFFFh.
//
// Choices where the module's behaviour was left open:
// * StartCard does not start a card at a base port or IRQ the module refuses:
//   it answers 2 (no card) for a refused port and 3 (no interrupt) for a
//   refused IRQ, and leaves the engine's card port as it was. (Otherwise the
//   module would test its previous card while playback sent to the new port.)
// * The DSP waits "without limit" give up after kUnlimitedPolls status reads
//   (about 55 ms), so a card that vanishes cannot hang the editor.
// * A recording rate below 16 Hz is taken as 16 Hz (the module's 16-bit
//   quotient of 1,000,000 / rate would overflow).
// * RecordBlock returns the answer of function 7, so that a caller can tell a
//   refused recording (whose buffer holds no header) from a real one.
#include <cstdint>

#include "editor/core/model.hpp"
#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

struct SoundEngine;

// SbStatusWord: FFFFh while a recording runs, 0 otherwise. The module writes
// it through a far pointer, so it lives in the program's data segment.
inline constexpr pc::FarPtr kSbStatusWord{kProgramDataSegment, 0x0000};

class SbDriver {
 public:
  static constexpr std::uint32_t kModuleBytes = 2560;
  static constexpr std::uint32_t kUnlimitedPolls = 65536;

  struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;
  };

  SbDriver() = default;
  SbDriver(const SbDriver&) = delete;
  SbDriver& operator=(const SbDriver&) = delete;

  // Copies the module to segment:0000; every later call goes there.
  void InstallDriver(pc::Pc& pc, std::uint16_t segment);
  // Tries the card: 0 when it answers (the engine's card port is then
  // `base_port` and the status word is SbStatusWord), otherwise the failure code.
  std::uint8_t StartCard(pc::Pc& pc, SoundEngine& engine, std::uint16_t base_port, std::uint8_t irq);
  // Speaker off and any recording ended.
  void StopCard(pc::Pc& pc);
  // Records into the buffer until it is full or a key is pressed (the key
  // stays in the BIOS buffer). Returns the answer of function 7.
  std::uint16_t RecordBlock(pc::Pc& pc, pc::FarPtr buffer, std::uint32_t length_bytes, std::uint16_t rate_hz);
  // The module entry: function number in BX, arguments in registers; the answer is AX.
  std::uint16_t Call(pc::Pc& pc, Registers regs);

  std::uint16_t segment() const { return segment_; }

 private:
  class Module;
  std::uint16_t segment_ = 0;
  bool installed_ = false;
  pc::FarPtr test_handler_{};
  pc::FarPtr record_handler_{};
};

}  // namespace tov
