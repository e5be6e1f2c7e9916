#include "audio_mixer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <typeinfo>
#include <utility>

#include "scheduler.hpp"

// On x86-64 the output conversion runs on SSE2 vectors (always there), and
// the speaker's cascade in four lanes of doubles where the processor has
// AVX2 (checked at run time).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TOV_X86_64_VECTORS 1
#else
#define TOV_X86_64_VECTORS 0
#endif

namespace pc {
namespace {

// One second-order section, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  static Biquad LowPass(double cutoff_hz, double q, double rate_hz) {
    const double w0 = 2.0 * std::numbers::pi * cutoff_hz / rate_hz;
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

  void Settle(double x) {
    z1 = x * (1.0 - b0);
    z2 = x * (b2 - a2);
  }

  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// One step of the DC blocker on the mix `mixed`: y[n] = x[n] - x[n-1] +
// r y[n-1], with the last input and output in `in` and `last`.
[[gnu::always_inline]] inline float BlockStep(float mixed, float& in, float& last) {
  last = mixed - in + DirectCurrentBlocker::kPole * last;
  in = mixed;
  return last;
}

// Inputs and outputs of a cascade's pass. An input gives sample t as the
// double the first section takes; an output takes the kept results in turn.
struct SampleInput {
  const float* samples;
  [[gnu::always_inline]] double operator()(std::size_t t) const { return samples[t]; }
};
// The average of part t, rounded to float as if stored between the steps.
struct AverageInput {
  const double* areas;
  double units;
  [[gnu::always_inline]] double operator()(std::size_t t) const {
    return static_cast<float>(areas[t] / units);
  }
};
struct SampleOutput {
  float* out;
  [[gnu::always_inline]] void operator()(double y) { *out++ = static_cast<float>(y); }
};
// Each result through the DC blocker as the mix base + result.
struct BlockedOutput {
  float* out;
  float base;
  float in;
  float last;
  [[gnu::always_inline]] void operator()(double y) {
    *out++ = BlockStep(base + static_cast<float>(y), in, last);
  }
};

#if TOV_X86_64_VECTORS
// Four sections in one pipeline of four lanes of doubles: at step t lane k
// runs section k on sample t - k, with exactly the operations of
// Biquad::Step in the same order, so every section sees its samples in order
// and the result is that of running the sections one after another. The
// first samples enter and the last leave the pipeline section by section.
// The outputs at 0, keep_every, 2 keep_every, ... go to `output` in turn
// (which may write over the input's samples, behind the one being read);
// the others are dropped.
template <class Input, class Output>
__attribute__((target("avx2"))) void ProcessInFourLanes(std::array<Biquad, 4>& sections, std::size_t n, Input input,
                                                        std::size_t keep_every, Output& output) {
  std::size_t next_kept = 0;  // the next output to keep
  auto keep = [&](std::size_t index, double y) {
    if (index != next_kept) return;
    output(y);
    next_kept += keep_every;
  };
  Biquad& s0 = sections[0];
  Biquad& s1 = sections[1];
  Biquad& s2 = sections[2];
  Biquad& s3 = sections[3];
  // Filling: section 0 takes samples 0..2, section 1 the first two of its
  // outputs, section 2 the first of section 1's.
  const double y0_0 = s0.Step(input(0));
  const double y0_1 = s0.Step(input(1));
  const double y0_2 = s0.Step(input(2));
  const double y1_0 = s1.Step(y0_0);
  const double y1_1 = s1.Step(y0_1);
  const double y2_0 = s2.Step(y1_0);

  const __m256d b0 = _mm256_set_pd(s3.b0, s2.b0, s1.b0, s0.b0);
  const __m256d b1 = _mm256_set_pd(s3.b1, s2.b1, s1.b1, s0.b1);
  const __m256d b2 = _mm256_set_pd(s3.b2, s2.b2, s1.b2, s0.b2);
  const __m256d a1 = _mm256_set_pd(s3.a1, s2.a1, s1.a1, s0.a1);
  const __m256d a2 = _mm256_set_pd(s3.a2, s2.a2, s1.a2, s0.a2);
  __m256d z1 = _mm256_set_pd(s3.z1, s2.z1, s1.z1, s0.z1);
  __m256d z2 = _mm256_set_pd(s3.z2, s2.z2, s1.z2, s0.z2);
  // Lanes 1..3: the inputs of sections 1..3 for the next step.
  __m256d carried = _mm256_set_pd(y2_0, y1_1, y0_2, 0.0);
  for (std::size_t t = 3; t < n; ++t) {
    const __m256d x = _mm256_blend_pd(carried, _mm256_set1_pd(input(t)), 0b0001);
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(b0, x), z1);
    z1 = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(b1, x), _mm256_mul_pd(a1, y)), z2);
    z2 = _mm256_sub_pd(_mm256_mul_pd(b2, x), _mm256_mul_pd(a2, y));
    // y holds y0[t], y1[t - 1], y2[t - 2] and the filter's output y3[t - 3].
    if (t - 3 == next_kept) {
      const __m128d high = _mm256_extractf128_pd(y, 1);
      output(_mm_cvtsd_f64(_mm_unpackhi_pd(high, high)));
      next_kept += keep_every;
    }
    carried = _mm256_permute4x64_pd(y, 0b10'01'00'00);
  }
  alignas(32) std::array<double, 4> lane{};
  _mm256_store_pd(lane.data(), z1);
  s0.z1 = lane[0];
  s1.z1 = lane[1];
  s2.z1 = lane[2];
  s3.z1 = lane[3];
  _mm256_store_pd(lane.data(), z2);
  s0.z2 = lane[0];
  s1.z2 = lane[1];
  s2.z2 = lane[2];
  s3.z2 = lane[3];
  // Emptying: y0[n - 1], y1[n - 2] and y2[n - 3] wait for their next sections.
  _mm256_store_pd(lane.data(), carried);
  const double y1_last = s1.Step(lane[1]);
  const double y2_before = s2.Step(lane[2]);
  const double y2_last = s2.Step(y1_last);
  keep(n - 3, s3.Step(lane[3]));
  keep(n - 2, s3.Step(y2_before));
  keep(n - 1, s3.Step(y2_last));
}
#else
template <class Input, class Output>
void ProcessInFourLanes(std::array<Biquad, 4>&, std::size_t, Input, std::size_t, Output&) {}
#endif

// Each average rounded to float (as it would be stored between the steps),
// then through one section, its result rounded to float again.
[[gnu::always_inline]] inline void AverageAndFilterInline(Biquad& section, std::span<const double> areas,
                                                          double units, std::span<float> out) {
  // The state in a local copy, which the stores into `out` cannot alias.
  Biquad s = section;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float average = static_cast<float>(areas[i] / units);
    out[i] = static_cast<float>(s.Step(average));
  }
  section = s;
}

void AverageAndFilter(Biquad& section, std::span<const double> areas, double units, std::span<float> out) {
  AverageAndFilterInline(section, areas, units, out);
}

// The same, each result then through the DC blocker as the mix base +
// result.
[[gnu::always_inline]] inline void AverageFilterAndBlockInline(Biquad& section, std::span<const double> areas,
                                                               double units, float base,
                                                               DirectCurrentBlocker& blocker, std::span<float> out) {
  // The states in locals, which the stores into `out` cannot alias.
  Biquad s = section;
  float in = blocker.last_in;
  float last = blocker.last_out;
#pragma GCC unroll 2
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float average = static_cast<float>(areas[i] / units);
    out[i] = BlockStep(base + static_cast<float>(s.Step(average)), in, last);
  }
  section = s;
  blocker.last_in = in;
  blocker.last_out = last;
}

void AverageFilterAndBlock(Biquad& section, std::span<const double> areas, double units, float base,
                           DirectCurrentBlocker& blocker, std::span<float> out) {
  AverageFilterAndBlockInline(section, areas, units, base, blocker, out);
}

// The DC blocker's recursion over base + samples[i].
[[gnu::always_inline]] inline void BlockDirectCurrentInline(float base, std::span<float> samples, float& last_in,
                                                            float& last_out) {
  // The state in locals, which the stores into `samples` cannot alias.
  float in = last_in;
  float last = last_out;
  for (float& x : samples) x = BlockStep(base + x, in, last);
  last_in = in;
  last_out = last;
}

void BlockDirectCurrentPlain(float base, std::span<float> samples, float& last_in, float& last_out) {
  BlockDirectCurrentInline(base, samples, last_in, last_out);
}

// Where a channel's integration stands: integrated up to u0 (in units of
// 1 / (kTimerClockHz * rate) s) in part k0, `held` from there on; the area
// of part k0 so far is `carry` (zero unless `carry_filled`); the parts after
// it hold nothing yet.
struct IntegrationPoint {
  std::int64_t u0 = 0;
  std::int64_t k0 = 0;
  float held = 0.0F;
  double carry = 0.0;
  bool carry_filled = false;
};

// Integrates `changes`, then the level up to `now_ticks`, part by part, and
// runs each part, as it is complete, through the average, the section and
// the DC blocker (the mix being the channel alone) into out_at_part[k] for
// part k. Each part's area is the sum of the same products in the same order
// as in LevelChannel::IntegrateChangesTo, begun at 0.0, and the rest of the
// pass is that of AverageFilterAndBlockInline.
[[gnu::always_inline]] inline void StreamToBlockerInline(IntegrationPoint& point, std::span<const LevelChange> changes,
                                                         std::uint64_t now_ticks, std::uint64_t part_rate_hz,
                                                         Biquad& section, DirectCurrentBlocker& blocker,
                                                         float* out_at_part) {
  constexpr auto kSampleUnits = static_cast<std::int64_t>(kTimerClockHz);
  constexpr double kPartUnits = static_cast<double>(kTimerClockHz);
  // The states in locals, which the stores into the output cannot alias.
  Biquad s = section;
  float in = blocker.last_in;
  float last = blocker.last_out;
  std::int64_t u0 = point.u0;
  std::int64_t k0 = point.k0;
  float held = point.held;
  double carry = point.carry;
  bool carry_filled = point.carry_filled;
  auto emit = [&](std::int64_t k, double area) {
    const float average = static_cast<float>(area / kPartUnits);
    out_at_part[k] = BlockStep(0.0F + static_cast<float>(s.Step(average)), in, last);
  };
  auto integrate_to = [&](std::uint64_t when) {
    const auto u1 = static_cast<std::int64_t>(when * part_rate_hz);
    if (u1 <= u0) return;
    const auto k1 = static_cast<std::int64_t>(static_cast<std::uint64_t>(u1) / kTimerClockHz);
    if (held != 0.0F) {
      const double level = held;
      if (k0 == k1) {
        carry += level * static_cast<double>(u1 - u0);
      } else {
        emit(k0, carry + level * static_cast<double>((k0 + 1) * kSampleUnits - u0));
        // A whole part holds 0.0 + level x kSampleUnits, which is never -0.0
        // (the level is not 0), so the sum is the product itself.
        const double whole = level * static_cast<double>(kSampleUnits);
        for (std::int64_t k = k0 + 1; k < k1; ++k) emit(k, whole);
        carry = 0.0 + level * static_cast<double>(u1 - k1 * kSampleUnits);
      }
      carry_filled = true;
    } else if (k0 != k1) {
      emit(k0, carry);
      for (std::int64_t k = k0 + 1; k < k1; ++k) emit(k, 0.0);
      carry = 0.0;
      carry_filled = false;
    }
    u0 = u1;
    k0 = k1;
  };
  for (const LevelChange& change : changes) {
    integrate_to(change.when_ticks);
    held = change.level;
  }
  integrate_to(now_ticks);
  point = IntegrationPoint{u0, k0, held, carry, carry_filled};
  section = s;
  blocker.last_in = in;
  blocker.last_out = last;
}

void StreamToBlocker(IntegrationPoint& point, std::span<const LevelChange> changes, std::uint64_t now_ticks,
                     std::uint64_t part_rate_hz, Biquad& section, DirectCurrentBlocker& blocker, float* out_at_part) {
  StreamToBlockerInline(point, changes, now_ticks, part_rate_hz, section, blocker, out_at_part);
}

#if TOV_X86_64_VECTORS
// The same loops compiled for AVX: the same scalar operations in the same
// order, in three-operand forms that need no register copies (and without
// FMA, so that no multiplication and addition are contracted).
__attribute__((target("avx"))) void AverageAndFilterAvx(Biquad& section, std::span<const double> areas,
                                                        double units, std::span<float> out) {
  AverageAndFilterInline(section, areas, units, out);
}
__attribute__((target("avx"))) void AverageFilterAndBlockAvx(Biquad& section, std::span<const double> areas,
                                                             double units, float base, DirectCurrentBlocker& blocker,
                                                             std::span<float> out) {
  AverageFilterAndBlockInline(section, areas, units, base, blocker, out);
}
__attribute__((target("avx"))) void BlockDirectCurrentAvx(float base, std::span<float> samples, float& last_in,
                                                          float& last_out) {
  BlockDirectCurrentInline(base, samples, last_in, last_out);
}
__attribute__((target("avx"))) void StreamToBlockerAvx(IntegrationPoint& point, std::span<const LevelChange> changes,
                                                       std::uint64_t now_ticks, std::uint64_t part_rate_hz,
                                                       Biquad& section, DirectCurrentBlocker& blocker,
                                                       float* out_at_part) {
  StreamToBlockerInline(point, changes, now_ticks, part_rate_hz, section, blocker, out_at_part);
}
bool HasAvx() { return __builtin_cpu_supports("avx") != 0; }
#else
// No AVX forms here: the plain loops under the same names (never reached:
// HasAvx() is false).
constexpr auto* AverageAndFilterAvx = &AverageAndFilter;
constexpr auto* AverageFilterAndBlockAvx = &AverageFilterAndBlock;
constexpr auto* BlockDirectCurrentAvx = &BlockDirectCurrentPlain;
constexpr auto* StreamToBlockerAvx = &StreamToBlocker;
bool HasAvx() { return false; }
#endif

// A Butterworth low-pass of even order 2N as N second-order sections.
template <std::size_t N>
class ButterworthLowPass final : public AudioFilter {
 public:
  ButterworthLowPass(double cutoff_hz, double rate_hz) {
    for (std::size_t k = 0; k < N; ++k) {
      // Pole pair k of a Butterworth filter of order 2N.
      const double theta = std::numbers::pi * static_cast<double>(2 * k + 1) / static_cast<double>(4 * N);
      sections_[k] = Biquad::LowPass(cutoff_hz, 1.0 / (2.0 * std::cos(theta)), rate_hz);
    }
  }
  ButterworthLowPass(double cutoff_hz, double rate_hz, CascadeSchedule schedule)
      : ButterworthLowPass(cutoff_hz, rate_hz) {
    schedule_ = schedule == CascadeSchedule::kFastest || !CascadeScheduleAvailable(schedule) ? FastestSchedule()
                                                                                              : schedule;
  }
  void Process(std::span<float> samples) override {
    if constexpr (N == 4) {
      // The pipelines need a sample for each of their stages.
      if (samples.size() >= 4) {
        if (schedule_ == CascadeSchedule::kFourLanes) {
          SampleOutput output{samples.data()};
          ProcessInFourLanes(sections_, samples.size(), SampleInput{samples.data()}, 1, output);
          return;
        }
        if (schedule_ == CascadeSchedule::kPairs) {
          ProcessInPairs(samples);
          return;
        }
      }
    }
    ProcessSections(samples, std::make_index_sequence<N>{});
  }
  void ProcessKeeping(std::span<float> samples, std::size_t step, std::span<float> kept) override {
    if constexpr (N == 4) {
      if (samples.size() >= 4 && schedule_ == CascadeSchedule::kFourLanes) {
        SampleOutput output{kept.data()};
        ProcessInFourLanes(sections_, samples.size(), SampleInput{samples.data()}, step, output);
        return;
      }
    }
    AudioFilter::ProcessKeeping(samples, step, kept);
  }
  void ProcessAveragesKeeping(std::span<const double> areas, double units, std::size_t step,
                              std::span<float> scratch, std::span<float> kept,
                              DirectCurrentBlocker* blocker) override {
    if constexpr (N == 4) {
      if (areas.size() >= 4 && schedule_ == CascadeSchedule::kFourLanes) {
        const AverageInput input{areas.data(), units};
        if (blocker == nullptr) {
          SampleOutput output{kept.data()};
          ProcessInFourLanes(sections_, areas.size(), input, step, output);
          return;
        }
        BlockedOutput output{kept.data(), 0.0F, blocker->last_in, blocker->last_out};
        ProcessInFourLanes(sections_, areas.size(), input, step, output);
        blocker->last_in = output.in;
        blocker->last_out = output.last;
        return;
      }
    }
    AudioFilter::ProcessAveragesKeeping(areas, units, step, scratch, kept, blocker);
  }
  void ProcessAverages(std::span<const double> areas, double units, std::span<float> out) override {
    if constexpr (N == 1) {
      if (avx_) {
        AverageAndFilterAvx(sections_[0], areas, units, out);
      } else {
        AverageAndFilter(sections_[0], areas, units, out);
      }
    } else {
      AudioFilter::ProcessAverages(areas, units, out);
    }
  }
  void ProcessAveragesBlocking(std::span<const double> areas, double units, float base,
                               DirectCurrentBlocker& blocker, std::span<float> out) override {
    if constexpr (N == 1) {
      if (avx_) {
        AverageFilterAndBlockAvx(sections_[0], areas, units, base, blocker, out);
      } else {
        AverageFilterAndBlock(sections_[0], areas, units, base, blocker, out);
      }
    } else {
      AudioFilter::ProcessAveragesBlocking(areas, units, base, blocker, out);
    }
  }
  void Settle(float level) override {
    for (Biquad& b : sections_) b.Settle(level);
  }
  // Integrates and filters a channel alone in the mix (see
  // StreamToBlockerInline); only for a single section.
  void StreamToBlocker(IntegrationPoint& point, std::span<const LevelChange> changes, std::uint64_t now_ticks,
                       std::uint64_t part_rate_hz, DirectCurrentBlocker& blocker, float* out_at_part) {
    static_assert(N == 1);
    if (avx_) {
      StreamToBlockerAvx(point, changes, now_ticks, part_rate_hz, sections_[0], blocker, out_at_part);
    } else {
      pc::StreamToBlocker(point, changes, now_ticks, part_rate_hz, sections_[0], blocker, out_at_part);
    }
  }

 private:
  // The sections written out one after another on a local copy, so that the
  // compiler keeps their state in registers (the samples cannot alias it).
  template <std::size_t... K>
  void ProcessSections(std::span<float> samples, std::index_sequence<K...>) {
    std::array<Biquad, N> sections = sections_;
    for (float& s : samples) {
      double x = s;
      ((x = std::get<K>(sections).Step(x)), ...);
      s = static_cast<float>(x);
    }
    sections_ = sections;
  }

  // Two lanes of doubles: each lane does exactly the arithmetic of
  // Biquad::Step for its own section.
  using Pair = double __attribute__((vector_size(16)));

  // Four sections as two pairs in a pipeline: at step t the first pair runs
  // section 0 on sample t and section 1 on sample t - 1, the second pair
  // sections 2 and 3 on samples t - 2 and t - 3. Every section still sees
  // its samples in order, so the result is that of ProcessSections; the
  // first samples enter and the last leave the pipeline section by section.
  void ProcessInPairs(std::span<float> samples) {
    static_assert(N == 4);
    const std::size_t n = samples.size();
    Biquad& s0 = sections_[0];
    Biquad& s1 = sections_[1];
    Biquad& s2 = sections_[2];
    Biquad& s3 = sections_[3];
    // Filling the pipeline: y0, y1 and y2 are the outputs of sections 0..2.
    double y0 = 0, y1 = 0, y2 = 0;
    const double y0_0 = s0.Step(samples[0]);
    const double y0_1 = s0.Step(samples[1]);
    y0 = s0.Step(samples[2]);               // y0[2]
    const double y1_0 = s1.Step(y0_0);
    y1 = s1.Step(y0_1);                     // y1[1]
    y2 = s2.Step(y1_0);                     // y2[0]

    const Pair b0a{s0.b0, s1.b0}, b1a{s0.b1, s1.b1}, b2a{s0.b2, s1.b2}, a1a{s0.a1, s1.a1}, a2a{s0.a2, s1.a2};
    const Pair b0b{s2.b0, s3.b0}, b1b{s2.b1, s3.b1}, b2b{s2.b2, s3.b2}, a1b{s2.a1, s3.a1}, a2b{s2.a2, s3.a2};
    Pair z1a{s0.z1, s1.z1}, z2a{s0.z2, s1.z2}, z1b{s2.z1, s3.z1}, z2b{s2.z2, s3.z2};
    Pair xa{0, y0}, xb{y1, y2};
    for (std::size_t t = 3; t < n; ++t) {
      xa[0] = samples[t];
      const Pair ya = b0a * xa + z1a;
      z1a = b1a * xa - a1a * ya + z2a;
      z2a = b2a * xa - a2a * ya;
      const Pair yb = b0b * xb + z1b;
      z1b = b1b * xb - a1b * yb + z2b;
      z2b = b2b * xb - a2b * yb;
      samples[t - 3] = static_cast<float>(yb[1]);
      // ya holds y0[t] and y1[t - 1]; yb holds y2[t - 2].
      xa[1] = ya[0];
      xb = Pair{ya[1], yb[0]};
    }
    s0.z1 = z1a[0];
    s1.z1 = z1a[1];
    s0.z2 = z2a[0];
    s1.z2 = z2a[1];
    s2.z1 = z1b[0];
    s3.z1 = z1b[1];
    s2.z2 = z2b[0];
    s3.z2 = z2b[1];
    // Emptying it: y0[n - 1], y1[n - 2] and y2[n - 3] wait for their next sections.
    const double y1_last = s1.Step(xa[1]);
    const double y2_before = s2.Step(xb[0]);
    const double y2_last = s2.Step(y1_last);
    samples[n - 3] = static_cast<float>(s3.Step(xb[1]));
    samples[n - 2] = static_cast<float>(s3.Step(y2_before));
    samples[n - 1] = static_cast<float>(s3.Step(y2_last));
  }

  static CascadeSchedule FastestSchedule() {
    if constexpr (N != 4) return CascadeSchedule::kSectionBySection;
    return CascadeScheduleAvailable(CascadeSchedule::kFourLanes) ? CascadeSchedule::kFourLanes
                                                                  : CascadeSchedule::kPairs;
  }

  std::array<Biquad, N> sections_;
  CascadeSchedule schedule_ = FastestSchedule();
  bool avx_ = HasAvx();
};

class PassThrough final : public AudioFilter {
 public:
  void Process(std::span<float>) override {}
  void Settle(float) override {}
};


}  // namespace

bool CascadeScheduleAvailable(CascadeSchedule schedule) {
  if (schedule != CascadeSchedule::kFourLanes) return true;
#if TOV_X86_64_VECTORS
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

std::unique_ptr<AudioFilter> MakeSpeakerConeFilter(double rate_hz, CascadeSchedule schedule) {
  return std::make_unique<ButterworthLowPass<4>>(7000.0, rate_hz, schedule);
}
std::unique_ptr<AudioFilter> MakeLineOutFilter() {
  return std::make_unique<ButterworthLowPass<1>>(16000.0, kAudioRateHz);
}
std::unique_ptr<AudioFilter> MakePassThroughFilter() { return std::make_unique<PassThrough>(); }

inline void LevelChannel::CountChanges() {
  // Some change set a level other than the one before it exactly when some
  // change's level differs from the level held before them all (the levels
  // that compare equal to a level compare equal to each other). Mostly the
  // last one does.
  const std::span<const LevelChange> changes = std::span(changes_).first(noted_);
  const float held = held_;
  if (!changes.empty() &&
      (changes.back().level != held ||
       std::any_of(changes.begin(), changes.end(), [held](const LevelChange& c) { return c.level != held; }))) {
    quiet_renders_ = 0;
    settled_ = false;
  }
}

void LevelChannel::IntegrateChangesTo(std::uint64_t when_ticks) {
  // Time in units of 1 / (kTimerClockHz * rate) s: part k covers
  // [k * kTimerClockHz, (k + 1) * kTimerClockHz).
  constexpr auto kSampleUnits = static_cast<std::int64_t>(kTimerClockHz);
  // The state in locals, which the stores into the areas cannot alias.
  std::int64_t u0 = since_units_;
  std::int64_t k0 = since_part_;
  std::int64_t filled_end = first_index_ + static_cast<std::int64_t>(filled_);  // areas zero from here on
  std::int64_t room_end = first_index_ + static_cast<std::int64_t>(area_.size());
  double* area = area_.data() - first_index_;  // area[k] is part k
  float held = held_;
  // Adds the held level over [u0, when) to the areas.
  auto integrate_to = [&](std::uint64_t when) {
    const auto u1 = static_cast<std::int64_t>(when * part_rate_hz_);
    if (u1 <= u0) return;
    const auto k1 = static_cast<std::int64_t>(static_cast<std::uint64_t>(u1) / kTimerClockHz);
    if (k1 >= room_end) [[unlikely]] {
      GrowAreas(static_cast<std::size_t>(k1 - first_index_ + 1));
      room_end = first_index_ + static_cast<std::int64_t>(area_.size());
      area = area_.data() - first_index_;
    }
    if (held != 0.0F) {
      filled_end = std::max(filled_end, k1 + 1);
      const double level = held;
      if (k0 == k1) {
        area[k0] += level * static_cast<double>(u1 - u0);
      } else {
        area[k0] += level * static_cast<double>((k0 + 1) * kSampleUnits - u0);
        area[k1] += level * static_cast<double>(u1 - k1 * kSampleUnits);
        // Whole parts under one level: each holds exactly level x
        // kSampleUnits. Mostly there is none or one (a change of level every
        // few parts).
        const double whole = level * static_cast<double>(kSampleUnits);
        for (std::int64_t k = k0 + 1; k < k1; ++k) area[k] += whole;
      }
    }
    u0 = u1;
    k0 = k1;
  };
  CountChanges();
  for (const LevelChange& change : std::span(changes_).first(noted_)) {
    integrate_to(change.when_ticks);
    held = change.level;
  }
  integrate_to(when_ticks);
  since_units_ = u0;
  since_part_ = k0;
  filled_ = static_cast<std::size_t>(filled_end - first_index_);
  held_ = held;
  noted_ = 0;
}


void LevelChannel::IntegrateChangesThenNote(std::uint64_t when_ticks, float level) {
  // Up to the last change, which integrates nothing further.
  IntegrateChangesTo(changes_[noted_ - 1].when_ticks);
  changes_[noted_++] = LevelChange{when_ticks, level};
}

bool LevelChannel::RenderAlone(std::uint64_t now_ticks, std::int64_t end_index, DirectCurrentBlocker& blocker,
                               std::span<float> out) {
  AudioFilter& filter = *filter_;
  if (oversampling_ != 1 || typeid(filter) != typeid(ButterworthLowPass<1>) || area_.empty() || filled_ > 1 ||
      since_part_ != first_index_) {
    return false;
  }
  const std::span<const LevelChange> changes = std::span(changes_).first(noted_);
  if (!changes.empty() && changes.back().when_ticks > now_ticks) return false;
  CountChanges();
  if (quiet_renders_ >= 2) return false;  // held: the block is the level itself
  IntegrationPoint point{since_units_, since_part_, held_, area_[0], filled_ == 1};
  static_cast<ButterworthLowPass<1>&>(filter).StreamToBlocker(point, changes, now_ticks, part_rate_hz_, blocker,
                                                              out.data() - first_index_);
  // What IntegrateChangesTo and TakeSamples leave behind.
  since_units_ = point.u0;
  since_part_ = point.k0;
  held_ = point.held;
  noted_ = 0;
  area_[0] = point.carry;
  filled_ = point.carry_filled ? 1 : 0;
  first_index_ = end_index;
  settled_ = false;
  ++quiet_renders_;
  return true;
}

bool LevelChannel::SkipSilenceTo(std::uint64_t now_ticks, std::int64_t end_index) {
  if (noted_ != 0 || quiet_renders_ < 2 || !settled_ || held_ != 0.0F || filled_ != 0) return false;
  // What IntegrateChangesTo and TakeSamples do for a held 0 with no area
  // filled.
  const auto u1 = static_cast<std::int64_t>(now_ticks * part_rate_hz_);
  if (u1 > since_units_) {
    since_units_ = u1;
    // At the output rate the part that holds now is the output sample
    // end_index (the same quotient).
    since_part_ = oversampling_ == 1
                      ? end_index
                      : static_cast<std::int64_t>(static_cast<std::uint64_t>(u1) / kTimerClockHz);
  }
  first_index_ = end_index * oversampling_;
  return true;
}

void LevelChannel::GrowAreas(std::size_t needed) {
  // Grown with some room, so that a change of level rarely reallocates; the
  // room stays zero until the level is integrated into it.
  area_.resize(needed + 256, 0.0);
}

bool LevelChannel::TakeSamples(std::int64_t end_index, std::span<float> out, DirectCurrentBlocker* blocker) {
  const std::int64_t end_part = end_index * oversampling_;
  const auto parts = static_cast<std::size_t>(end_part - first_index_);
  const auto step = static_cast<std::size_t>(oversampling_);
  const std::size_t count = parts / step;
  const bool held = quiet_renders_ >= 2;
  if (held) {
    // Held since before the previous render: the block is the level itself.
    if (!settled_) filter_->Settle(level_);
    settled_ = true;
  } else if (step == 1) {
    // One part per output sample: averaged and filtered in place.
    constexpr double kPartUnits = static_cast<double>(kTimerClockHz);
    const std::span<const double> areas = std::span<const double>(area_).first(count);
    if (blocker != nullptr) {
      filter_->ProcessAveragesBlocking(areas, kPartUnits, 0.0F, *blocker, out.first(count));
    } else {
      filter_->ProcessAverages(areas, kPartUnits, out.first(count));
    }
    settled_ = false;
  } else {
    parts_.resize(parts);
    constexpr double kPartUnits = static_cast<double>(kTimerClockHz);
    filter_->ProcessAveragesKeeping(std::span<const double>(area_).first(parts), kPartUnits, step, parts_,
                                    out.first(count), blocker);
    settled_ = false;
  }
  DropAreas(parts);
  first_index_ = end_part;
  ++quiet_renders_;
  return held;
}

void LevelChannel::DropAreas(std::size_t parts) {
  const std::size_t kept = filled_ > parts ? filled_ - parts : 0;
  if (kept > 0) std::copy(area_.begin() + static_cast<std::ptrdiff_t>(parts),
                          area_.begin() + static_cast<std::ptrdiff_t>(filled_), area_.begin());
  std::fill(area_.begin() + static_cast<std::ptrdiff_t>(kept), area_.begin() + static_cast<std::ptrdiff_t>(filled_),
            0.0);
  filled_ = kept;
}

DirectCurrentBlocker::DirectCurrentBlocker() : avx_(HasAvx()) {}

void DirectCurrentBlocker::Process(float base, std::span<float> samples) {
  if (avx_) {
    BlockDirectCurrentAvx(base, samples, last_in, last_out);
  } else {
    BlockDirectCurrentPlain(base, samples, last_in, last_out);
  }
}

LevelChannel& AudioMixer::AddChannel(std::unique_ptr<AudioFilter> filter, LevelSource* source, int oversampling) {
  auto channel = std::make_unique<LevelChannel>(std::move(filter), oversampling);
  LevelChannel& ref = *channel;
  channels_.push_back(Entry{std::move(channel), source});
  return ref;
}

void AudioMixer::Render(std::uint64_t now_ticks, std::vector<std::int16_t>& out) {
  const auto end_index = static_cast<std::int64_t>(now_ticks * kAudioRateHz / kTimerClockHz);
  if (end_index <= next_index_) {
    out.clear();
    return;
  }
  const auto count = static_cast<std::size_t>(end_index - next_index_);
  mix_.resize(count);
  // A channel that holds 0 adds nothing to the mix.
  active_.clear();
  for (Entry& e : channels_) {
    if (e.source != nullptr) e.source->RenderTo(now_ticks);
    if (!e.channel->SkipSilenceTo(now_ticks, end_index)) active_.push_back(e.channel.get());
  }
  // The mix of each sample is 0.0F plus each channel's sample in turn. Held
  // levels before the first channel that moves are summed once into `base`;
  // that channel's block goes straight to mix_ (when it is the only channel,
  // through the DC blocker in the same pass), and the mix is then base +
  // mix_[i]. (A sum begun at 0.0F is never -0.0, so adding 0.0F changes no
  // sum, and a held 0.0 is left out.)
  DirectCurrentBlocker* const blocker_in_channel = active_.size() == 1 ? &blocker_ : nullptr;
  float base = 0.0F;
  bool in_mix = false;
  bool blocked = false;
  auto add_base = [&] {
    for (float& x : mix_) x = base + x;
    base = 0.0F;
  };
  for (LevelChannel* const channel : active_) {
    if (blocker_in_channel != nullptr && channel->RenderAlone(now_ticks, end_index, blocker_, mix_)) {
      in_mix = true;
      blocked = true;
      continue;
    }
    channel->IntegrateChangesTo(now_ticks);
    if (!in_mix) {
      if (!channel->TakeSamples(end_index, mix_, blocker_in_channel)) {
        in_mix = true;
        blocked = blocker_in_channel != nullptr;
      } else if (const float level = channel->level(); level != 0.0F) {
        base += level;
      }
      continue;
    }
    scratch_.resize(count);
    if (!channel->TakeSamples(end_index, scratch_)) {
      add_base();
      for (std::size_t i = 0; i < count; ++i) mix_[i] += scratch_[i];
    } else if (const float level = channel->level(); level != 0.0F) {
      add_base();
      for (std::size_t i = 0; i < count; ++i) mix_[i] += level;
    }
  }
  if (!in_mix) std::fill(mix_.begin(), mix_.end(), 0.0F);
  next_index_ = end_index;
  if (!blocked) blocker_.Process(base, mix_);
  out.resize(count);  // (all of it written below: mostly the size of the last render's, nothing to clear)
  ToOutputSamples(mix_, out);
}

void AudioMixer::ToOutputSamples(std::span<const float> mixed, std::span<std::int16_t> out) {
  std::size_t i = 0;
#if TOV_X86_64_VECTORS
  // Four at a time, with exactly the operations of the loop below: the
  // clamp's comparisons as max and min (no NaN reaches here), the rounding
  // half away from zero as adding 0.5 with the sign of the value (-0.0 gets
  // -0.5 instead of +0.5, and both truncate to 0), truncation to 32 bits,
  // then 16 (the values are in range). Two fours are packed and stored
  // together.
  const __m128 scale = _mm_set1_ps(kOutputScale);
  const __m128 low = _mm_set1_ps(-32768.0F);
  const __m128 high = _mm_set1_ps(32767.0F);
  const __m128 half = _mm_set1_ps(0.5F);
  const __m128 sign = _mm_set1_ps(-0.0F);
  auto to_whole = [&](std::size_t at) {
    const __m128 scaled = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(&mixed[at]), scale), low), high);
    const __m128 rounded = _mm_add_ps(scaled, _mm_or_ps(half, _mm_and_ps(scaled, sign)));
    return _mm_cvttps_epi32(rounded);
  };
  for (; i + 8 <= mixed.size(); i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]), _mm_packs_epi32(to_whole(i), to_whole(i + 4)));
  }
  if (i + 4 <= mixed.size()) {
    const __m128i whole = to_whole(i);
    const std::int64_t four = _mm_cvtsi128_si64(_mm_packs_epi32(whole, whole));
    std::memcpy(&out[i], &four, sizeof four);
    i += 4;
  }
#endif
  for (; i < mixed.size(); ++i) {
    const float scaled = std::clamp(mixed[i] * kOutputScale, -32768.0F, 32767.0F);
    out[i] = static_cast<std::int16_t>(scaled >= 0.0F ? scaled + 0.5F : scaled - 0.5F);
  }
}

}  // namespace pc
