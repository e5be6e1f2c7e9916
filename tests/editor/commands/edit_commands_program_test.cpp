// Echo, Resample, Volume, Max volume, Hertz and Envelope fix through their
// menu letters and Alt keys, in tov on the headless host, checked through
// the state dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::TempDir;

// 1000 bytes swinging from 40h to BFh: peak 64 in the unsigned form.
std::string SampleBytes() {
  // Byte i is 40h + i mod 128, running 40h..BFh and repeating: 64 below silence at the bottom, 63
  // above at the top.
  std::string bytes(1000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x40 + (i % 128));
  return bytes;
}

struct Case {
  const char* what;
  std::string keys;
  // The expected length, rate and flags of slot 0, the playback volume, the envelope fix level and
  // the beep count, each read back from the dump.
  std::int64_t length, rate, flags, volume, envelope_fix, beeps;
};

TEST(EditCommandsProgram, EachCommandThroughItsKeysAndQuestions) {
  // Five Bksp clear the five digits of the default rate 11000.
  const std::string erase5 = "Bksp Bksp Bksp Bksp Bksp";
  // Max volume expects 200 for the peak of 64; Alt-V with 251 keeps the volume at 100.
  const std::vector<Case> cases{
      {"Mix Echo, one echo", "M E \"1000\" Enter Enter Esc", 2000, 11000, 0, 100, 1, 0},
      {"Alt-C, three repeats", "A-C \"1001\" Enter Bksp 3 Enter Enter Enter", 4003, 11000, 0, 100, 1, 0},
      {"Echo, repeat volumes below 0", "A-C \"1001\" Enter Bksp 3 Enter Bksp Bksp \"50\" Enter Enter", 1000, 11000, 0,
       100, 1, 1},
      {"Echo, Esc on the delay", "M E Esc Esc", 1000, 11000, 0, 100, 1, 0},
      {"Mix Resample, half the rate", "M R Enter Enter " + erase5 + " \"5500\" Enter Esc", 500, 5500, 0, 100, 1, 0},
      {"Alt-R, volume and IFF", "A-R Bksp Bksp Bksp \"50\" Enter y Enter", 1000, 11000, 0x80, 100, 1, 0},
      {"Resample, Esc on every question", "M R Esc Esc Esc Esc", 1000, 11000, 0, 100, 1, 0},
      {"Setup Volume", "S V Bksp Bksp Bksp \"150\" Enter Esc", 1000, 11000, 0, 150, 1, 0},
      {"Alt-V, out of range", "A-V Bksp Bksp Bksp \"251\" Enter", 1000, 11000, 0, 100, 1, 0},
      {"Setup Max volume", "S M Esc", 1000, 11000, 0, 200, 1, 0},
      {"Setup Hertz", "S H " + erase5 + " \"22050\" Enter Esc", 1000, 22050, 0, 100, 1, 0},
      {"Alt-H, Esc", "A-H Esc", 1000, 11000, 0, 100, 1, 0},
      {"Setup Envelope fix", "S E Bksp 0 Enter Esc", 1000, 11000, 0, 100, 0, 0},
  };
  TempDir dir;
  // Every case runs the program on the same file S1000 in the temp dir.
  dir.Write("S1000", SampleBytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys go in through TOV_KEYS with F E appended, and TOV_DUMP names the directory where
    // state.json and slot0.bin are read from.
    const auto r = testing_support::RunTov({"S1000"}, {{"TOV_KEYS", c.keys + " F E"}, {"TOV_DUMP", dir.path() + "/dump"}},
                                           dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string json = testing_support::ReadFileBytes(dir.path() + "/dump/state.json");
    EXPECT_EQ(JsonNumber(json, "length", 0), c.length);
    EXPECT_EQ(JsonNumber(json, "rate", 0), c.rate);
    EXPECT_EQ(JsonNumber(json, "flags", 0), c.flags);
    EXPECT_EQ(JsonNumber(json, "volume"), c.volume);
    EXPECT_EQ(JsonNumber(json, "envelopeFix"), c.envelope_fix);
    EXPECT_EQ(JsonNumber(json, "beeps"), c.beeps);
    // The dumped bytes of slot 0 must match the length reported in the JSON.
    EXPECT_EQ(testing_support::ReadFileBytes(dir.path() + "/dump/slot0.bin").size(), static_cast<std::size_t>(c.length));
  }
}

TEST(EditCommandsProgram, EchoBytesReachTheDump) {
  TempDir dir;
  dir.Write("S1000", SampleBytes());
  // Bksp Bksp clears the default echo volume of 75, so the echo plays at 100.
  const auto r = testing_support::RunTov(
      {"S1000"}, {{"TOV_KEYS", "M E \"1000\" Enter Bksp Bksp \"100\" Enter Esc F E"}, {"TOV_DUMP", dir.path() + "/dump"}},
      dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string source = SampleBytes();
  const std::string echoed = testing_support::ReadFileBytes(dir.path() + "/dump/slot0.bin");
  ASSERT_EQ(echoed.size(), 2000u);
  // At unity the echo's tail is the sample halved around silence.
  for (std::size_t i = 0; i < 1000; ++i) {
    // E.g. 40h gives 20h + 40h = 60h; at unity the echo half halves the same way as the dry half.
    const auto half = static_cast<char>((static_cast<unsigned char>(source[i]) >> 1) + 0x40);
    ASSERT_EQ(echoed[i], half) << i;
    ASSERT_EQ(echoed[1000 + i], half) << i;
  }
}

}  // namespace
