#pragma once
// The keyboard controller (port 60h, IRQ 1) and the BIOS keyboard services:
// the INT 09h handler that fills the 16-word type-ahead buffer at 0040:001E
// with its head and tail words at 0040:001A / 0040:001C, and INT 16h.
#include <cstdint>

#include "hardware.hpp"
#include <deque>

#include "port_bus.hpp"
#include "scheduler.hpp"

namespace pc {

class Pc;

// One key press as the host delivers it: the make code the keyboard sends on
// port 60h, and the word the BIOS stores for it (scan code in the high byte,
// character in the low byte; 0 for an extended key). Ctrl-Break stores 0000h.
struct KeyStroke {
  std::uint8_t make_code = 0;
  std::uint16_t bios_word = 0;
  bool ctrl_break = false;
};

class KeyboardController final : public PortDevice {
 public:
  static constexpr std::uint16_t kDataPort = kKeyboardDataPort;
  static constexpr int kIrq = 1;
  // Time between two bytes of the keyboard's serial link (about 1 ms).
  static constexpr std::uint64_t kByteIntervalTicks = kTimerClockHz / 1000;

  explicit KeyboardController(Pc& pc);

  // The host presses (and releases) a key: a make byte then a break byte.
  void Press(const KeyStroke& key);
  // True while bytes of earlier presses are still on their way.
  bool Busy() const { return !queue_.empty() || loaded_; }

  // The BIOS word of the make code last loaded into the output buffer: our
  // stand-in for the BIOS translation tables.
  const KeyStroke& LoadedStroke() const { return loaded_stroke_; }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t, std::uint8_t) override {}

 private:
  struct Byte {
    std::uint8_t code;
    KeyStroke stroke;
  };
  void LoadNext();

  Pc& pc_;
  std::deque<Byte> queue_;
  bool loaded_ = false;  // output buffer full and not yet read
  std::uint8_t output_ = 0;
  KeyStroke loaded_stroke_{};
  Scheduler::EventId next_byte_event_;
};

// BIOS keyboard buffer and services.
//
// The keyboard flags byte at 0040:0017 keeps the Insert state in bit 7: the
// INT 09h handler toggles it on each press of Ins (the word 5200h, which is
// stored in the buffer as well). The host delivers whole key strokes, never a
// shift key held on its own, so the shift, Ctrl, Alt and lock bits stay 0.
class BiosKeyboard {
 public:
  static constexpr std::uint32_t kFlagsAddress = 0x417;
  static constexpr std::uint8_t kInsertActive = 0x80;
  static constexpr std::uint16_t kInsWord = 0x5200;
  static constexpr std::uint32_t kHeadAddress = 0x41A;
  static constexpr std::uint32_t kTailAddress = 0x41C;
  static constexpr std::uint16_t kBufferStart = 0x1E;  // offsets in segment 0040h
  static constexpr std::uint16_t kBufferEnd = 0x3E;

  explicit BiosKeyboard(Pc& pc);
  void Reset();  // empty buffer, head = tail = 001Eh

  // INT 09h: reads port 60h and stores the key, calling INT 1Bh for Ctrl-Break.
  void HardwareInterrupt();
  // INT 16h AH=01h: the waiting word, if any, without removing it.
  bool Peek(std::uint16_t& word);
  // INT 16h AH=00h: waits for a key and removes it.
  std::uint16_t Read();

  bool Empty();

  // INT 16h AH=02h: the keyboard flags byte.
  std::uint8_t Flags();
  bool InsertActive() { return (Flags() & kInsertActive) != 0; }

 private:
  bool Store(std::uint16_t word);
  Pc& pc_;
};

}  // namespace pc
