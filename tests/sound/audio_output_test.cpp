// The sound as a listener hears it: rendered by the PC, written by the
// headless host as WAV, read back and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <ostream>

#include "editor/sound/playback.hpp"
#include "host/headless/headless_host.hpp"
#include "host/wav_file.hpp"
#include "pc/pc.hpp"
#include "tests/support/audio_analysis.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::ActiveRegion;
using testing_support::BandEnergy;
using testing_support::ToneFrequency;

constexpr std::uint16_t kSampleSegment = 0x2000;

// `count` bytes of a sine of `period` bytes, `amplitude` around 128.
void PutSine(pc::Pc& machine, std::uint32_t count, double period, double amplitude) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const double v = 128 + amplitude * std::sin(2 * std::numbers::pi * i / period);
    machine.memory().Write8(kSampleSegment * 16u + i, static_cast<std::uint8_t>(std::lround(v)));
  }
}

double Rms(std::span<const std::int16_t> s) {
  double sum = 0;
  for (const std::int16_t x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tov_audio_" + std::to_string(::getpid()) + "_" + name);
}

struct ToneCase {
  const char* name;
  std::uint16_t port;
  std::uint16_t rate;
};

// Shown by name (in the test list too), not as the bytes of the struct.
void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }

class HeadlessToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(HeadlessToneTest, WavHasTheSamplesPitchAndDuration) {
  const ToneCase& c = GetParam();
  const auto path = TempFile(std::string(c.name) + ".wav");
  host::HeadlessOptions options;
  options.audio_out = path.string();
  std::string error;
  std::optional<host::HeadlessHost> headless = host::HeadlessHost::Create(options, error);
  ASSERT_TRUE(headless) << error;
  {
    pc::Pc machine(*headless);
    tov::SoundEngine engine;
    tov::BuildVolumeTable(engine, 100);
    tov::SetOutputPort(engine, c.port);
    if (c.port == tov::kSoundBlasterPort) {
      machine.Out8(0x22C, 0xD1);  // the card's speaker on, as the driver leaves it
    }
    tov::SampleSlot slot;
    // 8000 bytes of a tone of 16 bytes a period: 500 Hz for 1 s at 8000 Hz.
    PutSine(machine, 8000, 16, 60);
    machine.Elapse(pc::MillisecondsToTicks(100));
    tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, 8000, c.rate, false});
    machine.Elapse(pc::MillisecondsToTicks(100));
    headless->ProgramEnding(machine, 0);
  }
  auto wav = host::ReadWavAsMono16(path.string(), 44100, error);
  // TOV_KEEP_WAV=DIR keeps a copy of each case's WAV there, named after the case.
  if (const char* keep = std::getenv("TOV_KEEP_WAV"); keep != nullptr && *keep != '\0') {
    std::filesystem::copy_file(path, std::filesystem::path(keep) / (std::string(c.name) + ".wav"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(path);
  ASSERT_TRUE(wav) << error;
  const auto region = ActiveRegion(*wav);
  const double expected_seconds = 8000.0 / c.rate;  // within the margin below
  // The timer runs at 1,193,182 Hz divided by the engine's divisor.
  const tov::TimerSetting timer = tov::TimerSettingFor(c.port == tov::kSpeakerPort ? tov::OutputClass::Speaker
                                                                                 : tov::OutputClass::ParallelDac,
                                                       c.rate);
  const double byte_rate = 1193182.0 / (timer.divisor * timer.ticks_per_sample);
  const double expected_hz = 500.0 * byte_rate / 8000.0;
  EXPECT_NEAR(region.Seconds(), expected_seconds, 0.012) << c.name;
  EXPECT_NEAR(static_cast<double>(region.begin) / 44100, 0.1, 0.012) << c.name;
  const std::size_t margin = (region.end - region.begin) / 5;
  const double hz = ToneFrequency(*wav, region.begin + margin, region.end - margin);
  EXPECT_NEAR(hz, expected_hz, expected_hz * 0.005) << c.name;
  // The whole of the WAV is virtual time: 100 ms, the sample, 100 ms.
  EXPECT_NEAR(static_cast<double>(wav->size()) / 44100, expected_seconds + 0.2, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, HeadlessToneTest,
    ::testing::Values(ToneCase{"speaker8000", tov::kSpeakerPort, 8000}, ToneCase{"speaker16000", tov::kSpeakerPort, 16000},
                      ToneCase{"lpt8000", 0x378, 8000}, ToneCase{"lpt16000", 0x378, 16000},
                      ToneCase{"blaster8000", tov::kSoundBlasterPort, 8000}),
    [](const ::testing::TestParamInfo<ToneCase>& p) { return std::string(p.param.name); });

// The speaker's pulse-width carrier (here about 22 kHz, one pulse per byte)
// is removed by the cone model; without it, the carrier and its aliases fill
// the top of the band.
TEST(SpeakerSound, CarrierIsNotHeard) {
  auto carrier_to_tone = [](std::unique_ptr<pc::AudioFilter> filter) {
    testing_support::TestHost host;
    host.want_audio = true;
    pc::Pc machine(host);
    machine.pit().speaker().SetFilter(std::move(filter));
    tov::SoundEngine engine;
    tov::BuildVolumeTable(engine, 100);
    tov::SampleSlot slot;
    PutSine(machine, 22050, 50, 50);  // 441 Hz at 22050 Hz
    tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, 22050, 22050, false});
    machine.FlushAudio();
    const auto region = ActiveRegion(host.audio);
    const std::span<const std::int16_t> middle(host.audio.data() + region.begin + 8820, 8192);
    return BandEnergy(middle, 9000, 22050) / BandEnergy(middle, 400, 480);
  };
  const double with_cone = carrier_to_tone(pc::MakeSpeakerConeFilter(44100.0 * pc::kSpeakerOversampling));
  const double bare = carrier_to_tone(pc::MakePassThroughFilter());
  EXPECT_LT(10 * std::log10(with_cone), -50.0);
  EXPECT_GT(10 * std::log10(bare), -30.0);
}

TEST(SpeakerSound, BeepIsAnAudibleToneAndStillCounted) {
  testing_support::TestHost host;
  host.want_audio = true;
  pc::Pc machine(host);
  machine.dos().ConsoleChar(0x07);
  machine.Elapse(pc::MillisecondsToTicks(300));
  machine.FlushAudio();
  EXPECT_EQ(host.beeps, 1);
  const auto region = ActiveRegion(host.audio);
  EXPECT_NEAR(region.Seconds(), 0.125, 0.01);
  EXPECT_NEAR(ToneFrequency(host.audio, region.begin + 441, region.end - 441), 1193182.0 / 1331, 5.0);
  EXPECT_EQ(machine.pit().PortB() & 0x03, 0);  // the gate closed again
}

TEST(SpeakerSound, BeepIsOverWhenPlaybackFollowsAtOnce) {
  // The BIOS returns from a beep only when it has ended, so a playback right
  // after it must not find the speaker gate still open: the restored channel 2
  // (the beep tone) would sound on for ever.
  for (const std::uint16_t port : {std::uint16_t{0x378}, tov::kSoundBlasterPort, tov::kSpeakerPort}) {
    testing_support::TestHost host;
    host.want_audio = true;
    pc::Pc machine(host);
    tov::SoundEngine engine;
    tov::BuildVolumeTable(engine, 100);
    tov::SetOutputPort(engine, port);
    tov::SampleSlot slot;
    PutSine(machine, 1000, 50, 50);
    machine.Out8(0x22C, 0xD1);  // the card's speaker on, as starting the card leaves it
    machine.dos().ConsoleChar(0x07);
    tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, 1000, 20000, false});
    machine.FlushAudio();
    const std::size_t after_playback = host.audio.size();
    machine.Elapse(pc::MillisecondsToTicks(300));
    machine.FlushAudio();
    EXPECT_EQ(machine.pit().PortB() & 0x03, 0) << std::hex << port;
    const std::span<const std::int16_t> later(host.audio.data() + after_playback + 2205,
                                              host.audio.size() - after_playback - 2205);
    // The played sine is heard (ending the beep early leaves the speaker
    // to the playback), and afterwards nothing but the filters' tails.
    EXPECT_GT(Rms(std::span<const std::int16_t>(host.audio.data(), after_playback)), 2000.0) << std::hex << port;
    EXPECT_LT(Rms(later), 200.0) << std::hex << port;
  }
}

TEST(HeadlessAudio, RecordingSourceAndBadFiles) {
  // A WAV at 22050 Hz stereo 8-bit is converted to the 44100 Hz mono line in.
  const auto path = TempFile("in.wav");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::uint8_t header[44] = {'R', 'I', 'F', 'F', 36 + 200, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16,  0,   0,   0,   1,        0, 2, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                     2,   0,   8,   0,   'd',      'a', 't', 'a', 200, 0, 0, 0};
    std::fwrite(header, 1, 44, f);
    for (int i = 0; i < 100; ++i) {
      const std::uint8_t frame[2] = {200, 200};
      std::fwrite(frame, 1, 2, f);
    }
    std::fclose(f);
  }
  host::HeadlessOptions options;
  options.audio_in = path.string();
  std::string error;
  auto headless = host::HeadlessHost::Create(options, error);
  ASSERT_TRUE(headless) << error;
  pc::Pc machine(*headless);
  std::vector<std::int16_t> in(150);
  headless->ReadAudioInput(machine, in);
  EXPECT_NEAR(in[100], (200 - 128) * 256, 600);
  std::vector<std::int16_t> rest(100);
  headless->ReadAudioInput(machine, rest);
  EXPECT_EQ(rest[99], 0) << "silence after the file's 200 samples";
  std::filesystem::remove(path);

  options.audio_in = "/nonexistent/in.wav";
  EXPECT_FALSE(host::HeadlessHost::Create(options, error));
  EXPECT_NE(error.find("TOV_AUDIO_IN"), std::string::npos);
  options.audio_in.clear();
  options.audio_out = "/nonexistent/dir/out.wav";
  EXPECT_FALSE(host::HeadlessHost::Create(options, error));
  EXPECT_NE(error.find("TOV_AUDIO_OUT"), std::string::npos);
}

}  // namespace
