// Player mode (/P) on the headless host: the first sample is played once at
// its own rate (or the rate given) and written as audio; nothing is printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/run_program.hpp"

namespace {

struct WavSound {
  bool valid = false;
  double seconds = 0;
  double rms = 0;  // of the samples, full scale = 1
};

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Reads a PCM (8 or 16 bit) or float WAV file: its length and loudness.
WavSound ReadWav(const std::string& b) {
  WavSound w;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  std::uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= b.size()) {
      format = Le(b, body, 2);
      channels = Le(b, body + 2, 2);
      rate = Le(b, body + 4, 4);
      bits = Le(b, body + 14, 2);
    } else if (id == "data" && channels != 0 && rate != 0 && bits != 0) {
      const std::size_t frame = channels * bits / 8;
      const std::size_t bytes = std::min<std::size_t>(size, b.size() - body);
      const std::size_t frames = bytes / frame;
      double sum = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t p = body + i * frame;
        double v = 0;
        if (format == 3 && bits == 32) {
          float f;
          std::memcpy(&f, b.data() + p, 4);
          v = f;
        } else if (bits == 16) {
          v = static_cast<std::int16_t>(Le(b, p, 2)) / 32768.0;
        } else if (bits == 8) {
          v = (static_cast<std::uint8_t>(b[p]) - 128) / 128.0;
        }
        sum += v * v;
      }
      w.valid = true;
      w.seconds = static_cast<double>(frames) / rate;
      w.rms = frames ? std::sqrt(sum / static_cast<double>(frames)) : 0;
      return w;
    }
    at = body + size + (size & 1);
  }
  return w;
}

class PlayerMode : public ::testing::Test {
 protected:
  WavSound Play(const std::vector<std::string>& args) {
    const std::string wav = dir_.path() + "/out.wav";
    const auto r = testing_support::RunTov(args, {{"TOV_AUDIO_OUT", wav}}, std::string(TOV_SOURCE_DIR) + "/examples");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");  // no goodbye text in player mode
    return ReadWav(testing_support::ReadFileBytes(wav));
  }
  testing_support::TempDir dir_;
};

// DEMO.SND: 13200 bytes at 11000 Hz, 1.2 seconds.
TEST_F(PlayerMode, PlaysTheSampleAtItsRate) {
  const WavSound own_rate = Play({"DEMO.SND", "/P", "/1"});
  ASSERT_TRUE(own_rate.valid) << "no WAV written through TOV_AUDIO_OUT";
  EXPECT_NEAR(own_rate.seconds, 1.2, 0.06);
  EXPECT_GT(own_rate.rms, 0.05);  // it is not silence

  const WavSound double_rate = Play({"DEMO.SND", "/P22000", "/1"});
  ASSERT_TRUE(double_rate.valid);
  EXPECT_NEAR(double_rate.seconds, 0.6, 0.04);

  const WavSound speaker = Play({"DEMO.SND", "/P", "/I"});
  ASSERT_TRUE(speaker.valid);
  EXPECT_NEAR(speaker.seconds, 1.2, 0.06);
  EXPECT_GT(speaker.rms, 0.02);
}

}  // namespace
