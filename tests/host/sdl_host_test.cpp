// The window host's key translation, pacing, mouse scale and window close,
// on SDL's dummy video driver (no display needed).
#include <gtest/gtest.h>

#include "editor/platform/keyboard.hpp"
#include "host/key_script.hpp"
#include "host/sdl/pacer.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/sdl/sdl_keys.hpp"
#include "pc/pc.hpp"

namespace {

using host::StrokeForSdlKey;
using host::StrokeForSdlText;

// The editor's close keys, as its main hands them in.
std::vector<pc::KeyStroke> EditorCloseKeys() {
  // Each step must be a ScriptKey; std::get throws on any other kind of step.
  std::vector<pc::KeyStroke> keys;
  for (const auto& step : host::ParseKeyScript("Esc F1 E").steps) keys.push_back(std::get<host::ScriptKey>(step).stroke);
  return keys;
}

// Ctrl with arrows or End gives the extended codes 73h to 75h. Alt with a letter gives its scan
// code over a zero low byte, and Alt+1 gives 78h. Keypad Enter gives the same word as Return.
TEST(SdlKeys, KeyPressesGiveTheirBiosWords) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 mod;
    std::uint16_t word;
  } cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},   {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},   {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 0x4B00},       {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x7300},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RCTRL, 0x7400},    {SDLK_END, SDL_SCANCODE_END, KMOD_LCTRL, 0x7500},
      {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 0x4700},       {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x5100},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0x5300},   {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
      {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, 0x4400},         {SDLK_s, SDL_SCANCODE_S, KMOD_LALT, 0x1F00},
      {SDLK_1, SDL_SCANCODE_1, KMOD_RALT, 0x7800},             {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LALT, 0x1B00},
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
  };
  for (const auto& c : cases) {
    const auto stroke = StrokeForSdlKey(c.key, c.scancode, c.mod);
    ASSERT_TRUE(stroke) << SDL_GetKeyName(c.key);
    EXPECT_EQ(stroke->bios_word, c.word) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    EXPECT_FALSE(stroke->ctrl_break);
  }
}

// Only with Ctrl does Pause give a stroke, and that stroke is flagged ctrl_break rather than given
// a BIOS word to check.
TEST(SdlKeys, CtrlPauseAndCtrlScrollLockAreCtrlBreak) {
  for (SDL_Scancode s : {SDL_SCANCODE_PAUSE, SDL_SCANCODE_SCROLLLOCK}) {
    const auto stroke = StrokeForSdlKey(SDL_GetKeyFromScancode(s), s, KMOD_LCTRL);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->ctrl_break);
  }
  EXPECT_FALSE(StrokeForSdlKey(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE));
}

// Key events for printable keys give no stroke, so such a key reaches the machine only through its
// text event. A single ASCII character becomes scan code times 256 plus the character, e.g. 'x' is
// 2D78. Multibyte UTF-8 or an empty string gives nothing.
TEST(SdlKeys, CharactersComeAsTextAndAreTypedAsWritten) {
  EXPECT_FALSE(StrokeForSdlKey(SDLK_a, SDL_SCANCODE_A, KMOD_NONE));
  EXPECT_FALSE(StrokeForSdlKey(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT));
  EXPECT_FALSE(StrokeForSdlKey(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE));
  EXPECT_EQ(StrokeForSdlText("x")->bios_word, 0x2D78);
  EXPECT_EQ(StrokeForSdlText("A")->bios_word, 0x1E41);
  EXPECT_EQ(StrokeForSdlText(" ")->bios_word, 0x3920);
  EXPECT_EQ(StrokeForSdlText("?")->bios_word, 0x353F);
  EXPECT_FALSE(StrokeForSdlText("\xC3\xA9"));  // e acute: not on the PC's US keyboard
  EXPECT_FALSE(StrokeForSdlText(""));
}

// The first SleepNeeded call fixes the anchor pairing 1000 ticks with t0, and ms is the number of
// timer ticks in one millisecond. At wall time t0+10ms, virtual time is 50 ms past the anchor, so
// the pacer is 40 ms ahead and sleeps about 40 ms.
TEST(WallClockPacer, SleepsOnlyWhenVirtualTimeRunsAheadAndForgivesLargeLag) {
  using namespace std::chrono_literals;
  host::WallClockPacer pacer;
  const auto t0 = host::WallClockPacer::Clock::time_point{} + 1h;
  const std::uint64_t ms = pc::kTimerClockHz / 1000;
  EXPECT_EQ(pacer.SleepNeeded(1000, t0), 0ns);                   // anchors
  EXPECT_EQ(pacer.SleepNeeded(1000 + 15 * ms, t0), 0ns);         // 15 ms ahead: allowed
  const auto sleep = pacer.SleepNeeded(1000 + 50 * ms, t0 + 10ms);  // 40 ms ahead
  EXPECT_GT(sleep, 39ms);
  EXPECT_LT(sleep, 41ms);
  // While waiting, the clock follows the wall clock.
  const std::uint64_t at = pacer.TicksAt(1000, t0 + 70ms);
  EXPECT_NEAR(static_cast<double>(at), 1000.0 + 70.0 * pc::kTimerClockHz / 1000, 2.0);
  // Half a second behind (a long computation): no catching up afterwards.
  EXPECT_EQ(pacer.SleepNeeded(at, t0 + 600ms), 0ns);
  EXPECT_EQ(pacer.SleepNeeded(at + 10 * ms, t0 + 600ms), 0ns);
  EXPECT_GT(pacer.SleepNeeded(at + 60 * ms, t0 + 600ms), 59ms);
}

// A window host on SDL's dummy video driver.
class SdlHostTest : public ::testing::Test {
 protected:
  // Runs before any test's fixture, and with it its SdlHost, is constructed, so the dummy driver
  // is in place first.
  static void SetUpTestSuite() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
  static void TearDownTestSuite() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }

  // The scan code is derived from the key code, so the host gets a matching pair.
  SDL_Event KeyDown(SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    return e;
  }
  SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy keeps the copy within the event's fixed buffer and terminated.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
  }
  SDL_Event Motion(int xrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = xrel;
    return e;
  }
  // What the BIOS buffer holds after the keyboard has sent everything.
  std::vector<std::uint16_t> BufferedWords() {
    // Twenty milliseconds of machine time lets the emulated keyboard deliver every queued stroke
    // into the BIOS buffer. The loop then reads until Peek finds the buffer empty.
    machine.Elapse(pc::MillisecondsToTicks(20));
    std::vector<std::uint16_t> words;
    std::uint16_t w = 0;
    while (machine.bios_keyboard().Peek(w)) words.push_back(machine.bios_keyboard().Read());
    return words;
  }

  // The host is declared before machine because the Pc takes it by reference in its constructor.
  // The close keys are the editor's.
  host::SdlHost host{host::SdlOptions{.program_name = "tov", .screen_out = "", .close_keys = EditorCloseKeys()}};
  pc::Pc machine{host};
};

// Text mode 3 leaves the window closed; graphics mode 0x10 opens it.
TEST_F(SdlHostTest, WindowOpensAtTheFirstGraphicsModeOnly) {
  EXPECT_FALSE(host.window_open());
  machine.video_bios().SetMode(0x03);
  EXPECT_FALSE(host.window_open());
  machine.video_bios().SetMode(0x10);
  EXPECT_TRUE(host.window_open());
}

// Alt+s gives 1F00 and its text "s" is not typed again. Plain x gives its word only from the text,
// F3 gives 3D00, Shift alone gives nothing, and the text "Y" gives 1559.
TEST_F(SdlHostTest, AltAndCtrlKeysAreNotTypedTwiceByTheirText) {
  machine.video_bios().SetMode(0x10);
  for (const SDL_Event& e : {KeyDown(SDLK_s, KMOD_LALT), Text("s"), KeyDown(SDLK_x, KMOD_NONE), Text("x"),
                             KeyDown(SDLK_F3, KMOD_NONE), KeyDown(SDLK_LSHIFT, KMOD_LSHIFT),
                             KeyDown(SDLK_y, KMOD_LSHIFT), Text("Y")}) {
    host.HandleEvent(machine, e);
  }
  EXPECT_EQ(BufferedWords(), (std::vector<std::uint16_t>{0x1F00, 0x2D78, 0x3D00, 0x1559}));
}

TEST_F(SdlHostTest, MouseMotionIsOneMickeyPerScreenPixel) {
  machine.video_bios().SetMode(0x10);
  int w = 0;
  int h = 0;
  // Takes window ID 1 to be the host's window, the only one these tests open.
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  ASSERT_EQ(w * 3, h * 4) << "the window opens at 4:3";
  // Moving across the whole window is 640 mickeys, in small steps or one.
  for (int i = 0; i < w / 8; ++i) host.HandleEvent(machine, Motion(8));
  EXPECT_EQ(machine.mouse().ReadMotionX(), 640);
  host.HandleEvent(machine, Motion(-w / 2));
  EXPECT_EQ(machine.mouse().ReadMotionX(), -320);
}

// The three close keys take four GetKey calls, because F1 comes as 0 followed by its scan code
// 3Bh.
TEST_F(SdlHostTest, ClosingTheEditorsWindowTypesEscF1E) {
  machine.video_bios().SetMode(0x10);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  host.HandleEvent(machine, quit);
  tov::KeyboardUnit keyboard(machine);
  std::vector<std::uint8_t> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(keyboard.GetKey());
  EXPECT_EQ(keys, (std::vector<std::uint8_t>{0x1B, 0x00, 0x3B, 'E'}));
}

// Without close keys, a window close only records exit code 0. The ProgramExit is thrown later,
// from the DOS idle call. This test sets and resets the hint itself because it does not use the
// fixture.
TEST(SdlHostClose, OtherProgramsEndAtOnceWithExitCodeZero) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  host::SdlHost host(host::SdlOptions{.program_name = "ega_demo", .screen_out = "", .close_keys = {}});
  pc::Pc machine(host);
  machine.video_bios().SetMode(0x10);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The end is asked for at once and carried out where the program next waits.
  EXPECT_NO_THROW(host.HandleEvent(machine, close));
  EXPECT_EQ(machine.requested_exit_code(), 0);
  try {
    machine.dos().IdleCall();
    ADD_FAILURE() << "the program did not end";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// Colour 14 is written to the first byte, the top-left 8 pixels. Setting text mode afterwards
// leaves shown_frame holding that graphics picture, so pixel 0 is FF,FF,55.
TEST_F(SdlHostTest, TheFrameShownIsThePictureBeforeLeavingGraphics) {
  machine.video_bios().SetMode(0x10);
  machine.Out16(0x3CE, 0x0F01);
  machine.Out16(0x3CE, 0x0E00);  // yellow
  (void)machine.memory().Read8(0xA0000);
  machine.memory().Write8(0xA0000, 0xFF);
  machine.video_bios().SetMode(0x03);
  const host::RgbImage& shown = host.shown_frame();
  ASSERT_EQ(shown.rgb.size(), 640u * 350u * 3u);
  EXPECT_EQ(shown.rgb[0], 0xFF);
  EXPECT_EQ(shown.rgb[1], 0xFF);
  EXPECT_EQ(shown.rgb[2], 0x55);
}

}  // namespace
