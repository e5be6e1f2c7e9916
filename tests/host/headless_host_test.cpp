// The headless host's key script: when it counts as used up.
#include "host/headless/headless_host.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"

namespace {

std::string Word(std::uint16_t w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

// The last key is typed during a service turn (while the program draws), and
// the program idles once before it looks for the key, as the editor's mouse
// tracking does. The script is used up only after the program has read that
// key and waits again.
TEST(HeadlessHost, ScriptIsUsedUpOnlyAfterTheProgramTookItsLastKey) {
  host::HeadlessOptions options;
  options.keys = "x";
  std::string error;
  std::optional<host::HeadlessHost> headless = host::HeadlessHost::Create(options, error);
  ASSERT_TRUE(headless) << error;
  pc::Pc machine(*headless);
  machine.Elapse(2 * pc::kHostServiceTicks);  // a service turn types "x"
  ASSERT_TRUE(headless->script_done());
  EXPECT_NO_THROW(machine.dos().IdleCall());  // the key is on its way: the program goes on
  std::uint16_t word = 0;
  ASSERT_TRUE(machine.bios_keyboard().Peek(word));
  EXPECT_EQ(machine.bios_keyboard().Read() & 0xFF, 'x');
  int exit_code = -1;
  try {
    for (int i = 0; i < 100'000; ++i) machine.dos().IdleCall();
  } catch (const pc::ProgramExit& exit) {
    exit_code = exit.code;
  }
  EXPECT_EQ(exit_code, host::kExitScriptUsedUp);
}

// The editor with its marks shown waits in mouse tracking: File > Exit typed
// last must end it normally, with or without a pause before it.
TEST(HeadlessHost, LastKeyReachesTheEditorWaitingInMouseTracking) {
  testing_support::TempDir dir;
  dir.Write("A.RAW", std::string(6400, '\x80'));
  dir.Write("B.QMV", "QMV" + Word(16000) + Word(0x0081) + Word(100) + Word(2100) + std::string(3000, '\0'));
  for (const char* keys : {"Left F3 F10 F1 E", "Left F3 F10 wait:100 F1 E"}) {
    const auto r = testing_support::RunTov({"A.RAW", "B.QMV"}, {{"TOV_KEYS", keys}}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << keys << ": " << r.err;
  }
}

}  // namespace
