// The EGA demo program run as a whole: on the headless host against golden
// screenshots, in an SDL window on a private X server with real key events,
// and with bad automation input.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/child_process.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/private_x_server.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadPng;
using Environment = std::map<std::string, std::optional<std::string>>;

testing_support::ProgramResult RunDemo(std::vector<std::string> args, Environment env) {
  testing_support::ProgramRun run;
  run.program = TOV_EGA_DEMO;
  run.args = std::move(args);
  run.env = std::move(env);
  return testing_support::Run(run);
}

std::string FileText(const fs::path& path) { return testing_support::ReadFileBytes(path.string()); }

// The same keys for the key script and for xdotool, and what the demo reads.
constexpr const char* kScriptKeys = "x A-s F1 C-Left Enter";
constexpr const char* kXdotoolKeys[] = {"x", "alt+s", "F1", "ctrl+Left", "Return"};
constexpr const char* kKeysRead = "keys: 78 00 1F 00 3B 00 73 0D\r\n";

Environment HeadlessEnvironment(const std::string& keys, const fs::path& screen_out) {
  return {{"TOV_HOST", "headless"}, {"TOV_KEYS", keys}, {"TOV_SCREEN_OUT", screen_out.string()}};
}

void ExpectMatchesGolden(const fs::path& shot, const std::string& golden_name) {
  const auto actual = ReadPng(shot);
  const auto golden = ReadPng(fs::path(TOV_SOURCE_DIR) / "tests" / "golden" / golden_name);
  ASSERT_TRUE(actual) << shot;
  ASSERT_TRUE(golden) << golden_name;
  EXPECT_EQ(actual->width, 640);
  EXPECT_EQ(actual->height, 350);
  const std::size_t differing = testing_support::DifferingPixels(*actual, *golden);
  if (differing != 0) fs::copy_file(shot, fs::path(TOV_BUILD_DIR) / ("actual_" + golden_name), fs::copy_options::overwrite_existing);
  EXPECT_EQ(differing, 0u) << golden_name << ": the screen is kept as actual_" << golden_name << " in the build folder";
}

TEST(EgaDemoProgram, HeadlessScreensMatchTheGoldenImages) {
  const struct {
    const char* argument;
    const char* golden;
  } cases[] = {{"", "ega_demo.png"}, {"mono", "ega_demo_mono.png"}};
  for (const auto& c : cases) {
    const testing_support::TempDir dir;
    const fs::path shot = fs::path(dir.path()) / "screen.png";
    std::vector<std::string> args;
    if (*c.argument != '\0') args.emplace_back(c.argument);
    const auto run = RunDemo(args, HeadlessEnvironment(kScriptKeys, shot));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kKeysRead);
    ExpectMatchesGolden(shot, c.golden);
  }
}

TEST(EgaDemoProgram, BadAutomationInputEndsWithAMessage) {
  const testing_support::TempDir temp;
  const fs::path dir = temp.path();
  const struct {
    std::string keys;
    std::string screen_out;
    int exit_code;
    std::string message;
  } cases[] = {
      {"x Bogus Enter", "", 8, "Bogus"},
      {"Enter", (dir / "no_such_folder" / "screen.png").string(), 8, "no_such_folder"},
      {"x", "", 9, "used up"},
  };
  for (const auto& c : cases) {
    const auto run = RunDemo({}, HeadlessEnvironment(c.keys, c.screen_out));
    EXPECT_EQ(run.exit_code, c.exit_code) << c.keys;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(EgaDemoProgram, WithoutADisplayTheWindowHostSaysHowToRunHeadless) {
  const Environment env = {{"TOV_HOST", std::nullopt},
                           {"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", "x11"}};
  const auto run = RunDemo({}, env);
  EXPECT_EQ(run.exit_code, 8);
  EXPECT_NE(run.err.find("TOV_HOST=headless"), std::string::npos) << run.err;
}

using testing_support::PrivateXServer;

TEST(EgaDemoProgram, SdlWindowShowsTheHeadlessScreenAndTakesRealKeys) {
  if (!PrivateXServer::Installed() || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const testing_support::TempDir temp;
  const fs::path dir = temp.path();
  PrivateXServer x(dir);
  ASSERT_FALSE(x.display().empty()) << FileText(dir / "xvfb.err");

  const fs::path headless_shot = dir / "headless.png";
  const auto headless = RunDemo({}, HeadlessEnvironment(kScriptKeys, headless_shot));
  ASSERT_EQ(headless.exit_code, 0) << headless.err;

  // The window host is the default: TOV_HOST is not set. The system's display
  // libraries (D-Bus, the GL driver) keep some memory to the end of the
  // process, which the leak checker of a sanitizer build would call a fault
  // of the program; the window host's own code is leak-checked by the unit
  // tests on SDL's dummy driver.
  const fs::path sdl_shot = dir / "sdl.png";
  testing_support::ChildProcess demo({TOV_EGA_DEMO},
                                     {{"TOV_HOST", std::nullopt},
                                      {"DISPLAY", x.display()},
                                      {"SDL_VIDEODRIVER", "x11"},
                                      {"LSAN_OPTIONS", "detect_leaks=0"},
                                      {"TOV_SCREEN_OUT", sdl_shot.string()}},
                                     dir / "demo.out", dir / "demo.err");
  ASSERT_TRUE(demo.started());
  // Wait for the window, give it the focus, and type on the X server's keyboard.
  std::vector<std::string> xdotool = {"/usr/bin/xdotool", "search",       "--sync", "--name", "^ega_demo$",
                                      "windowfocus",      "--sync",       "%1",     "key",    "--delay",
                                      "50"};
  for (const char* key : kXdotoolKeys) xdotool.emplace_back(key);
  // (xdotool may complain once the demo has ended and its window is gone;
  // what counts is what the demo read.)
  {
    testing_support::ChildProcess typist(xdotool, {{"DISPLAY", x.display()}}, dir / "xdotool.out", dir / "xdotool.err");
    typist.WaitFor(std::chrono::seconds(30));
  }

  const auto code = demo.WaitFor(std::chrono::seconds(30));
  ASSERT_TRUE(code.has_value()) << "the demo did not end; xdotool said: " << FileText(dir / "xdotool.err");
  EXPECT_EQ(*code, 0) << FileText(dir / "demo.err");
  EXPECT_EQ(FileText(dir / "demo.out"), kKeysRead) << "xdotool said: " << FileText(dir / "xdotool.err");

  const auto shown = ReadPng(sdl_shot);
  const auto expected = ReadPng(headless_shot);
  ASSERT_TRUE(shown && expected);
  EXPECT_EQ(testing_support::DifferingPixels(*shown, *expected), 0u);
}

}  // namespace
