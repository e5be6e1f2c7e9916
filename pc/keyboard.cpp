/*
 * Emulates the keyboard's byte-by-byte delivery and the BIOS buffer filled from it. Press queues a
 * make byte and its break byte (make code with bit 7 set). LoadNext puts one byte in the output
 * buffer and raises IRQ 1; reading port 60h empties it and schedules the next byte
 * kByteIntervalTicks later. The INT 09h handler reads the port, takes the make byte's stroke from
 * the controller and appends its word to the ring in BIOS data memory, which Peek and Read take
 * from the head.
 */
#include "keyboard.hpp"

#include "pc.hpp"

namespace pc {

KeyboardController::KeyboardController(Pc& pc)
    : pc_(pc), next_byte_event_(pc.scheduler().AddEvent<&KeyboardController::LoadNext>(*this)) {}

void KeyboardController::Press(const KeyStroke& key) {
  queue_.push_back(Byte{key.make_code, key});
  queue_.push_back(Byte{static_cast<std::uint8_t>(key.make_code | 0x80), KeyStroke{}});
  // Loads at once only when idle; otherwise the pending read or the armed event moves the queue
  // on, keeping the bytes spaced.
  if (!loaded_ && !pc_.scheduler().Armed(next_byte_event_)) LoadNext();
}

void KeyboardController::LoadNext() {
  if (loaded_ || queue_.empty()) return;
  const Byte b = queue_.front();
  queue_.pop_front();
  output_ = b.code;
  // A break byte leaves the stroke alone, so LoadedStroke still names the last make byte.
  if ((b.code & 0x80) == 0) loaded_stroke_ = b.stroke;
  loaded_ = true;
  pc_.pic().Raise(kIrq);
}

std::uint8_t KeyboardController::In8(std::uint16_t port) {
  if (port != kDataPort) return 0xFF;
  if (loaded_) {
    loaded_ = false;
    // The next byte follows one interval after this read; reading an empty buffer returns the
    // previous byte again and arms nothing.
    if (!queue_.empty()) pc_.scheduler().Arm(next_byte_event_, pc_.Now() + kByteIntervalTicks);
  }
  return output_;
}

BiosKeyboard::BiosKeyboard(Pc& pc) : pc_(pc) {}

void BiosKeyboard::Reset() {
  pc_.memory().Write16(kHeadAddress, kBufferStart);
  pc_.memory().Write16(kTailAddress, kBufferStart);
}

bool BiosKeyboard::Empty() {
  return pc_.memory().Read16(kHeadAddress) == pc_.memory().Read16(kTailAddress);
}

bool BiosKeyboard::Store(std::uint16_t word) {
  Memory& m = pc_.memory();
  const std::uint16_t tail = m.Read16(kTailAddress);
  std::uint16_t next = static_cast<std::uint16_t>(tail + 2);
  // Tail 3Ch gives 3Eh, which wraps to 1Eh. One slot stays unused so that head equal to tail means
  // empty, leaving room for 15 words.
  if (next >= kBufferEnd) next = kBufferStart;
  if (next == m.Read16(kHeadAddress)) return false;  // buffer full: the BIOS beeps and drops it
  m.Write16(0x400u + tail, word);
  m.Write16(kTailAddress, next);
  return true;
}

void BiosKeyboard::HardwareInterrupt() {
  const std::uint8_t code = pc_.In8(KeyboardController::kDataPort);
  if ((code & 0x80) == 0) {
    const KeyStroke& stroke = pc_.keyboard_controller().LoadedStroke();
    if (stroke.ctrl_break) {
      Store(0x0000);
      pc_.Interrupt(0x1B);
    } else {
      if (stroke.bios_word == kInsWord) {
        pc_.memory().Write8(kFlagsAddress, static_cast<std::uint8_t>(pc_.memory().Read8(kFlagsAddress) ^ kInsertActive));
      }
      Store(stroke.bios_word);
    }
  }
  pc_.Out8(Pic::kCommandPort, 0x20);
}

std::uint8_t BiosKeyboard::Flags() {
  pc_.Poll();
  return pc_.memory().Read8(kFlagsAddress);
}

bool BiosKeyboard::Peek(std::uint16_t& word) {
  pc_.Poll();
  if (Empty()) return false;
  word = pc_.memory().Read16(0x400u + pc_.memory().Read16(kHeadAddress));
  return true;
}

std::uint16_t BiosKeyboard::Read() {
  std::uint16_t word = 0;
  while (!Peek(word)) pc_.Idle();
  Memory& m = pc_.memory();
  std::uint16_t head = static_cast<std::uint16_t>(m.Read16(kHeadAddress) + 2);
  if (head >= kBufferEnd) head = kBufferStart;
  m.Write16(kHeadAddress, head);
  return word;
}

}  // namespace pc
