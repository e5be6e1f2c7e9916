#include "audio_mixer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "scheduler.hpp"

namespace pc {
namespace {

// One second-order section, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  static Biquad LowPass(double cutoff_hz, double q) {
    const double w0 = 2.0 * std::numbers::pi * cutoff_hz / kAudioRateHz;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosw = std::cos(w0);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 - cosw) / 2.0 / a0;
    f.b1 = (1.0 - cosw) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * cosw / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
  }

  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// A Butterworth low-pass of even order 2N as N second-order sections.
template <std::size_t N>
class ButterworthLowPass final : public AudioFilter {
 public:
  explicit ButterworthLowPass(double cutoff_hz) {
    for (std::size_t k = 0; k < N; ++k) {
      // Pole pair k of a Butterworth filter of order 2N.
      const double theta = std::numbers::pi * static_cast<double>(2 * k + 1) / static_cast<double>(4 * N);
      sections_[k] = Biquad::LowPass(cutoff_hz, 1.0 / (2.0 * std::cos(theta)));
    }
  }
  void Process(std::span<float> samples) override {
    for (float& s : samples) {
      double x = s;
      for (Biquad& b : sections_) x = b.Step(x);
      s = static_cast<float>(x);
    }
  }

 private:
  std::array<Biquad, N> sections_;
};

class PassThrough final : public AudioFilter {
 public:
  void Process(std::span<float>) override {}
};

// 10 Hz corner of the DC blocker.
constexpr float kDcBlockerPole = 1.0F - static_cast<float>(2.0 * std::numbers::pi * 10.0 / kAudioRateHz);

}  // namespace

std::unique_ptr<AudioFilter> MakeSpeakerConeFilter() { return std::make_unique<ButterworthLowPass<4>>(7000.0); }
std::unique_ptr<AudioFilter> MakeLineOutFilter() { return std::make_unique<ButterworthLowPass<1>>(16000.0); }
std::unique_ptr<AudioFilter> MakePassThroughFilter() { return std::make_unique<PassThrough>(); }

void LevelChannel::Set(std::uint64_t when_ticks, float level) {
  IntegrateTo(when_ticks);
  level_ = level;
}

void LevelChannel::IntegrateTo(std::uint64_t when_ticks) {
  if (when_ticks <= since_ticks_) return;
  // Time in units of 1 / (kTimerClockHz * kAudioRateHz) s: output sample k
  // covers [k * kTimerClockHz, (k + 1) * kTimerClockHz).
  constexpr auto kSampleUnits = static_cast<std::int64_t>(kTimerClockHz);
  const auto u0 = static_cast<std::int64_t>(since_ticks_ * kAudioRateHz);
  const auto u1 = static_cast<std::int64_t>(when_ticks * kAudioRateHz);
  since_ticks_ = when_ticks;
  const std::int64_t k0 = u0 / kSampleUnits;
  const std::int64_t k1 = u1 / kSampleUnits;
  const auto needed = static_cast<std::size_t>(k1 - first_index_ + 1);
  if (area_.size() < needed) area_.resize(needed, 0.0);
  if (level_ == 0.0F) return;
  const double level = level_;
  auto at = [&](std::int64_t k) -> double& { return area_[static_cast<std::size_t>(k - first_index_)]; };
  if (k0 == k1) {
    at(k0) += level * static_cast<double>(u1 - u0);
    return;
  }
  at(k0) += level * static_cast<double>((k0 + 1) * kSampleUnits - u0);
  for (std::int64_t k = k0 + 1; k < k1; ++k) at(k) += level * static_cast<double>(kSampleUnits);
  at(k1) += level * static_cast<double>(u1 - k1 * kSampleUnits);
}

void LevelChannel::TakeSamples(std::int64_t end_index, std::span<float> out) {
  const auto count = static_cast<std::size_t>(end_index - first_index_);
  constexpr double kSampleUnits = static_cast<double>(kTimerClockHz);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(area_[i] / kSampleUnits);
  area_.erase(area_.begin(), area_.begin() + static_cast<std::ptrdiff_t>(count));
  first_index_ = end_index;
  filter_->Process(out.first(count));
}

LevelChannel& AudioMixer::AddChannel(std::unique_ptr<AudioFilter> filter, LevelSource* source) {
  auto channel = std::make_unique<LevelChannel>(std::move(filter));
  LevelChannel& ref = *channel;
  channels_.push_back(Entry{std::move(channel), source});
  return ref;
}

void AudioMixer::Render(std::uint64_t now_ticks, std::vector<std::int16_t>& out) {
  out.clear();
  const auto end_index = static_cast<std::int64_t>(now_ticks * kAudioRateHz / kTimerClockHz);
  if (end_index <= next_index_) return;
  const auto count = static_cast<std::size_t>(end_index - next_index_);
  mix_.assign(count, 0.0F);
  scratch_.resize(count);
  for (Entry& e : channels_) {
    if (e.source != nullptr) e.source->RenderTo(now_ticks);
    e.channel->IntegrateTo(now_ticks);
    e.channel->TakeSamples(end_index, scratch_);
    for (std::size_t i = 0; i < count; ++i) mix_[i] += scratch_[i];
  }
  next_index_ = end_index;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float x = mix_[i];
    dc_last_out_ = x - dc_last_in_ + kDcBlockerPole * dc_last_out_;
    dc_last_in_ = x;
    const float scaled = std::clamp(dc_last_out_ * kOutputScale, -32768.0F, 32767.0F);
    out[i] = static_cast<std::int16_t>(std::lround(scaled));
  }
}

}  // namespace pc
