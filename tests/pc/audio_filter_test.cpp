// The speaker's cascade gives the same bits under every schedule of its
// sections, for blocks of any length (the pipelines fill and empty at each
// block's ends), after Settle, and keeping every result or every fourth, and
// averaging the parts and blocking the direct current in the same pass. The
// DAC's line-out filter gives the same bits averaging and filtering at once.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pc/audio_mixer.hpp"

namespace {

std::ostream& operator<<(std::ostream& os, pc::CascadeSchedule schedule) {
  switch (schedule) {
    case pc::CascadeSchedule::kSectionBySection: return os << "SectionBySection";
    case pc::CascadeSchedule::kPairs: return os << "Pairs";
    case pc::CascadeSchedule::kFourLanes: return os << "FourLanes";
    case pc::CascadeSchedule::kFastest: return os << "Fastest";
  }
  return os;
}

// Pulses of the speaker's kind (0 or 1 held for a few parts) with the odd
// fractional part where a pulse edge falls inside one.
std::vector<float> PulseTrain(std::size_t count) {
  std::mt19937 random(7);
  std::vector<float> parts(count);
  float level = 0.0F;
  for (float& p : parts) {
    if (random() % 3 == 0) level = 1.0F - level;
    p = random() % 5 == 0 ? static_cast<float>(random() % 1000) / 1000.0F : level;
  }
  return parts;
}

// Block lengths that cross every fill and drain case of the pipelines.
constexpr std::size_t kBlocks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 176, 3, 1, 4, 177, 64};

// The results kept: every one, or every fourth of each block (as an
// oversampled channel keeps them).
std::vector<float> Filtered(pc::CascadeSchedule schedule, std::size_t keep_every) {
  const std::unique_ptr<pc::AudioFilter> filter =
      pc::MakeSpeakerConeFilter(44100.0 * pc::kSpeakerOversampling, schedule);
  std::size_t total = 0;
  for (const std::size_t n : kBlocks) total += n;
  std::vector<float> samples = PulseTrain(2 * total);
  std::vector<float> kept;
  std::size_t at = 0;
  for (int round = 0; round < 2; ++round) {
    for (const std::size_t n : kBlocks) {
      const std::span<float> block = std::span<float>(samples).subspan(at, n);
      at += n;
      if (keep_every == 1) {
        filter->Process(block);
        kept.insert(kept.end(), block.begin(), block.end());
        continue;
      }
      std::vector<float> picked((n + keep_every - 1) / keep_every);
      filter->ProcessKeeping(block, keep_every, picked);
      kept.insert(kept.end(), picked.begin(), picked.end());
    }
    filter->Settle(0.25F);  // a held level between the two rounds
  }
  return kept;
}

class CascadeSchedules : public ::testing::TestWithParam<pc::CascadeSchedule> {};

TEST_P(CascadeSchedules, GiveTheBitsOfSectionBySection) {
  if (!pc::CascadeScheduleAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the schedule";
  for (const std::size_t keep_every : {1U, 4U}) {
    const std::vector<float> expected = Filtered(pc::CascadeSchedule::kSectionBySection, keep_every);
    if (keep_every == 1) {
      ASSERT_NE(expected, PulseTrain(expected.size()));  // the cascade filtered something
    }
    const std::vector<float> got = Filtered(GetParam(), keep_every);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "result " << i << " keeping every " << keep_every;
    }
  }
}

// Averaging the areas of the parts in the same pass, and running the kept
// results through the DC blocker there too, gives the bits of averaging
// into floats first and blocking after.
TEST_P(CascadeSchedules, AverageAndBlockInTheirPassWithTheBitsOfSteps) {
  if (!pc::CascadeScheduleAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the schedule";
  constexpr double kUnits = 1'193'182.0;
  constexpr std::size_t kStep = 4;
  const double rate = 44100.0 * pc::kSpeakerOversampling;
  const std::unique_ptr<pc::AudioFilter> fused = pc::MakeSpeakerConeFilter(rate, GetParam());
  const std::unique_ptr<pc::AudioFilter> stepwise =
      pc::MakeSpeakerConeFilter(rate, pc::CascadeSchedule::kSectionBySection);
  pc::DirectCurrentBlocker blocker_in_pass;
  pc::DirectCurrentBlocker blocker_after;
  const std::vector<float> pulses = PulseTrain(4000);
  std::size_t at = 0;
  for (const std::size_t blocks : kBlocks) {
    const std::size_t n = blocks * kStep;  // whole output samples, as a render takes them
    std::vector<double> areas(n);
    for (std::size_t i = 0; i < n; ++i) areas[i] = static_cast<double>(pulses[(at + i) % pulses.size()]) * kUnits;
    at += n;
    const bool blocked = blocks % 2 == 1;
    std::vector<float> scratch(n);
    std::vector<float> got(blocks);
    fused->ProcessAveragesKeeping(areas, kUnits, kStep, scratch, got, blocked ? &blocker_in_pass : nullptr);
    std::vector<float> averages(n);
    for (std::size_t i = 0; i < n; ++i) averages[i] = static_cast<float>(areas[i] / kUnits);
    std::vector<float> expected(blocks);
    stepwise->ProcessKeeping(averages, kStep, expected);
    if (blocked) blocker_after.Process(0.0F, expected);
    for (std::size_t i = 0; i < blocks; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "result " << i << " of " << blocks << (blocked ? ", blocked" : "");
    }
  }
}

std::string ScheduleName(const ::testing::TestParamInfo<pc::CascadeSchedule>& param) {
  std::ostringstream name;
  name << param.param;
  return name.str();
}

INSTANTIATE_TEST_SUITE_P(Speaker, CascadeSchedules,
                         ::testing::Values(pc::CascadeSchedule::kPairs, pc::CascadeSchedule::kFourLanes,
                                           pc::CascadeSchedule::kFastest),
                         ScheduleName);

// A DAC's line-out filter averages and filters in one pass, and runs the DC
// blocker in that pass too: the bits of averaging into floats first,
// filtering those and blocking the direct current of the results, block
// after block.
TEST(LineOutFilter, AveragesFiltersAndBlocksInOnePassWithTheBitsOfSteps) {
  constexpr double kUnits = 1'193'182.0;
  std::mt19937 random(11);
  const std::unique_ptr<pc::AudioFilter> fused = pc::MakeLineOutFilter();
  const std::unique_ptr<pc::AudioFilter> blocking = pc::MakeLineOutFilter();
  const std::unique_ptr<pc::AudioFilter> stepwise = pc::MakeLineOutFilter();
  pc::DirectCurrentBlocker blocker_in_pass;
  pc::DirectCurrentBlocker blocker_after;
  auto expect_bits = [](const std::vector<float>& got, const std::vector<float>& expected, const char* what) {
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << what << ": sample " << i << " of a block of " << got.size();
    }
  };
  for (const std::size_t n : kBlocks) {
    std::vector<double> areas(n);
    for (double& a : areas) a = static_cast<double>(static_cast<int>(random() % 2'000'001) - 1'000'000) * 0.75;
    // Every other block on top of a level held by a channel before.
    const float base = n % 2 == 0 ? 0.0F : 0.375F;
    std::vector<float> expected(n);
    for (std::size_t i = 0; i < n; ++i) expected[i] = static_cast<float>(areas[i] / kUnits);
    const std::vector<float> averages = expected;
    stepwise->Process(expected);
    if (n > 1) {
      ASSERT_NE(expected, averages);  // the filter changed something
    }
    std::vector<float> got(n);
    fused->ProcessAverages(areas, kUnits, got);
    expect_bits(got, expected, "filtered");
    blocking->ProcessAveragesBlocking(areas, kUnits, base, blocker_in_pass, got);
    blocker_after.Process(base, expected);
    expect_bits(got, expected, "blocked");
  }
}

}  // namespace
