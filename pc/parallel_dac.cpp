#include "parallel_dac.hpp"

namespace pc {

ParallelDac::ParallelDac(const Scheduler& scheduler, AudioMixer& mixer, std::uint16_t data_port)
    : scheduler_(scheduler), channel_(mixer.AddChannel(MakeLineOutFilter())), data_port_(data_port) {}

void ParallelDac::Out8(std::uint16_t, std::uint8_t value) {
  if (value == data_) return;  // the same byte again: the level stays
  data_ = value;
  channel_.Set(scheduler_.Now(), (static_cast<float>(value) - 128.0F) / 128.0F);
}

}  // namespace pc
