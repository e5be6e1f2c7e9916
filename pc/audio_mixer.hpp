#pragma once
// Sound output of the PC stand-in. Every device that drives a loudspeaker or a
// D/A converter (the speaker behind timer channel 2, a parallel-port DAC, the
// Sound Blaster's DAC) owns one LevelChannel: a level held between changes
// over virtual time. The mixer integrates each level exactly over every
// output sample period (a box average, so no change is lost however short),
// runs the channel's own filter, adds the channels, removes the direct
// current as the coupling capacitor does, and hands 16-bit mono samples at
// kAudioRateHz to the host.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pc {

inline constexpr std::uint32_t kAudioRateHz = 44'100;

// A filter over one channel's samples at kAudioRateHz. Behind an interface so
// that tests can compare models (for instance the speaker with and without
// its cone).
class AudioFilter {
 public:
  virtual ~AudioFilter() = default;
  virtual void Process(std::span<float> samples) = 0;
};

// The small speaker cone of a PC: an 8th-order Butterworth low-pass at 7 kHz.
// It removes the 11..28 kHz carrier of pulse-width playback (and what the
// carrier's harmonics fold down to) while the sample's own band passes.
std::unique_ptr<AudioFilter> MakeSpeakerConeFilter();
// The output stage of a DAC: a gentle 2nd-order low-pass at 16 kHz.
std::unique_ptr<AudioFilter> MakeLineOutFilter();
// No filter at all (for comparisons).
std::unique_ptr<AudioFilter> MakePassThroughFilter();

// A level a device drives, -1.0 .. +1.0 (0 = rest).
class LevelChannel {
 public:
  explicit LevelChannel(std::unique_ptr<AudioFilter> filter) : filter_(std::move(filter)) {}

  // The level changes at `when_ticks` (never earlier than a previous change).
  void Set(std::uint64_t when_ticks, float level);
  float level() const { return level_; }
  void SetFilter(std::unique_ptr<AudioFilter> filter) { filter_ = std::move(filter); }

 private:
  friend class AudioMixer;
  // Adds the held level over [since_, when) to the output sample areas.
  void IntegrateTo(std::uint64_t when_ticks);
  // Moves the complete samples before `end_index` (averaged and filtered) into `out`.
  void TakeSamples(std::int64_t end_index, std::span<float> out);

  std::unique_ptr<AudioFilter> filter_;
  float level_ = 0.0F;
  std::uint64_t since_ticks_ = 0;
  std::int64_t first_index_ = 0;  // output sample index of area_[0]
  std::vector<double> area_;      // level x time, in units of 1 / (timer clock x output rate) s
};

// A device whose level also changes by itself between port writes (a square
// wave): asked to enter those changes into its channel before a render.
class LevelSource {
 public:
  virtual ~LevelSource() = default;
  virtual void RenderTo(std::uint64_t now_ticks) = 0;
};

class AudioMixer {
 public:
  LevelChannel& AddChannel(std::unique_ptr<AudioFilter> filter, LevelSource* source = nullptr);

  // Renders every output sample that ends by `now_ticks` into `out` (replacing
  // its contents).
  void Render(std::uint64_t now_ticks, std::vector<std::int16_t>& out);

  // Full-scale level (1.0) in output units.
  static constexpr float kOutputScale = 24'000.0F;

 private:
  struct Entry {
    std::unique_ptr<LevelChannel> channel;
    LevelSource* source = nullptr;
  };
  std::vector<Entry> channels_;
  std::int64_t next_index_ = 0;
  std::vector<float> mix_, scratch_;
  // DC blocker state: y[n] = x[n] - x[n-1] + r y[n-1].
  float dc_last_in_ = 0.0F;
  float dc_last_out_ = 0.0F;
};

}  // namespace pc
