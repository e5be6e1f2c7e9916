// tov under the window host on a machine without a sound device: the audio
// device is opened only when there is something to hear, the sound
// library's own complaints stay off the terminal, and one line says that
// there is no sound. SDL's ALSA driver with an empty ALSA configuration
// stands for a machine without a sound card, whatever this machine has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

class QuietWithoutSound : public ::testing::Test {
 protected:
  testing_support::ProgramResult Tov(const std::vector<std::string>& args) {
    const std::string config = dir_.Write("empty.conf", "");
    return testing_support::Run({TOV_BINARY, args,
                {{"TOV_HOST", std::nullopt},
                 {"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_AUDIODRIVER", "alsa"},
                 {"ALSA_CONFIG_PATH", config}},
                dir_.path(), ""});
  }
  TempDir dir_;
};

TEST_F(QuietWithoutSound, TheUsageTextTouchesNoSoundDevice) {
  const auto r = Tov({});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.find("Usage: TOV") != std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST_F(QuietWithoutSound, PlayingSaysOnceInOneLineThatThereIsNoSoundDevice) {
  const std::string sample = std::string(TOV_SOURCE_DIR) + "/examples/DRUM.SND";
  const auto r = Tov({sample, "/P22000"});  // 0.2 s
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("tov: no sound device, going on without sound")) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
}

}  // namespace
