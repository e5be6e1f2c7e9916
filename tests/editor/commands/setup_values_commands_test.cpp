// Setup > Volume, Max volume, Hertz and Envelope fix through their keys and
// questions: the settings they change and the ones they leave alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/edit/volume_table.hpp"
#include "editor/sound/playback.hpp"
#include "tests/editor/core/editor_fixture.hpp"

namespace {

using editor_testing::EditorFixture;
using Bytes = std::vector<std::uint8_t>;

// Bytes running from `lowest` to `highest` and back.
Bytes Swing(std::uint8_t lowest, std::uint8_t highest) {
  // Both endpoints appear twice, so Swing(40h, C0h) is 2 x 129 = 258 bytes.
  Bytes bytes;
  for (int b = lowest; b <= highest; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  for (int b = highest; b >= lowest; --b) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

struct SetupCommandTest : EditorFixture {
  // State and beep count are reset too, so each case in a loop starts fresh, at volume 130 unless
  // given.
  void Place(const Bytes& upper, const Bytes& lower, std::uint8_t volume = 130) {
    PlaceSamples(upper, lower, 11000, 8000);
    tov::BuildVolumeTable(engine, volume);
    state = tov::EditorState{};
    host.beeps = 0;
  }
  void ExpectVolume(std::uint8_t volume) {
    // Both the value and the table built from it must match.
    EXPECT_EQ(engine.volume, volume);
    EXPECT_EQ(engine.volume_table, tov::VolumeTableFor(volume));
  }
};

TEST_F(SetupCommandTest, VolumeTakesOnlyOneTo250) {
  struct Case {
    std::string keys;
    std::uint8_t volume;
  };
  // 0 and 251 are refused without a beep and keep 130, Esc and Enter keep 130, and 1 and 250 are
  // the ends accepted.
  for (const Case& c : {Case{"S V Bksp Bksp Bksp \"150\" Enter", 150}, Case{"S V Bksp Bksp Bksp 0 Enter", 130},
                        Case{"S V Bksp Bksp Bksp \"251\" Enter", 130}, Case{"S V Esc", 130},
                        Case{"S V Enter", 130}, Case{"S V Bksp Bksp Bksp 1 Enter", 1},
                        Case{"A-V Bksp Bksp Bksp \"250\" Enter", 250}}) {
    SCOPED_TRACE(c.keys);
    Place(Swing(0x40, 0xC0), {});
    Run(c.keys + " Esc F E");
    ExpectVolume(c.volume);
    EXPECT_EQ(host.beeps, 0);
  }
}

TEST_F(SetupCommandTest, MaxVolumeBringsThePeakToFullScale) {
  struct Case {
    const char* what;
    Bytes upper, lower;
    std::string keys;
    std::uint16_t upper_flags;
    std::uint8_t volume;
  };
  const std::string max_volume = "S M";
  for (const Case& c : {
           // The expected volume is 12800 / peak, the peak measured from 80h in the unsigned form,
           // held at 250: 64 gives 200, 127 gives 100.79, expected as 101, and 32 or 16 reach the
           // cap. Silence keeps the volume; only the selected window counts, and Both takes the
           // louder sample.
           Case{"40h..C0h: peak 64", Swing(0x40, 0xC0), {}, max_volume, 0, 200},
           Case{"a byte 00h: peak 128", Swing(0x00, 0x90), {}, max_volume, 0, 100},
           Case{"01h..FFh: peak 127", Swing(0x01, 0xFF), {}, max_volume, 0, 101},
           Case{"peak 51: 250.98 held at 250", Swing(0x80 - 51, 0x80 + 20), {}, max_volume, 0, 250},
           Case{"above silence only: peak 16", Swing(0x88, 0x90), {}, max_volume, 0, 250},
           Case{"below silence only: peak 64", Swing(0x40, 0x70), {}, max_volume, 0, 200},
           Case{"pure silence keeps the volume", Bytes(1000, 0x80), {}, max_volume, 0, 130},
           Case{"signed bytes in the unsigned form", Bytes{0xC0, 0x00, 0x40}, {}, max_volume, tov::kSigned, 200},
           Case{"upper alone: peak 32", Swing(0x60, 0xA0), Swing(0x40, 0xC0), max_volume, 0, 250},
           Case{"lower alone: peak 64", Swing(0x60, 0xA0), Swing(0x40, 0xC0), "Space " + max_volume, 0, 200},
           Case{"Both: the louder sample", Swing(0x60, 0xA0), Swing(0x40, 0xC0), "F10 " + max_volume, 0, 200},
       }) {
    SCOPED_TRACE(c.what);
    Place(c.upper, c.lower);
    heap.slot(0).flags = c.upper_flags;
    Run(c.keys + " Esc F E");
    ExpectVolume(c.volume);
    EXPECT_EQ(host.beeps, 0);
    // Max volume changes the playback volume only.
    EXPECT_EQ(heap.slot(0).length, static_cast<std::int32_t>(c.upper.size()));  // the bytes are not touched
  }
}

TEST_F(SetupCommandTest, HertzSetsTheRateAndLeavesTheBytes) {
  struct Case {
    std::string keys;
    std::uint16_t upper_rate, lower_rate;
  };
  const std::string erase = "Bksp Bksp Bksp Bksp Bksp ";
  // Space gives the lower window, F10 both; 99 and 65001 are refused without a beep, 100 is
  // accepted. In the 11006 case, Bksp leaves 1100 of the default 11000 and only the 6 of 65000
  // fits.
  for (const Case& c : {Case{"S H " + erase + "\"22050\" Enter", 22050, 8000},
                        Case{"Space S H " + erase + "\"22050\" Enter", 11000, 22050},
                        Case{"F10 A-H " + erase + "\"22050\" Enter", 22050, 22050},
                        Case{"F10 S H " + erase + "\"99\" Enter", 11000, 8000},
                        Case{"F10 S H " + erase + "\"65001\" Enter", 11000, 8000},
                        Case{"S H " + erase + "\"100\" Enter", 100, 8000},
                        Case{"S H Bksp \"65000\" Enter", 11006, 8000},  // typing stops at 5 digits
                        Case{"S H Esc", 11000, 8000}}) {
    SCOPED_TRACE(c.keys);
    const Bytes upper = Swing(0x40, 0xC0);
    Place(upper, Swing(0x60, 0xA0));
    Run(c.keys + " Esc F E");
    EXPECT_EQ(heap.slot(0).rate, c.upper_rate);
    EXPECT_EQ(heap.slot(1).rate, c.lower_rate);
    const auto bytes = heap.Bytes(0);
    // Hertz changes the rate field only; the bytes are not resampled.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), upper);
    EXPECT_EQ(host.beeps, 0);
  }
}

TEST_F(SetupCommandTest, EnvelopeFixTakesOneDigit) {
  struct Case {
    std::string keys;
    std::uint8_t level;
  };
  // The field holds one digit: with the default 1 in place "5" does not fit and Enter keeps 1,
  // after Bksp "79" keeps only 7, and an empty answer keeps 1.
  for (const Case& c : {Case{"S E Bksp 0 Enter", 0}, Case{"S E Bksp \"79\" Enter", 7}, Case{"S E 5 Enter", 1},
                        Case{"S E Enter", 1}, Case{"S E Esc", 1}, Case{"S E Bksp Enter", 1}}) {
    SCOPED_TRACE(c.keys);
    Place(Swing(0x40, 0xC0), {});
    Run(c.keys + " Esc F E");
    EXPECT_EQ(state.envelope_fix, c.level);
  }
}

}  // namespace
