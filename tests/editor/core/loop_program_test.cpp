// The Loop menu and Play > Loop through tov on the headless host: loop
// points set by keys and read back from the state dump, and a looped sample
// heard in the sound output.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "host/wav_file.hpp"
#include "tests/support/audio_analysis.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::TempDir;

std::string Word(std::uint16_t w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += " " + token;
  return out;
}

TEST(LoopProgram, KeysSetTheLoopPointsAndFlags) {
  TempDir dir;
  dir.Write("A.RAW", std::string(64000, '\x80'));  // zoom 100
  dir.Write("B.RAW", std::string(6400, '\x80'));   // zoom 10
  // Mark 1 to column 50, mark 2 to 305; Both; mark Begin and End by the
  // menu's letters and by Alt keys; the loop on in both slots.
  const auto r = testing_support::RunTov(
      {"A.RAW", "B.RAW"},
      {{"TOV_KEYS", "A mouse:50 Tab" + Repeat("C-Left", 22) + " Left Left Left Left F10 L B Esc A-4 A-P F E"},
       {"TOV_DUMP", dir.path() + "/dump"}},
      dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string json = testing_support::ReadFileBytes(dir.path() + "/dump/state.json");
  EXPECT_EQ(JsonNumber(json, "flags", 0), 1);
  EXPECT_EQ(JsonNumber(json, "flags", 1), 1);
  EXPECT_EQ(JsonNumber(json, "loopBegin", 0), 5000);
  EXPECT_EQ(JsonNumber(json, "loopEnd", 0), 30500);
  EXPECT_EQ(JsonNumber(json, "loopBegin", 1), 500);
  EXPECT_EQ(JsonNumber(json, "loopEnd", 1), 3050);
}

// --- Play > Loop -------------------------------------------------------------

constexpr std::uint16_t kRateHz = 11000;
constexpr std::size_t kToneAEnd = 2200;     // bytes 0 .. 2199: 550 Hz (20 bytes a period)
constexpr std::size_t kSampleBytes = 11000; // then 250 Hz (44 bytes a period) to the end
constexpr std::uint16_t kLoopBegin = 200;   // the loop: 100 whole periods of the 550 Hz tone
constexpr std::uint16_t kLoopEnd = 2200;

// A QMV file with its loop on.
std::string LoopedSampleFile() {
  std::string bytes = "QMV" + Word(kRateHz) + Word(0x0001) + Word(kLoopBegin) + Word(kLoopEnd);
  for (std::size_t i = 0; i < kSampleBytes; ++i) {
    const double period = i < kToneAEnd ? 20.0 : 44.0;
    const double phase = 2 * std::numbers::pi * static_cast<double>(i) / period;
    bytes += static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(phase))));
  }
  return bytes;
}

struct Heard {
  std::vector<std::int16_t> audio;
  testing_support::Region region;
  double Seconds() const { return region.Seconds(); }
  // The tone between two times after the sound began.
  double ToneHz(double from_seconds, double to_seconds) const {
    const auto at = [&](double s) { return region.begin + static_cast<std::size_t>(s * testing_support::kAudioRate); };
    return testing_support::ToneFrequency(audio, at(from_seconds), at(to_seconds));
  }
};

Heard PlayLoopWithKeys(const std::string& keys) {
  TempDir dir;
  dir.Write("LOOP.QMV", LoopedSampleFile());
  const std::string wav = dir.path() + "/out.wav";
  const auto r = testing_support::RunTov({"LOOP.QMV", "/1"}, {{"TOV_KEYS", keys}, {"TOV_AUDIO_OUT", wav}}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Heard heard;
  std::string error;
  auto audio = host::ReadWavAsMono16(wav, 44100, error);
  EXPECT_TRUE(audio) << error;
  if (audio) heard.audio = std::move(*audio);
  heard.region = testing_support::ActiveRegion(heard.audio);
  return heard;
}

// The timer runs at 1,193,182 Hz / (1192500 div 11000): bytes go out at
// 11048 Hz, and every tone is that much higher.
constexpr double kPlayedRate = 1193182.0 / (1192500 / kRateHz);
constexpr double kToneA = 550.0 * kPlayedRate / kRateHz;
constexpr double kToneB = 250.0 * kPlayedRate / kRateHz;
constexpr double kToneBSeconds = (kSampleBytes - kToneAEnd) / kPlayedRate;
constexpr double kLoopSeconds = (kLoopEnd - kLoopBegin) / kPlayedRate;

// The loop repeats the 550 Hz part until the key; then the sample runs on
// through its 250 Hz part to its end.
TEST(LoopProgram, PlayLoopRepeatsUntilAKeyThenRunsToTheEnd) {
  const Heard heard = PlayLoopWithKeys("P L wait:1000 x wait:3000 Esc F E");
  ASSERT_GT(heard.region.end, heard.region.begin);
  EXPECT_NEAR(heard.ToneHz(0.1, 0.95), kToneA, kToneA * 0.01);  // far past the 0.2 s of the part itself
  EXPECT_NEAR(heard.ToneHz(heard.Seconds() - 0.7, heard.Seconds() - 0.05), kToneB, kToneB * 0.01);
  // One second of the loop, the rest of the loop's pass, the 250 Hz part.
  EXPECT_GT(heard.Seconds(), 1.0 + kToneBSeconds - 0.02);
  EXPECT_LT(heard.Seconds(), 1.0 + kLoopSeconds + kToneBSeconds + 0.02);
}

// A second key stops the sound at once.
TEST(LoopProgram, SecondKeyStopsPlayLoop) {
  const Heard heard = PlayLoopWithKeys("P L wait:1000 x wait:300 y wait:500 Esc F E");
  EXPECT_NEAR(heard.Seconds(), 1.3, 0.02);
  EXPECT_NEAR(heard.ToneHz(0.1, 0.95), kToneA, kToneA * 0.01);
  EXPECT_NEAR(heard.ToneHz(1.2, 1.29), kToneB, kToneB * 0.02);
}

}  // namespace
