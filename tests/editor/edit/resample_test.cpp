/*
 * Checks the sample-rate change helpers against plain reference formulas. PlanRateChange turns a
 * length and two rates into a plan: a direction, a 16-bit step, a new length and the growth.
 * ApplyRateChange, StretchInPlace and DecimateInPlace then carry that plan out on a byte buffer.
 * Raising a rate needs the buffer resized to the new length first, with the sample at its front,
 * while lowering works in place and returns the kept length. StretchReference and
 * DecimateReference compute each output byte from an untouched copy, so any byte read after it was
 * overwritten shows up as a mismatch. The last tests cover the answers to the rate, volume and
 * type questions.
 */
#include "editor/edit/resample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using tov::RateChange;
using Bytes = std::vector<std::uint8_t>;

// Deterministic for a given seed; each byte is the low eight bits of one mt19937 output.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Output byte j = source byte n - 1 - floor((n' - 1 - j) x s / 65536) of the
// untouched sample, byte 0 where that falls in front of it.
Bytes StretchReference(const Bytes& source, std::size_t new_length, std::uint16_t step) {
  Bytes out(new_length);
  for (std::size_t j = 0; j < new_length; ++j) {
    // Example: 5 bytes doubled to 10 with s = 32768. j = 9 and 8 give lag 0 (byte 4), j = 7 and 6
    // give lag 1, and so on down to j = 0 with lag 4 (byte 0), giving 1 1 2 2 ... 5 5.
    const std::int64_t lag = static_cast<std::int64_t>((new_length - 1 - j) * std::uint64_t{step} >> 16);
    const std::int64_t index = static_cast<std::int64_t>(source.size()) - 1 - lag;
    // The clamp covers a step rounded up, where the lag at j = 0 can reach n and the index becomes
    // -1.
    out[j] = source[static_cast<std::size_t>(std::max<std::int64_t>(index, 0))];
  }
  return out;
}

// Output byte j = the last source byte k with floor(k x s / 65536) = j.
Bytes DecimateReference(const Bytes& source, std::uint16_t step) {
  // The output length is floor(n x s / 65536), the same truncation the lower plan uses for its new
  // length.
  Bytes out((source.size() * std::uint64_t{step}) >> 16);
  for (std::size_t k = 0; k < source.size(); ++k) {
    const std::size_t j = (k * std::uint64_t{step}) >> 16;
    // Later k overwrite earlier ones with the same j, so the last one wins: 10 bytes with s =
    // 32768 keep bytes 1, 3, 5, 7 and 9. The guard matters for cases like n = 1, s = 65535, where
    // the output is empty yet k = 0 maps to j = 0.
    if (j < out.size()) out[j] = source[k];
  }
  return out;
}

// Runs a raise plan on a copy: the sample, then the room at its end.
Bytes Raised(const Bytes& source, const tov::RatePlan& plan) {
  Bytes bytes = source;
  // The room past the sample is filled with A5h; every one of these bytes must be overwritten for
  // the result to match the reference.
  bytes.resize(plan.new_length_bytes, 0xA5);
  // The sample length passed is the old one, while the buffer already has the new length.
  EXPECT_EQ(tov::ApplyRateChange(bytes, static_cast<std::uint32_t>(source.size()), plan), plan.new_length_bytes);
  return bytes;
}

TEST(PlanRateChange, HalvingTenBytesKeepsTheOddOnes) {
  const tov::RatePlan plan = tov::PlanRateChange(10, 22000, 11000);
  EXPECT_EQ(plan.change, RateChange::Lower);
  // s = 65536 x 11000 / 22000.
  EXPECT_EQ(plan.step, 32768);
  EXPECT_EQ(plan.new_length_bytes, 5u);
  Bytes bytes = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  ASSERT_EQ(tov::ApplyRateChange(bytes, 10, plan), 5u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{11, 13, 15, 17, 19}));
}

TEST(PlanRateChange, DoublingFiveBytesRepeatsEachInOrder) {
  const tov::RatePlan plan = tov::PlanRateChange(5, 11000, 22000);
  EXPECT_EQ(plan.change, RateChange::Raise);
  EXPECT_EQ(plan.step, 32768);
  EXPECT_EQ(plan.new_length_bytes, 10u);
  // The growth is the new length minus the old one: 10 - 5.
  EXPECT_EQ(plan.growth_bytes, 5u);
  EXPECT_EQ(Raised({1, 2, 3, 4, 5}, plan), (Bytes{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
}

TEST(PlanRateChange, EqualRatesChangeNothingAndARateOfZeroIsRefused) {
  // Equal rates give None even when both are 0, and a zero on one side only is Refused. In every
  // case the length stays 1234 and ApplyRateChange leaves the bytes as they were.
  for (const auto& [from, to, change] : {std::tuple{11000, 11000, RateChange::None},
                                         {0, 11000, RateChange::Refused},
                                         {11000, 0, RateChange::Refused},
                                         {0, 0, RateChange::None}}) {
    const tov::RatePlan plan =
        tov::PlanRateChange(1234, static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to));
    EXPECT_EQ(plan.change, change) << from << " -> " << to;
    EXPECT_EQ(plan.new_length_bytes, 1234u);
    Bytes bytes = RandomBytes(1234, 2);
    const Bytes before = bytes;
    EXPECT_EQ(tov::ApplyRateChange(bytes, 1234, plan), 1234u);
    EXPECT_EQ(bytes, before);
  }
}

TEST(PlanRateChange, RoundsHalvesUpAndStaysExactAtTheExtremes) {
  // 2840 x 44100 / 8000 = 15655.5 -> 15656; 65536 x 8000 / 44100 = 11888.65 -> 11889.
  tov::RatePlan plan = tov::PlanRateChange(2840, 8000, 44100);
  EXPECT_EQ(plan.new_length_bytes, 15656u);
  EXPECT_EQ(plan.step, 11889);
  // 65536 x 64999 / 65000 = 65534.99 -> 65535, still a 16-bit step.
  plan = tov::PlanRateChange(600000, 65000, 64999);
  EXPECT_EQ(plan.step, 65535);
  // A lower plan's length follows the step: 600000 x 65535 / 65536 = 599990.8, which truncates to
  // 599990, whereas 600000 x 64999 / 65000 would round to 599991.
  EXPECT_EQ(plan.new_length_bytes, (600000ull * 65535) >> 16);
  plan = tov::PlanRateChange(560000, 100, 65000);
  // 560000 x 65000 / 100 = 364000000 exactly, which still fits in 32 bits.
  EXPECT_EQ(plan.new_length_bytes, 364000000u);
  EXPECT_EQ(plan.step, 101);  // 100.82
  // A length no memory could hold is held at FFFFFFFFh, so the check refuses.
  plan = tov::PlanRateChange(0x7FFFFFFF, 100, 65000);
  EXPECT_EQ(plan.new_length_bytes, 0xFFFFFFFFu);
  // The growth is FFFFFFFFh - 7FFFFFFFh.
  EXPECT_EQ(plan.growth_bytes, 0x80000000u);
}

// The two cases where walking from the end in place reads the wrong bytes.
TEST(StretchInPlace, RoundedDownStepTakesEveryByteFromTheUntouchedSample) {
  // 1000 bytes from 11000 to 11025 Hz: s = 65387 (65387.39 rounded down).
  const tov::RatePlan plan = tov::PlanRateChange(1000, 11000, 11025);
  ASSERT_EQ(plan.step, 65387);
  // 1000 x 11025 / 11000 = 1002.27, rounded to 1002.
  ASSERT_EQ(plan.new_length_bytes, 1002u);

  // Done literally in place, the walk from the end would read 121 bytes it
  // has already overwritten (traced here on the source indices).
  std::vector<int> tags(1002);
  for (int i = 0; i < 1000; ++i) tags[static_cast<std::size_t>(i)] = i;
  int stale = 0;
  for (std::size_t m = 0; m < 1002; ++m) {
    const std::size_t to = 1001 - m;
    // 65536 - 65387 = 149, so m - lag = ceil(m x 149 / 65536): that is 1 for m up to 439, 2 up to
    // 879 and 3 from 880 on. With 3 the read lands one above the write, on the byte written the
    // step before. At m = 880 that byte had been copied onto itself, so m = 881..1001 give the 121
    // stale reads.
    const std::size_t from = 999 - ((m * 65387) >> 16);
    tags[to] = tags[from];
    if (tags[to] != static_cast<int>(from)) ++stale;
  }
  ASSERT_EQ(stale, 121);

  const Bytes source = RandomBytes(1000, 21);
  // Applied through the plan, every byte must still equal the one the reference takes from the
  // untouched copy.
  EXPECT_EQ(Raised(source, plan), StretchReference(source, 1002, 65387));
}

TEST(StretchInPlace, RoundedUpStepNeverReadsInFrontOfTheSample) {
  // 2840 bytes from 8000 to 44100 Hz: the first output byte's index would
  // be -1; it takes the sample's first byte.
  const tov::RatePlan plan = tov::PlanRateChange(2840, 8000, 44100);
  // 15655 x 11889 / 65536 = 2840.0008, so the lag of 2840 from index 2839 gives -1, which is
  // clamped to 0.
  EXPECT_EQ(tov::StretchSourceIndex(0, 2840, 15656, plan.step), 0u);
  Bytes memory(1 + 15656, 0x00);  // a 00h in front of the sample, which never holds 00h
  const Bytes source = [] {
    Bytes bytes = RandomBytes(2840, 22);
    // Setting bit 0 keeps every sample byte odd, so a 00h in the output could only have come from
    // the guard byte.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(b | 1);
    return bytes;
  }();
  std::copy(source.begin(), source.end(), memory.begin() + 1);
  // The span starts after the guard, so a read at index -1 would pick up the 00h.
  tov::StretchInPlace(std::span(memory).subspan(1), 2840, plan.step);
  // The guard byte must be neither written to nor copied into the output.
  EXPECT_EQ(memory[0], 0x00);
  EXPECT_EQ(Bytes(memory.begin() + 1, memory.end()), StretchReference(source, 15656, plan.step));
  EXPECT_EQ(memory[1], source[0]);
  EXPECT_EQ(memory.back(), source.back());
}

TEST(StretchInPlace, MatchesTheUntouchedSampleForManyRatePairs) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> rate(100, 65000);
  std::uniform_int_distribution<int> length(1, 5000);
  for (int trial = 0; trial < 300; ++trial) {
    auto r = static_cast<std::uint16_t>(rate(random));
    auto big_r = static_cast<std::uint16_t>(rate(random));
    // Equal rates plan no change; after the swap every trial is a raise.
    if (r == big_r) continue;
    if (r > big_r) std::swap(r, big_r);
    // The first 150 trials use lengths 1 to 40, the rest lengths 1 to 5000.
    const auto n = static_cast<std::uint32_t>(length(random) % (trial < 150 ? 40 : 5000) + 1);
    const tov::RatePlan plan = tov::PlanRateChange(n, r, big_r);
    // Only plans of up to 400000 bytes are run.
    if (plan.new_length_bytes > 400000) continue;
    const Bytes source = RandomBytes(n, static_cast<std::uint32_t>(trial));
    const Bytes expected = StretchReference(source, plan.new_length_bytes, plan.step);
    ASSERT_EQ(Raised(source, plan), expected) << n << " bytes " << r << " -> " << big_r;
    Bytes portable = source;
    portable.resize(plan.new_length_bytes, 0xA5);
    // The portable version gets the same prepared buffer and must agree with the reference as
    // well.
    tov::StretchInPlacePortable(portable, n, plan.step);
    ASSERT_EQ(portable, expected) << n << " bytes " << r << " -> " << big_r;
  }
}

TEST(StretchInPlace, LongSamplesWithStepsRoundedEitherWay) {
  struct Case {
    std::uint32_t length;
    std::uint16_t from, to;
  };
  // Rounded down (the source runs ahead over most of the sample), rounded
  // up (the first output would lie in front of it), and plain doubling.
  for (const Case c : {Case{100000, 11000, 11025}, Case{70001, 22050, 22051}, Case{30000, 8000, 44100},
                       Case{65537, 11025, 22050}, Case{4097, 64999, 65000}}) {
    const tov::RatePlan plan = tov::PlanRateChange(c.length, c.from, c.to);
    // Seeded with the length, so each case gets its own bytes.
    const Bytes source = RandomBytes(c.length, c.length);
    const Bytes expected = StretchReference(source, plan.new_length_bytes, plan.step);
    EXPECT_EQ(Raised(source, plan), expected) << c.length << " bytes " << c.from << " -> " << c.to;
    Bytes portable = source;
    portable.resize(plan.new_length_bytes, 0xA5);
    tov::StretchInPlacePortable(portable, c.length, plan.step);
    EXPECT_EQ(portable, expected) << c.length << " bytes " << c.from << " -> " << c.to;
  }
}

TEST(DecimateInPlace, KeepsTheLastByteOfEachOutputStep) {
  // Step 0 keeps nothing, since floor(n x 0 / 65536) = 0; steps 32768 and 32769 sit on either side
  // of exact halving.
  for (const std::uint16_t step : {0, 1, 100, 21845, 32768, 32769, 43690, 65535}) {
    for (const std::size_t n : {0u, 1u, 2u, 3u, 63u, 64u, 65u, 1000u, 70000u}) {
      const Bytes source = RandomBytes(n, static_cast<std::uint32_t>(n + step));
      Bytes bytes = source;
      Bytes portable = source;
      // Each version runs on its own copy; the return value is the kept length, and the kept bytes
      // sit at the front of the buffer.
      const std::uint32_t kept = tov::DecimateInPlace(bytes, step);
      const std::uint32_t kept_portable = tov::DecimateInPlacePortable(portable, step);
      const Bytes expected = DecimateReference(source, step);
      ASSERT_EQ(kept, expected.size()) << step << " " << n;
      ASSERT_EQ(Bytes(bytes.begin(), bytes.begin() + kept), expected) << step << " " << n;
      ASSERT_EQ(kept_portable, expected.size()) << step << " " << n;
      ASSERT_EQ(Bytes(portable.begin(), portable.begin() + kept_portable), expected) << step << " " << n;
    }
  }
}

TEST(ResampleAnswers, VolumeFallsBackToUnity) {
  for (const auto& [answer, volume] :
       {std::pair{"", 100}, {"0", 100}, {"251", 100}, {"300", 100}, {"1", 1}, {"50", 50}, {"250", 250}, {"075", 75}}) {
    EXPECT_EQ(tov::ResampleVolumeFromAnswer(answer), volume) << answer;
  }
}

TEST(ResampleAnswers, OnlyYMakesSignedAndOnlyNKeepsSigned) {
  EXPECT_EQ(tov::TypeQuestionFor(false).prompt, "Convert to IFF (Y/N)? ");
  EXPECT_EQ(tov::TypeQuestionFor(false).default_answer, "N");
  EXPECT_EQ(tov::TypeQuestionFor(true).prompt, "Convert to RAW (Y/N)? ");
  EXPECT_EQ(tov::TypeQuestionFor(true).default_answer, "Y");
  struct Case {
    bool slot_signed;
    const char* answer;
    std::uint8_t sign;
  };
  // An empty answer gives 00h whatever the slot's type; only Y on an unsigned slot or N on a
  // signed slot gives 80h.
  for (const Case c : {Case{false, "Y", 0x80}, Case{false, "N", 0x00}, Case{false, "", 0x00}, Case{true, "Y", 0x00},
                       Case{true, "N", 0x80}, Case{true, "", 0x00}}) {
    EXPECT_EQ(tov::SignValueAfterAnswer(c.slot_signed, c.answer), c.sign) << c.slot_signed << " " << c.answer;
  }
}

TEST(ResampleAnswers, DigirateMustDifferAndLieIn100To65000) {
  struct Case {
    const char* answer;
    bool accepted;
  };
  // 11000 is refused because it equals the current rate passed below, while 22000 is accepted.
  for (const Case c : {Case{"", false}, Case{"99", false}, Case{"100", true}, Case{"65000", true}, Case{"65001", false},
                       Case{"11000", false}, Case{"22000", true}}) {
    std::uint16_t rate = 0;
    EXPECT_EQ(tov::DigirateAnswerAccepted(c.answer, 11000, rate), c.accepted) << c.answer;
    if (c.accepted) {
      // On acceptance the rate is written back and prints as the typed answer, since none of the
      // accepted cases has leading zeros.
      EXPECT_EQ(std::to_string(rate), c.answer);
    }
  }
}

}  // namespace
