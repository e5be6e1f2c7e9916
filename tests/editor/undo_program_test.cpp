// Undo and redo (Ctrl-Z, Ctrl-Y) in tov on the headless host: the state dump
// after an undo equals the dump before the command, byte for byte, and after
// a redo the dump after it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;

std::string UpperBytes() {
  std::string bytes(1280, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x40 + (i % 128));
  return bytes;
}

struct Dump {
  std::string json;  // without beeps, undoDepth and redoDepth
  std::string slot0, slot1, clip;
  std::int64_t beeps = 0, undo_depth = 0, redo_depth = 0;
  bool operator==(const Dump& other) const {
    return json == other.json && slot0 == other.slot0 && slot1 == other.slot1 && clip == other.clip;
  }
};

std::string WithoutCounters(const std::string& json) {
  std::istringstream lines(json);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  \"beeps\"") || line.starts_with("  \"undoDepth\"") || line.starts_with("  \"redoDepth\"")) {
      continue;
    }
    kept += line + "\n";
  }
  return kept;
}

// tov with UP.SND above and LOW.SND below runs `keys`, then File > Exit.
Dump RunKeys(const std::string& keys) {
  testing_support::TempDir dir;
  dir.Write("UP.SND", UpperBytes());
  dir.Write("LOW.SND", std::string(700, static_cast<char>(0xC0)));
  dir.Write("OTHER.SND", std::string(333, static_cast<char>(0x20)));
  const std::string dump = dir.path() + "/dump";
  const auto r = testing_support::RunTov({"UP.SND", "LOW.SND"},
                                         {{"TOV_KEYS", keys + " Esc F E"}, {"TOV_DUMP", dump}}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << keys << "\n" << r.err;
  const std::string json = testing_support::ReadFileBytes(dump + "/state.json");
  return Dump{WithoutCounters(json),
              testing_support::ReadFileBytes(dump + "/slot0.bin"),
              testing_support::ReadFileBytes(dump + "/slot1.bin"),
              testing_support::ReadFileBytes(dump + "/clip.bin"),
              JsonNumber(json, "beeps"),
              JsonNumber(json, "undoDepth"),
              JsonNumber(json, "redoDepth")};
}

struct ChangeCase {
  const char* before;   // keys that set the scene (no change to the samples)
  const char* command;  // keys of the one command that changes them
};

const ChangeCase kChanges[] = {
    {"A", "B U"},                                                       // Buffer: cut
    {"A", "*"},                                                         // Buffer: copy (the paste buffer only)
    {"A * Space", "B P"},                                               // Buffer: paste into the lower window
    {"", "M B"},                                                        // Mix: back
    {"F10", "A-B"},                                                     // Mix: back in both windows
    {"A Tab C-Left", "M Z"},                                            // Mix: zero of a marked range
    {"A", "B D"},                                                       // Buffer: delete
    {"A F10", "B D"},                                                   // Buffer: delete in both windows
    {"A F10 *", "+"},                                                   // Buffer: paste into both windows
    {"A F10", "A-A 3 Enter"},                                           // Mix: add space in both windows
    {"", "A-P"},                                                        // Loop: on/off
    {"A Tab C-Left C-Left", "L E"},                                     // Loop: mark the end
    {"F10", "M T"},                                                     // Mix: two2one
    {"A", "M A \"10\" Enter"},                                          // Mix: add space
    {"", "M E \"100\" Enter Bksp Bksp \"100\" Enter"},                  // Echo
    {"", "M R Enter Enter Bksp Bksp Bksp Bksp Bksp \"5500\" Enter"},    // Resample
    {"", "S H Bksp Bksp Bksp Bksp Bksp \"8000\" Enter"},                // Hertz
    {"Space", "S T"},                                                   // Type
    {"", "F L \"OTHER.SND\" Enter"},                                    // Load
};

TEST(UndoProgram, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
  for (const ChangeCase& c : kChanges) {
    const std::string before_keys = c.before;
    const std::string after_keys = before_keys + " " + c.command;
    SCOPED_TRACE(after_keys);
    const Dump before = RunKeys(before_keys);
    const Dump after = RunKeys(after_keys);
    ASSERT_FALSE(after == before) << "the command changed nothing";
    EXPECT_EQ(after.undo_depth, before.undo_depth + 1);
    EXPECT_EQ(after.beeps, 0);

    const Dump undone = RunKeys(after_keys + " C-Z");
    EXPECT_EQ(undone.json, before.json);
    EXPECT_TRUE(undone == before);
    EXPECT_EQ(undone.undo_depth, before.undo_depth);
    EXPECT_EQ(undone.redo_depth, 1);

    const Dump redone = RunKeys(after_keys + " C-Z C-Y");
    EXPECT_EQ(redone.json, after.json);
    EXPECT_TRUE(redone == after);
    EXPECT_EQ(redone.undo_depth, after.undo_depth);
    EXPECT_EQ(redone.redo_depth, 0);
    EXPECT_EQ(redone.beeps, 0);
  }
}

TEST(UndoProgram, SeventyChangesUndoSixtyFourAndMore) {
  std::string chain = "A";
  for (int i = 0; i < 70; ++i) chain += " A-A 1 Enter";
  std::string undo66 = chain;
  for (int i = 0; i < 66; ++i) undo66 += " C-Z";
  const Dump changed = RunKeys(chain);
  EXPECT_EQ(JsonNumber(changed.json, "length", 0), 1280 + 70);
  EXPECT_EQ(changed.undo_depth, 70);
  const Dump undone = RunKeys(undo66);
  EXPECT_EQ(JsonNumber(undone.json, "length", 0), 1280 + 4);
  EXPECT_EQ(undone.undo_depth, 4);
  EXPECT_EQ(undone.redo_depth, 66);
  EXPECT_EQ(undone.beeps, 0);
}

TEST(UndoProgram, ANewChangeClearsRedo) {
  const Dump d = RunKeys("M B C-Z Esc S T C-Y");
  EXPECT_EQ(d.undo_depth, 1);
  EXPECT_EQ(d.redo_depth, 0);
  EXPECT_EQ(d.beeps, 1);  // nothing left to redo
  EXPECT_TRUE(d == RunKeys("S T"));
}

struct NoStepCase {
  const char* keys;
  std::int64_t undo_depth, beeps;
};

const NoStepCase kNoSteps[] = {
    {"C-Z", 0, 1},                     // nothing to undo
    {"C-Y", 0, 1},                     // nothing to redo
    {"M B C-Z C-Z C-Y C-Y", 1, 2},     // one step each way, then beeps
    {"A . . , C-Right Tab Left", 0, 0},  // zoom, scroll and mark moves make no step
    {"M E Esc", 0, 0},                 // Esc at the prompt
    {"A * Space B O", 1, 1},           // the copy is a step, the refused Over none
    {"S V \"50\" Enter", 0, 0},        // the volume is no change to the samples
};

TEST(UndoProgram, RefusalsViewsAndEmptyListsLeaveNoStep) {
  for (const NoStepCase& c : kNoSteps) {
    SCOPED_TRACE(c.keys);
    const Dump d = RunKeys(c.keys);
    EXPECT_EQ(d.undo_depth, c.undo_depth);
    EXPECT_EQ(d.beeps, c.beeps);
  }
  // The beeps change nothing.
  EXPECT_TRUE(RunKeys("C-Z C-Y") == RunKeys(""));
}

}  // namespace
