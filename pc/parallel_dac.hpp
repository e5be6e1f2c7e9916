#pragma once
// An 8-bit D/A converter plugged into a parallel port: the level follows the
// port's data register (unsigned, 128 = rest). Reading the data register
// returns what was last written, as on the port itself.
#include <cstdint>

#include "audio_mixer.hpp"
#include "port_bus.hpp"
#include "scheduler.hpp"

namespace pc {

class ParallelDac final : public PortDevice {
 public:
  ParallelDac(const Scheduler& scheduler, AudioMixer& mixer, std::uint16_t data_port);

  std::uint8_t In8(std::uint16_t) override { return data_; }
  void Out8(std::uint16_t port, std::uint8_t value) override;

  std::uint16_t data_port() const { return data_port_; }
  std::uint8_t data() const { return data_; }

 private:
  const Scheduler& scheduler_;
  LevelChannel& channel_;
  std::uint16_t data_port_;
  std::uint8_t data_ = 0x80;
};

}  // namespace pc
