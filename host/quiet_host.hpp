#pragma once
// A host that takes no part: no input, no output, no pacing. For benchmarks
// and fuzzing, where the PC runs on its own as fast as it can.
#include "pc/host_link.hpp"

namespace host {

class QuietHost : public pc::HostLink {
 public:
  void Service(pc::Pc&) override {}
  void Idle(pc::Pc&) override {}
  bool ConsoleOut(std::span<const std::uint8_t>) override { return true; }
  void Beep(pc::Pc&) override {}
  void BeforeVideoModeSet(pc::Pc&, std::uint8_t) override {}
  void ProgramEnding(pc::Pc&, int) override {}
};

}  // namespace host
