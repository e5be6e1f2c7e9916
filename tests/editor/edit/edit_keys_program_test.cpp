// The Buffer and Mix commands reached through their keys (menu letters, Alt
// keys, "-", "*", "+"), in tov run on the headless host with a key script,
// checked through the state it dumps at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;

// The upper file: 1280 bytes (zoom 2, the marks cover it all); the lower
// file: 700 bytes (zoom 1, the marks cover its first 640).
std::string UpperBytes() {
  std::string bytes(1280, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x40 + (i % 128));
  return bytes;
}
std::string LowerBytes() { return std::string(700, static_cast<char>(0xC0)); }

struct ByteCheck {
  int slot;
  std::size_t index;
  int value;
};

struct KeyCase {
  const char* keys;  // followed by "Esc F E"
  std::int64_t upper_length, lower_length, clip_length, clip_upper_length, beeps;
  std::vector<ByteCheck> bytes;
};

// 0x40 + i % 128 mixed at half level with silence: (u >> 1) + 40h.
constexpr int HalfWithSilence(std::size_t i) { return ((0x40 + static_cast<int>(i % 128)) >> 1) + 0x40; }

const KeyCase kCases[] = {
    // Buffer commands need the marks: with them hidden nothing happens.
    {"B C B U B P B O B D", 1280, 700, 0, 0, 0, {}},
    {"- * +", 1280, 700, 0, 0, 0, {}},
    {"M A Esc A-A", 1280, 700, 0, 0, 0, {}},
    // Copy: B C and "*".
    {"A B C", 1280, 700, 1280, 0, 0, {}},
    {"A *", 1280, 700, 1280, 0, 0, {}},
    // Cut: B U and "-".
    {"A B U", 0, 700, 1280, 0, 0, {}},
    {"A -", 0, 700, 1280, 0, 0, {}},
    // Paste: B P and "+", into the active window at its leftmost mark.
    {"A * B P", 2560, 700, 1280, 0, 0, {{0, 1280, 0x40}}},
    {"A * Space +", 1280, 1980, 1280, 0, 0, {{1, 0, 0x40}, {1, 1280, 0xC0}}},
    // Over: the lower sample is too short for 1280 bytes: a beep.
    {"A * Space B O", 1280, 700, 1280, 0, 1, {{1, 0, 0xC0}}},
    {"A Space * C-Right C-Right Space B O", 1280, 700, 640, 0, 0,
     {{0, 59, 0x40 + 59}, {0, 60, 0xC0}, {0, 699, 0xC0}, {0, 700, 0x40 + 60}}},
    // Delete and cLear (cLear needs no marks).
    {"A B D", 0, 700, 0, 0, 0, {}},
    {"A * A B L", 1280, 700, 0, 0, 0, {}},
    // Both: copy takes both windows, the upper bytes first; pasting that
    // outside Both beeps, in Both each part goes to its window.
    {"A F10 *", 1280, 700, 1920, 1280, 0, {}},
    {"A F10 * Space +", 1280, 700, 1920, 1280, 1, {}},
    {"A F10 * +", 2560, 1340, 1920, 1280, 0, {{1, 0, 0xC0}}},
    {"A F10 B D", 0, 60, 0, 0, 0, {}},
    // Add space: M A and Alt-A.
    {"A M A 1 0 Enter", 1290, 700, 0, 0, 0, {{0, 0, 0x80}, {0, 9, 0x80}, {0, 10, 0x40}}},
    {"A Space A-A 5 Enter", 1280, 705, 0, 0, 0, {{1, 4, 0x80}, {1, 5, 0xC0}}},
    {"A F10 A-A 3 Enter", 1283, 703, 0, 0, 0, {}},
    {"A M A 0 Enter", 1280, 700, 0, 0, 0, {}},
    // Back: the whole sample with the marks hidden, the marked range with them.
    {"M B", 1280, 700, 0, 0, 0, {{0, 0, 0x40 + 127}, {0, 1279, 0x40}}},
    {"A-B", 1280, 700, 0, 0, 0, {{0, 0, 0x40 + 127}}},
    {"A Tab C-Left M B", 1280, 700, 0, 0, 0, {{0, 0, 0x40 + 97}, {0, 1249, 0x40}, {0, 1250, 0x40 + 98}}},
    // Zero: M Z and Alt-Z; with Both both windows.
    {"M Z", 1280, 700, 0, 0, 0, {{0, 0, 0x80}, {0, 1279, 0x80}, {1, 0, 0xC0}}},
    {"F10 A-Z", 1280, 700, 0, 0, 0, {{0, 7, 0x80}, {1, 699, 0x80}}},
    // Two2one: M T and Alt-2; the upper sample is longer and changes.
    {"M T", 1280, 700, 0, 0, 0, {{0, 0, (0x40 >> 1) + (0xC0 >> 1)}, {0, 1000, HalfWithSilence(1000)}}},
    {"A-2", 1280, 700, 0, 0, 0, {{0, 1000, HalfWithSilence(1000)}, {1, 0, 0xC0}}},
    // One2two: M O and Alt-1; sWap: M W and Alt-W.
    {"M O", 1280, 1280, 0, 0, 0, {{1, 1279, 0x40 + 127}}},
    {"A F10 * A-1", 1280, 1280, 0, 1280, 0, {}},
    {"M W", 700, 1280, 0, 0, 0, {{0, 0, 0xC0}, {1, 0, 0x40}}},
    {"A-W A-W", 1280, 700, 0, 0, 0, {{0, 0, 0x40}, {1, 0, 0xC0}}},
};

TEST(EditKeys, EachCommandThroughItsKeys) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    testing_support::TempDir dir;
    dir.Write("UP.SND", UpperBytes());
    dir.Write("LOW.SND", LowerBytes());
    const std::string dump = dir.path() + "/dump";
    const auto r = testing_support::RunTov({"UP.SND", "LOW.SND"},
                                           {{"TOV_KEYS", std::string(c.keys) + " Esc F E"}, {"TOV_DUMP", dump}},
                                           dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string json = testing_support::ReadFileBytes(dump + "/state.json");
    EXPECT_EQ(JsonNumber(json, "length", 0), c.upper_length);
    EXPECT_EQ(JsonNumber(json, "length", 1), c.lower_length);
    EXPECT_EQ(JsonNumber(json, "length", 2), c.clip_length);
    EXPECT_EQ(JsonNumber(json, "clipUpperLength"), c.clip_upper_length);
    EXPECT_EQ(JsonNumber(json, "beeps"), c.beeps);
    const std::string slots[2] = {testing_support::ReadFileBytes(dump + "/slot0.bin"),
                                  testing_support::ReadFileBytes(dump + "/slot1.bin")};
    for (const ByteCheck& b : c.bytes) {
      const std::string& bytes = slots[b.slot];
      ASSERT_LT(b.index, bytes.size()) << "slot " << b.slot;
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[b.index]), b.value) << "slot " << b.slot << " byte " << b.index;
    }
  }
}

}  // namespace
