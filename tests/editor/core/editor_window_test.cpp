// tov's editor in its SDL window on a private X server, typed at with real
// key events: it starts, follows the keys and ends through File > Exit, with
// the same last screen as the headless host shows for the same keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/child_process.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/private_x_server.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Environment;

// Marks shown, mark 1 moved three columns, Zoom > In, then File > Exit; the
// same keys for the key script and for xdotool. The examples are reached as
// drive E:.
constexpr const char* kScriptKeys = "A Right Right Right Z I Esc F E";
constexpr const char* kXdotoolKeys[] = {"a", "Right", "Right", "Right", "z", "i", "Escape", "f", "e"};
constexpr const char* kGoodbye = "\r\nGoodbye from TOV!\r\n";

TEST(EditorWindow, StartsTakesRealKeysAndEndsThroughFileExit) {
  if (!testing_support::PrivateXServer::Installed() || !fs::exists("/usr/bin/xdotool")) {
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  }
  const fs::path dir = testing_support::FreshDirectory("editor_window");
  const fs::path examples = fs::path(TOV_SOURCE_DIR) / "examples";
  testing_support::PrivateXServer x(dir);
  ASSERT_FALSE(x.display().empty()) << testing_support::ReadTextFile(dir / "xvfb.err");

  const fs::path headless_shot = dir / "headless.png";
  const auto headless = testing_support::RunProgramToEnd({TOV_BINARY, "E:DEMO.SND", "E:DRUM.SND"},
                                                         {{"TOV_HOST", "headless"},
                                                          {"TOV_DRIVE_E", examples.string()},
                                                          {"TOV_KEYS", kScriptKeys},
                                                          {"TOV_SCREEN_OUT", headless_shot.string()}},
                                                         dir);
  ASSERT_EQ(headless.exit_code, 0) << headless.err;

  // The window host is the default. The system's display libraries keep some
  // memory to the end of the process, which a sanitizer build's leak checker
  // would blame on the program.
  const fs::path window_shot = dir / "window.png";
  const fs::path dump = dir / "dump";
  testing_support::ChildProcess tov({TOV_BINARY, "E:DEMO.SND", "E:DRUM.SND"},
                                    {{"TOV_HOST", std::nullopt},
                                     {"TOV_DRIVE_E", examples.string()},
                                     {"DISPLAY", x.display()},
                                     {"SDL_VIDEODRIVER", "x11"},
                                     {"SDL_AUDIODRIVER", "dummy"},
                                     {"LSAN_OPTIONS", "detect_leaks=0"},
                                     {"TOV_DUMP", dump.string()},
                                     {"TOV_SCREEN_OUT", window_shot.string()}},
                                    dir / "tov.out", dir / "tov.err");
  ASSERT_TRUE(tov.started());
  std::vector<std::string> xdotool = {"/usr/bin/xdotool", "search", "--sync", "--name", "^tov$", "windowfocus",
                                      "--sync",           "%1",     "key",    "--delay", "80"};
  for (const char* key : kXdotoolKeys) xdotool.emplace_back(key);
  const auto typed = testing_support::RunProgramToEnd(xdotool, {{"DISPLAY", x.display()}}, dir, std::chrono::seconds(30));

  const auto code = tov.WaitFor(std::chrono::seconds(30));
  ASSERT_TRUE(code.has_value()) << "tov did not end; xdotool said: " << typed.err;
  EXPECT_EQ(*code, 0) << testing_support::ReadTextFile(dir / "tov.err");
  EXPECT_EQ(testing_support::ReadTextFile(dir / "tov.out"), kGoodbye);
  const std::string state = testing_support::ReadTextFile(dump / "state.json");
  EXPECT_NE(state.find("\"markColumn\": [0, 639]"), std::string::npos) << state;  // put back by Zoom In
  EXPECT_NE(state.find("\"marksShown\": true"), std::string::npos) << state;

  const auto shown = testing_support::ReadPng(window_shot);
  const auto expected = testing_support::ReadPng(headless_shot);
  ASSERT_TRUE(shown && expected);
  EXPECT_EQ(testing_support::DifferingPixels(*shown, *expected), 0u);
}

}  // namespace
