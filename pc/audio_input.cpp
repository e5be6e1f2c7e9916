/*
 * Feeds the Sound Blaster's line in from the host. Start opens the host's input once and aligns
 * the sample index with the current time; AverageUntil reads all host samples up to now and
 * returns their mean, scaled to about -1..1.
 */
#include "audio_input.hpp"

#include "host_link.hpp"

namespace pc {
namespace {
std::uint64_t IndexAt(std::uint64_t ticks) { return ticks * kAudioRateHz / kTimerClockHz; }
}  // namespace

void HostAudioInput::Start(std::uint64_t now_ticks) {
  if (!open_) host_.OpenAudioInput(pc_);
  open_ = true;
  next_index_ = IndexAt(now_ticks);
}

float HostAudioInput::AverageUntil(std::uint64_t now_ticks) {
  const std::uint64_t end = IndexAt(now_ticks);
  // With no new samples, the previous average stands.
  if (!open_ || end <= next_index_) return last_;
  block_.assign(end - next_index_, 0);
  host_.ReadAudioInput(pc_, block_);
  next_index_ = end;
  double sum = 0.0;
  for (std::int16_t s : block_) sum += s;
  last_ = static_cast<float>(sum / static_cast<double>(block_.size()) / 32768.0);
  return last_;
}

void HostAudioInput::Stop() {
  if (open_) host_.CloseAudioInput(pc_);
  open_ = false;
}

}  // namespace pc
