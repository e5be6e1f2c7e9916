/*
 * Reads keys through the BIOS and makes Ctrl-Break do nothing while the unit lives: the
 * constructor puts an empty registered handler on INT 1Bh, and the destructor restores the saved
 * vector. GetKey and KeyWaiting share pending_scan_code_, which carries the second half of an
 * extended key to the next call.
 */
#include "keyboard.hpp"

#include "pc/hardware.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {
constexpr std::uint8_t kCtrlBreakVector = pc::kCtrlBreakVector;
}

KeyboardUnit::KeyboardUnit(pc::Pc& pc) : pc_(pc) {
  pc_.Cli();
  saved_break_vector_ = pc_.GetVector(kCtrlBreakVector);
  break_handler_ = pc_.RegisterHandler([] {});
  pc_.SetVector(kCtrlBreakVector, break_handler_);
  pc_.Sti();
}

KeyboardUnit::~KeyboardUnit() {
  pc_.SetVector(kCtrlBreakVector, saved_break_vector_);
  pc_.UnregisterHandler(break_handler_);
}

std::uint8_t KeyboardUnit::GetKey() {
  if (pending_scan_code_ != 0) {
    const std::uint8_t scan = pending_scan_code_;
    pending_scan_code_ = 0;
    return scan;
  }
  std::uint16_t word = 0;
  while (!pc_.bios_keyboard().Peek(word)) pc_.dos().IdleCall();
  word = pc_.bios_keyboard().Read();
  const auto character = static_cast<std::uint8_t>(word & 0xFF);
  const auto scan = static_cast<std::uint8_t>(word >> 8);
  // Example: the word 4800h gives character 0 and scan 48h, so this call returns 0 and the next
  // one returns 48h. A word of 0 gives 3.
  if (character != 0) return character;
  if (scan != 0) {
    pending_scan_code_ = scan;
    return 0;
  }
  return 3;  // Ctrl-Break
}

bool KeyboardUnit::KeyWaiting() {
  if (pending_scan_code_ != 0) return true;
  std::uint16_t word = 0;
  return pc_.bios_keyboard().Peek(word);
}

}  // namespace tov
