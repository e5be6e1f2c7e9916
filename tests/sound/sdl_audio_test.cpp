// The real SDL sound path, run without a sound card through SDL's "disk"
// audio driver, which writes what it plays to a file (and reads what it
// records from one) at the pace of a real device.
#include "host/sdl/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "editor/sound/playback.hpp"
#include "editor/sound/sb_driver.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

constexpr std::uint16_t kSampleSegment = 0x2000;

class SdlDiskAudioTest : public ::testing::Test {
 protected:
  SdlDiskAudioTest() {
    const std::string tag = std::to_string(::getpid());
    out_path_ = std::filesystem::temp_directory_path() / ("tov_sdl_out_" + tag + ".raw");
    in_path_ = std::filesystem::temp_directory_path() / ("tov_sdl_in_" + tag + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out_path_.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILEIN", in_path_.c_str(), 1);
  }
  ~SdlDiskAudioTest() override {
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(out_path_);
    std::filesystem::remove(in_path_);
  }
  std::vector<std::int16_t> ReadOutput() const {
    std::ifstream f(out_path_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  // Plays 0.5 s of a 500 Hz tone (4000 bytes at 8000 Hz) on LPT1 and returns
  // the wall-clock seconds it took.
  static double PlayTone(pc::HostLink& link) {
    pc::Pc machine(link);
    tov::SoundEngine engine;
    tov::BuildVolumeTable(engine, 100);
    tov::SetOutputPort(engine, 0x378);
    for (std::uint32_t i = 0; i < 4000; ++i) {
      const double v = 128 + 60 * std::sin(2 * std::numbers::pi * i / 16);
      machine.memory().Write8(kSampleSegment * 16u + i, static_cast<std::uint8_t>(std::lround(v)));
    }
    const auto start = std::chrono::steady_clock::now();
    tov::SampleSlot slot;
    tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, 4000, 8000, false});
    machine.Elapse(pc::MillisecondsToTicks(20));
    link.ProgramEnding(machine, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::filesystem::path out_path_, in_path_;
};

// The device plays silence before the first block (and would, on a
// starved queue, between blocks): compare the sound without zero samples.
std::vector<std::int16_t> WithoutSilence(std::vector<std::int16_t> s) {
  std::erase(s, std::int16_t{0});
  return s;
}

TEST_F(SdlDiskAudioTest, PlaysWhatHeadlessRendersInRealTime) {
  testing_support::TestHost reference;
  reference.want_audio = true;
  PlayTone(reference);

  testing_support::TestHost inner;
  double seconds = 0;
  {
    host::SdlAudio audio("test");
    host::SdlAudioHost link(inner, audio);
    seconds = PlayTone(link);
    ASSERT_TRUE(audio.has_output());
  }
  // Paced by the device: the 0.52 s of sound take about that long.
  EXPECT_GT(seconds, 0.40);
  const auto played = WithoutSilence(ReadOutput());
  const auto expected = WithoutSilence(reference.audio);
  ASSERT_GE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
}

// The device is opened by the first sound, not before: a program that only
// runs silent time (the usage text, an editor that plays nothing) leaves it
// alone. The disk driver makes its file when the device opens.
TEST_F(SdlDiskAudioTest, OpensTheDeviceOnlyForTheFirstSound) {
  std::filesystem::remove(out_path_);
  host::SdlAudio audio("test");
  audio.Play(std::vector<std::int16_t>(4410, 0));
  EXPECT_FALSE(audio.has_output());
  EXPECT_FALSE(std::filesystem::exists(out_path_));
  audio.Play(std::vector<std::int16_t>(441, 1000));
  EXPECT_TRUE(audio.has_output());
  EXPECT_TRUE(std::filesystem::exists(out_path_));
}

TEST_F(SdlDiskAudioTest, KeyStopsPlayback) {
  testing_support::TestHost inner;
  inner.timed_keys.emplace_back(pc::MillisecondsToTicks(150), pc::KeyStroke{0x39, 0x3920, false});
  host::SdlAudio audio("test");
  host::SdlAudioHost link(inner, audio);
  pc::Pc machine(link);
  tov::SoundEngine engine;
  tov::BuildVolumeTable(engine, 100);
  tov::SetOutputPort(engine, 0x378);
  tov::SampleSlot slot;
  const auto start = std::chrono::steady_clock::now();
  tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, 80000, 8000, false});  // 10 s
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(machine.Now(), pc::MillisecondsToTicks(200));
  EXPECT_LT(seconds, 1.0);
}

TEST_F(SdlDiskAudioTest, RecordsFromTheCaptureDevice) {
  {
    // Half of full scale above silence, 16-bit mono at 44100 Hz.
    std::ofstream f(in_path_, std::ios::binary);
    const std::int16_t level = 16384;
    for (int i = 0; i < 44100; ++i) f.write(reinterpret_cast<const char*>(&level), 2);
  }
  testing_support::TestHost inner;
  host::SdlAudio audio("test");
  host::SdlAudioHost link(inner, audio);
  pc::Pc machine(link);
  tov::SbDriver driver;
  driver.InstallDriver(machine, 0x1100);
  tov::SoundEngine engine;
  ASSERT_EQ(driver.StartCard(machine, engine, 0x220, 7), 0);
  driver.RecordBlock(machine, pc::FarPtr{0x3000, 0}, 1007, 10000);  // 1000 bytes, 0.1 s
  int near_level = 0;
  for (std::uint32_t i = 200; i < 1000; ++i) near_level += std::abs(machine.memory().Read8(0x30006 + i) - 0xC0) <= 2;
  EXPECT_GT(near_level, 700);
}

}  // namespace
