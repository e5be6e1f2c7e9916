#pragma once
// The Sound Blaster's line in, taken from the host: samples at kAudioRateHz
// that the host hands over while an input transfer runs. The host's stream
// starts with the transfer (a tape that runs only while the card records).
#include <cstdint>
#include <vector>

#include "sound_blaster.hpp"

namespace pc {

class HostLink;
class Pc;

class HostAudioInput final : public AudioInputSource {
 public:
  HostAudioInput(Pc& pc, HostLink& host) : pc_(pc), host_(host) {}
  void Start(std::uint64_t now_ticks) override;
  float AverageUntil(std::uint64_t now_ticks) override;
  void Stop() override;

 private:
  Pc& pc_;
  HostLink& host_;
  bool open_ = false;
  std::uint64_t next_index_ = 0;  // host sample index (at kAudioRateHz) not yet taken
  float last_ = 0.0F;
  std::vector<std::int16_t> block_;
};

}  // namespace pc
