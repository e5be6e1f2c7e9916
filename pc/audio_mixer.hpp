#pragma once
// Sound output of the PC stand-in. Every device that drives a loudspeaker or a
// D/A converter (the speaker behind timer channel 2, a parallel-port DAC, the
// Sound Blaster's DAC) owns one LevelChannel: a level held between changes
// over virtual time. The mixer integrates each level exactly over every
// output sample period (a box average, so no change is lost however short),
// runs the channel's own filter, adds the channels, removes the direct
// current as the coupling capacitor does, and hands 16-bit mono samples at
// kAudioRateHz to the host.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace pc {

inline constexpr std::uint32_t kAudioRateHz = 44'100;

// The coupling capacitor in front of the output, which removes the direct
// current of the mix: y[n] = x[n] - x[n-1] + r y[n-1], its corner at 10 Hz.
class DirectCurrentBlocker {
 public:
  static constexpr float kPole = 1.0F - static_cast<float>(2.0 * std::numbers::pi * 10.0 / kAudioRateHz);

  DirectCurrentBlocker();
  // Runs over the mix base + samples[i] (a sum begun by channels before),
  // in place.
  void Process(float base, std::span<float> samples);

  // The state, for a filter that runs the blocker in its own loop: the last
  // input and output.
  float last_in = 0.0F;
  float last_out = 0.0F;

 private:
  bool avx_ = false;  // the processor has AVX (its three-operand forms need fewer moves)
};

// A filter over one channel's samples at kAudioRateHz. Behind an interface so
// that tests can compare models (for instance the speaker with and without
// its cone).
class AudioFilter {
 public:
  virtual ~AudioFilter() = default;
  virtual void Process(std::span<float> samples) = 0;
  // Filters `samples` and writes the results at 0, step, 2 step, ... to
  // `kept`, which holds (samples.size() + step - 1) / step of them; what is
  // left in `samples` is unspecified. (An oversampled channel keeps one
  // result of each output sample.)
  virtual void ProcessKeeping(std::span<float> samples, std::size_t step, std::span<float> kept) {
    Process(samples);
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = samples[i * step];
  }
  // Filters the averages areas[i] / units, each rounded to float first, into
  // `out` (as many as `areas`): the same bits as writing the averages to
  // `out` and processing them there.
  virtual void ProcessAverages(std::span<const double> areas, double units, std::span<float> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(areas[i] / units);
    Process(out);
  }
  // ProcessKeeping over the averages areas[i] / units, each rounded to
  // float first, and, when `blocker` is given, the kept results through it
  // as the whole mix. `scratch` (as long as `areas`) is left unspecified.
  virtual void ProcessAveragesKeeping(std::span<const double> areas, double units, std::size_t step,
                                      std::span<float> scratch, std::span<float> kept,
                                      DirectCurrentBlocker* blocker) {
    for (std::size_t i = 0; i < areas.size(); ++i) scratch[i] = static_cast<float>(areas[i] / units);
    ProcessKeeping(scratch, step, kept);
    if (blocker != nullptr) blocker->Process(0.0F, kept);
  }
  // ProcessAverages, and the results (the mix base + out[i]) through
  // `blocker`: the same bits as one after the other.
  virtual void ProcessAveragesBlocking(std::span<const double> areas, double units, float base,
                                       DirectCurrentBlocker& blocker, std::span<float> out) {
    ProcessAverages(areas, units, out);
    blocker.Process(base, out);
  }
  // Puts the filter in its steady state for a constant input `level` (the
  // filters pass direct current unchanged), as if it had been fed that level
  // for a long time.
  virtual void Settle(float level) = 0;
};

// The small speaker cone of a PC: an 8th-order Butterworth low-pass at 7 kHz,
// for samples at `rate_hz`. It removes the 11..28 kHz carrier of pulse-width
// playback and its harmonics while the sample's own band passes. The speaker
// channel runs it at kSpeakerOversampling times the output rate, so that the
// carrier's harmonics are filtered before they could fold into the band.
//
// How the sections of a cascade are scheduled over a block: one section over
// the whole block after another, two sections at a time in a pipeline of
// pairs, or four at a time in lanes of four (x86-64 with AVX2 only). Every
// schedule gives the same bits: each section does the same operations on the
// same samples in the same order. kFastest, or a schedule this processor
// lacks, picks the fastest it has.
enum class CascadeSchedule { kSectionBySection, kPairs, kFourLanes, kFastest };
bool CascadeScheduleAvailable(CascadeSchedule schedule);
std::unique_ptr<AudioFilter> MakeSpeakerConeFilter(double rate_hz,
                                                   CascadeSchedule schedule = CascadeSchedule::kFastest);
inline constexpr int kSpeakerOversampling = 4;
// The output stage of a DAC: a gentle 2nd-order low-pass at 16 kHz.
std::unique_ptr<AudioFilter> MakeLineOutFilter();
// No filter at all (for comparisons).
std::unique_ptr<AudioFilter> MakePassThroughFilter();

// A change of a channel's level, noted until the mixer integrates it.
struct LevelChange {
  std::uint64_t when_ticks = 0;
  float level = 0.0F;
};

// A level a device drives, -1.0 .. +1.0 (0 = rest).
class LevelChannel {
 public:
  // The level is averaged over `oversampling` parts of each output sample
  // period; the filter runs at that rate and every part but the first of each
  // output sample is dropped after it.
  explicit LevelChannel(std::unique_ptr<AudioFilter> filter, int oversampling = 1)
      : filter_(std::move(filter)),
        oversampling_(oversampling),
        part_rate_hz_(std::uint64_t{kAudioRateHz} * static_cast<std::uint64_t>(oversampling)) {}

  // The level changes at `when_ticks` (never earlier than a previous change).
  // The change is only noted here; the mixer integrates the noted changes
  // in one pass when it renders (or when the notes are full).
  void Set(std::uint64_t when_ticks, float level) {
    level_ = level;
    // (A tail call, so that the common path needs no stack frame.)
    if (noted_ == changes_.size()) [[unlikely]] return IntegrateChangesThenNote(when_ticks, level);
    changes_[noted_++] = LevelChange{when_ticks, level};
  }
  float level() const { return level_; }
  void SetFilter(std::unique_ptr<AudioFilter> filter) {
    filter_ = std::move(filter);
    settled_ = false;
  }

 private:
  friend class AudioMixer;
  // Room for the changes of a few milliseconds between renders.
  static constexpr std::size_t kNotedChanges = 512;

  // Integrates the noted changes, then the level up to `when_ticks`, and
  // forgets the changes.
  void IntegrateChangesTo(std::uint64_t when_ticks);
  // When some noted change set a level other than the one before it, the
  // renders since the level last changed start over.
  void CountChanges();
  // The render of a channel that is the whole mix, in one pass from the
  // noted changes to the DC blocker: what IntegrateChangesTo(now_ticks),
  // then TakeSamples(end_index, out, &blocker) would do, for a DAC's
  // line-out filter with its areas empty beyond the part now being
  // integrated. Answers false and leaves the rest to them otherwise (the
  // level held, another filter).
  bool RenderAlone(std::uint64_t now_ticks, std::int64_t end_index, DirectCurrentBlocker& blocker,
                   std::span<float> out);
  // Integrates the noted changes up to the last of them (the notes are
  // full), then notes this one.
  [[gnu::noinline]] void IntegrateChangesThenNote(std::uint64_t when_ticks, float level);
  // A channel that holds 0 since before the previous render with no change
  // noted adds nothing to the mix: moves its bookkeeping to `now_ticks` and
  // the output sample `end_index` as a render would, and answers true.
  // Otherwise answers false and changes nothing.
  bool SkipSilenceTo(std::uint64_t now_ticks, std::int64_t end_index);
  // Takes the complete samples before `end_index` (averaged and filtered):
  // writes them into `out` (through `blocker` as the whole mix, when given),
  // or, when the level has been held long enough for the filter to settle,
  // answers true and leaves `out` alone: every sample of the block is then
  // level() itself.
  bool TakeSamples(std::int64_t end_index, std::span<float> out, DirectCurrentBlocker* blocker = nullptr);
  // Makes room for areas up to `needed` (kept out of the integration's hot
  // path).
  [[gnu::noinline]] void GrowAreas(std::size_t needed);
  // Drops the first `parts` areas, keeping the rest (zero beyond filled_).
  void DropAreas(std::size_t parts);

  std::unique_ptr<AudioFilter> filter_;
  int oversampling_ = 1;
  std::uint64_t part_rate_hz_ = kAudioRateHz;  // kAudioRateHz x oversampling_
  std::vector<float> parts_;
  float level_ = 0.0F;  // the level after the last change
  std::array<LevelChange, kNotedChanges> changes_{};  // noted, not yet integrated: the first noted_
  std::size_t noted_ = 0;
  float held_ = 0.0F;  // the level integrated up to since_units_ and held from there
  std::int64_t since_units_ = 0;  // when the level was last integrated to (see IntegrateChangesTo)
  std::int64_t since_part_ = 0;   // the part that holds since_units_
  std::int64_t first_index_ = 0;  // index (at the oversampled rate) of area_[0]
  std::vector<double> area_;      // level x time, in units of 1 / (timer clock x output rate) s
  std::size_t filled_ = 0;        // area_ is zero from here on
  // Renders since the level last changed: after two quiet renders (at least
  // a millisecond) the filter has settled and a constant block is copied
  // instead of filtered.
  int quiet_renders_ = 0;
  bool settled_ = false;  // the filter is in its steady state for level_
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
  LevelChannel& AddChannel(std::unique_ptr<AudioFilter> filter, LevelSource* source = nullptr,
                           int oversampling = 1);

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
  // Scales, clamps and rounds the mixed samples to 16 bits.
  static void ToOutputSamples(std::span<const float> mixed, std::span<std::int16_t> out);

  std::vector<Entry> channels_;
  std::int64_t next_index_ = 0;
  std::vector<float> mix_, scratch_;
  std::vector<LevelChannel*> active_;  // the channels of a render that do not hold 0
  DirectCurrentBlocker blocker_;
};

}  // namespace pc
