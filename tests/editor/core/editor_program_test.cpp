// tov's editor driven by key scripts on the headless host, checked through
// the state it dumps at the end.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::JsonValues;
using testing_support::TempDir;

// Each byte is 0x40 plus its index modulo 128, so values run from 0x40 to 0xBF and repeat every
// 128 bytes; byte 130, for example, is 0x42.
std::string RampBytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(0x40 + (i % 128));
  return bytes;
}

// Each token gets a leading space, so the result can follow another token directly: Repeat("Left",
// 2) gives " Left Left".
std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += " " + token;
  return out;
}

// The two columns of "markColumn": [m1, m2].
std::pair<int, int> MarkColumns(const std::string& json) {
  std::smatch m;
  // Gives {-1, -1} when the key is not in the dump; either column may be negative.
  if (!std::regex_search(json, m, std::regex(R"("markColumn": \[(-?[0-9]+), (-?[0-9]+)\])"))) return {-1, -1};
  return {std::stoi(m[1].str()), std::stoi(m[2].str())};
}

class EditorProgram : public ::testing::Test {
 protected:
  // Runs tov on the files with the key script; returns state.json.
  std::string Run(const std::vector<std::string>& files, const std::string& keys, int expected_exit = 0) {
    // TOV_KEYS carries the key script and TOV_DUMP the dump directory; state.json is read from
    // there even when the exit code was not the expected one.
    const auto r = testing_support::RunTov(files, {{"TOV_KEYS", keys}, {"TOV_DUMP", dir_.path() + "/dump"}},
                                           dir_.path());
    EXPECT_EQ(r.exit_code, expected_exit) << r.err;
    return testing_support::ReadFileBytes(dir_.path() + "/dump/state.json");
  }
  std::int64_t DataStart(const std::string& json, int slot) {
    // A segment is a 16-byte paragraph number, so segment 0x1000 gives data at byte 0x10000.
    return JsonNumber(json, "segment", static_cast<std::size_t>(slot)) * 16;
  }
  TempDir dir_;
};

TEST_F(EditorProgram, ZoomInOnMarksAt100And419) {
  dir_.Write("S6400", RampBytes(6400));
  // Mark 2 starts at column 639; fourteen Ctrl-Lefts of 15 columns and ten Lefts bring it to 639 -
  // 210 - 10 = 419, while the mouse puts mark 1 at 100. At zoom 10 (6400 bytes over 640 columns)
  // the 320 marked columns hold 3200 bytes, which fill the window at zoom 5, and the view starts
  // 100 × 10 = 1000 bytes in.
  const std::string json = Run({"S6400"}, "A mouse:100 Tab" + Repeat("C-Left", 14) + Repeat("Left", 10) + " . F E");
  EXPECT_EQ(JsonNumber(json, "zoom", 0), 5);
  EXPECT_EQ(JsonNumber(json, "viewStart", 0), DataStart(json, 0) + 1000);
  EXPECT_EQ(JsonNumber(json, "offset"), 0);  // the saved whole view
  EXPECT_EQ(JsonNumber(json, "zoom", 1), 10);
}

TEST_F(EditorProgram, ElevenZoomInsThenOuts) {
  // 64000 bytes over 640 columns gives zoom 100.
  dir_.Write("S64000", RampBytes(64000));  // zoom 100; each Zoom In below lowers it by one
  const std::string ins = Repeat("Right .", 11);
  std::string json = Run({"S64000"}, "A" + ins + Repeat(",", 10) + " Esc F E");
  EXPECT_EQ(JsonNumber(json, "zoom", 0), 99);  // the second view: the first was dropped
  EXPECT_EQ(JsonNumber(json, "viewStart", 0), DataStart(json, 0) + 100);
  EXPECT_EQ(JsonValues(json, "offset").size(), 0u);
  json = Run({"S64000"}, "A" + ins + Repeat(",", 11) + " Esc F E");
  EXPECT_EQ(JsonNumber(json, "zoom", 0), 100);
  EXPECT_EQ(JsonNumber(json, "viewStart", 0), DataStart(json, 0));
}

TEST_F(EditorProgram, ScrollingLimits) {
  dir_.Write("S6400", RampBytes(6400));
  dir_.Write("S6405", RampBytes(6405));
  // Each sample's view start is compared with its own data start read from the dump.
  std::string json = Run({"S6400", "S6405"}, "Right C-Right Left Space Right Right C-Right F E");
  EXPECT_EQ(JsonNumber(json, "viewStart", 0), DataStart(json, 0));
  EXPECT_EQ(JsonNumber(json, "viewStart", 1), DataStart(json, 1) + 4);
}

TEST_F(EditorProgram, SpaceAndBoth) {
  dir_.Write("A", RampBytes(1000));
  // F10 makes both windows active (2); each Space then steps to 1 and then to 0.
  EXPECT_EQ(JsonNumber(Run({"A"}, "F10 F E"), "activeWindow"), 2);
  EXPECT_EQ(JsonNumber(Run({"A"}, "F10 Space F E"), "activeWindow"), 1);
  EXPECT_EQ(JsonNumber(Run({"A"}, "F10 Space Space F E"), "activeWindow"), 0);
}

TEST_F(EditorProgram, PlayLoopWithTheLoopOffBeeps) {
  dir_.Write("A", RampBytes(1000));
  const std::string json = Run({"A"}, "P L Esc F E");
  EXPECT_EQ(JsonNumber(json, "beeps"), 1);
}

TEST_F(EditorProgram, MouseMovesOnlyAShownMark) {
  dir_.Write("A", RampBytes(6400));
  // The first mouse:50 comes before A shows the marks and moves nothing; mouse:30 takes mark 1
  // from 0 to 30 and, after Tab, mouse:-20 takes mark 2 from 639 to 619. After F3 the marks are
  // hidden, so the last mouse:100 leaves both columns where they were.
  const std::string json = Run({"A"}, "mouse:50 A mouse:30 Tab mouse:-20 F3 mouse:100 F E");
  EXPECT_EQ(MarkColumns(json), std::make_pair(30, 619));
  EXPECT_EQ(JsonValues(json, "marksShown"), std::vector<std::string>{"false"});
}

TEST_F(EditorProgram, EscNeverEndsTheEditor) {
  dir_.Write("A", RampBytes(1000));
  // The script ends with the editor still running, so the run stops when the keys are used up,
  // with exit code 9 instead of 0.
  Run({"A"}, "Esc Esc P Esc Esc", 9);  // the script runs out while the editor waits
}

}  // namespace
