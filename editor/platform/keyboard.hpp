#pragma once
// The editor's keyboard unit: keys read with DOS idle calls while none is
// there, extended keys as 0 followed by their scan code, and Ctrl-Break made
// harmless for the whole run.
#include <cstdint>

#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

class KeyboardUnit {
 public:
  // Saves the Ctrl-Break vector (INT 1Bh) and installs a handler that only
  // returns. The saved vector is put back when the unit is destroyed, which
  // covers the normal end and every early exit alike.
  explicit KeyboardUnit(pc::Pc& pc);
  ~KeyboardUnit();
  KeyboardUnit(const KeyboardUnit&) = delete;
  KeyboardUnit& operator=(const KeyboardUnit&) = delete;

  // The next character; 0 then the scan code for an extended key; 3 for
  // Ctrl-Break.
  std::uint8_t GetKey();
  // A key (or the second half of an extended key) is waiting.
  bool KeyWaiting();

 private:
  pc::Pc& pc_;
  std::uint8_t pending_scan_code_ = 0;
  pc::FarPtr saved_break_vector_{};
  pc::FarPtr break_handler_{};
};

}  // namespace tov
