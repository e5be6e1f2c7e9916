#include "parallel_dac.hpp"

#include <array>

namespace pc {

namespace {

// The level of each byte, (value - 128) / 128, looked up instead of
// converted on every write.
constexpr std::array<float, 256> kLevels = [] {
  std::array<float, 256> levels{};
  for (std::size_t value = 0; value < levels.size(); ++value) {
    levels[value] = (static_cast<float>(value) - 128.0F) / 128.0F;
  }
  return levels;
}();

}  // namespace

ParallelDac::ParallelDac(const Scheduler& scheduler, AudioMixer& mixer, std::uint16_t data_port)
    : scheduler_(scheduler), channel_(mixer.AddChannel(MakeLineOutFilter())), data_port_(data_port) {}

void ParallelDac::Out8(std::uint16_t, std::uint8_t value) {
  if (value == data_) return;  // the same byte again: the level stays
  data_ = value;
  channel_.Set(scheduler_.Now(), kLevels[value]);
}

}  // namespace pc
