// Mix > Echo and Mix > Resample driven through their keys and questions on
// an editor of its own: the bytes, lengths and memory layout afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "editor/edit/volume_table.hpp"
#include "editor/sound/playback.hpp"
#include "tests/editor/core/editor_fixture.hpp"

namespace {

using editor_testing::EditorFixture;
using Bytes = std::vector<std::uint8_t>;

// Seeds its own mt19937, so the same seed gives the same bytes on every run; each byte keeps only
// the low 8 bits of a 32-bit draw, and tests that place the same data again reuse the seed.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// A script token that types the text.
std::string Typed(const std::string& text) { return "\"" + text + "\""; }
// Numbers are typed as their decimal digits, so Typed(1000) gives the token "1000" in quotes.
std::string Typed(std::uint64_t value) { return Typed(std::to_string(value)); }

// Each token is preceded by a space, so the result can be appended straight after another token:
// Repeat("Bksp", 2) gives " Bksp Bksp", and zero times gives an empty string.
std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += " " + token;
  return out;
}

// Erases a default answer of `digits` characters.
std::string Erase(int digits) { return Repeat("Bksp", digits); }

struct MixCommandTest : EditorFixture {
  // The playback volume before each command; every test checks it is the
  // same afterwards.
  static constexpr std::uint8_t kPlaybackVolume = 130;

  // Every test places its data through this, so the upper sample plays at 11000 Hz and the lower
  // at 8000 unless a test says otherwise, and the volume table is rebuilt at 130 after the samples
  // are placed.
  void Place(const Bytes& upper, const Bytes& lower, std::uint16_t upper_rate = 11000,
             std::uint16_t lower_rate = 8000) {
    PlaceSamples(upper, lower, upper_rate, lower_rate);
    tov::BuildVolumeTable(engine, kPlaybackVolume);
  }
  // Copies the slot's bytes out of the heap into a vector, so they can be compared whole with
  // EXPECT_EQ and kept after later commands change the heap.
  Bytes Slot(int s) {
    const auto span = heap.Bytes(s);
    return Bytes(span.begin(), span.end());
  }
  // Slot 1 right behind slot 0, the paste buffer right behind slot 1.
  void ExpectLayout() {
    // Both checks hold only if a command that grows or shrinks a slot also moves what lies after
    // it; the paste buffer must start at offset 0 of its paragraph.
    EXPECT_EQ(heap.slot(1).segment, tov::NextParagraph(heap.slot(0)));
    EXPECT_EQ(heap.clip().start, (pc::FarPtr{tov::NextParagraph(heap.slot(1)), 0}));
  }
  void ExpectPlaybackVolumeKept() {
    EXPECT_EQ(engine.volume, kPlaybackVolume);
    EXPECT_EQ(engine.volume_table, tov::VolumeTableFor(kPlaybackVolume));
  }
};

// Mixes a byte with silence at half level around 80h: C0h gives 60h + 40h = A0h, and 80h stays
// 80h.
std::uint8_t Half(std::uint8_t u) { return static_cast<std::uint8_t>((u >> 1) + 0x40); }

// --- Echo --------------------------------------------------------------------

TEST_F(MixCommandTest, EchoWithTheDelayOfTheLengthMixesOneEchoAndMovesTheLowerSample) {
  const Bytes upper = RandomBytes(1000, 1);
  const Bytes lower = RandomBytes(700, 2);
  Place(upper, lower);
  // The delay equals the 1000-byte length, so the echo starts right where the sample ends and the
  // dry sample and the echo never overlap.
  Run("M E " + Typed(1000) + " Enter Enter Esc F E");  // volume of echo: the default 75
  ASSERT_EQ(heap.slot(0).length, 2000);
  const tov::VolumeTable t75 = tov::VolumeTableFor(75);
  Bytes expected(2000);
  // The first half is the dry sample mixed with silence, the second the echo at volume 75 mixed
  // with silence.
  for (std::size_t i = 0; i < 1000; ++i) {
    expected[i] = Half(upper[i]);
    expected[1000 + i] = Half(t75[upper[i]]);
  }
  EXPECT_EQ(Slot(0), expected);
  // The lower bytes keep their values; ExpectLayout checks they were moved behind the grown upper
  // slot.
  EXPECT_EQ(Slot(1), lower);
  ExpectLayout();
  ExpectPlaybackVolumeKept();
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(MixCommandTest, EchoOnASignedLowerSampleWorksInItsOwnStorageType) {
  const Bytes lower = RandomBytes(900, 3);
  Place(RandomBytes(100, 4), lower);
  heap.slot(1).flags = tov::kSigned;
  // Space selects the lower window; Erase(2) clears the default 75 before 100 is typed, so the
  // echo goes through the unity table.
  Run("Space M E " + Typed(300) + " Enter" + Erase(2) + " " + Typed(100) + " Enter Esc F E");
  // 900 bytes plus the delay of 300.
  ASSERT_EQ(heap.slot(1).length, 1200);
  const tov::VolumeTable unity = tov::VolumeTableFor(100);
  const Bytes result = Slot(1);
  for (std::size_t i = 0; i < 1200; ++i) {
    // The signed bytes are compared in the unsigned form, with silence 80h past the end of the dry
    // sample.
    const std::uint8_t dry = i < 900 ? static_cast<std::uint8_t>(lower[i] ^ 0x80) : 0x80;
    // The echo is the sample 300 bytes earlier, and silence before index 300.
    const std::uint8_t wet = i >= 300 ? unity[lower[i - 300] ^ 0x80] : 0x80;
    // Where only the dry sample sounds it is halved around silence; elsewhere both are halved and
    // added, e.g. dry 90h and wet A0h give 48h + 50h = 98h, and the result is turned back to
    // signed.
    const std::uint8_t u = i < 300 ? Half(dry) : static_cast<std::uint8_t>((wet >> 1) + (dry >> 1));
    ASSERT_EQ(result[i], u ^ 0x80) << i;
  }
  ExpectLayout();
}

TEST_F(MixCommandTest, EchoRepeatsThreeTimesAtFallingVolumes) {
  const Bytes upper = RandomBytes(1000, 5);
  Place(upper, RandomBytes(10, 6));
  // D = 1001, N = 3, V1 = 75 (default), Sub = 20 (default).
  Run("M E " + Typed(1001) + " Enter Bksp 3 Enter Enter Enter Esc F E");
  // The delay of 1001 exceeds the 1000-byte length, so the repeat path runs: 1000 + 3 x 1001 =
  // 4003 bytes.
  ASSERT_EQ(heap.slot(0).length, 4003);
  const Bytes result = Slot(0);
  // On the repeat path the original bytes stay as they were, not halved.
  EXPECT_EQ(Bytes(result.begin(), result.begin() + 1000), upper);
  for (std::uint32_t k = 1; k <= 3; ++k) {
    // Repeat k plays at 75, 55 and 35 for k = 1, 2, 3.
    const tov::VolumeTable table = tov::VolumeTableFor(static_cast<std::uint8_t>(75 - 20 * (k - 1)));
    // Each repeat starts one byte after the end of the copy before it, so the byte ahead of it,
    // e.g. index 1000 for k = 1, is silence.
    EXPECT_EQ(result[k * 1001 - 1], 0x80) << "silence before repeat " << k;
    // Repeats are the volume table's output alone, with no mixing.
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(result[k * 1001 + i], table[upper[i]]) << k << " " << i;
  }
  ExpectLayout();
  ExpectPlaybackVolumeKept();
}

TEST_F(MixCommandTest, OneRepeatSkipsTheSubQuestion) {
  const Bytes upper = RandomBytes(1000, 7);
  Place(upper, {});
  // N = 1 (default), V1 = 75; the Esc that follows closes the Mix menu. Had
  // the Sub question been asked, the Esc would have cancelled the command.
  Run("M E " + Typed(1200) + " Enter Enter Enter Esc F E");
  // 1000 + 1200; bytes 1000 through 1199 are the silent gap before the single repeat.
  ASSERT_EQ(heap.slot(0).length, 2200);
  const tov::VolumeTable t75 = tov::VolumeTableFor(75);
  EXPECT_EQ(Slot(0)[1199], 0x80);
  EXPECT_EQ(Slot(0)[1200], t75[upper[0]]);
  // The File menu being open shows the last keys were read as menu keys and not taken by a
  // question.
  EXPECT_EQ(state.current_menu, tov::kFileMenu);
}

TEST_F(MixCommandTest, RepeatVolumesFallingBelowZeroBeep) {
  const Bytes upper = RandomBytes(1000, 8);
  Place(upper, {});
  // V1 = 50, N = 3, Sub = 20: 50 < 60.
  Run("M E " + Typed(1001) + " Enter Bksp 3 Enter" + Erase(2) + " " + Typed(50) + " Enter Enter Esc F E");
  // One beep and the bytes unchanged: the refusal comes before any byte is written.
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Slot(0), upper);
  ExpectPlaybackVolumeKept();
}

TEST_F(MixCommandTest, BothWindowsTakeTheSamePathOrBeep) {
  // With delay 900 the upper sample would take the single-echo path (900 <= 1000) but the lower
  // the repeat path (900 > 800), so the command beeps; 700 and 800 keep both on the single-echo
  // path, 1200 puts both on the repeat path.
  struct Case {
    std::uint32_t delay;
    std::int32_t upper_length, lower_length;
    int beeps;
  };
  // Upper 1000 bytes, lower 800: one echo up to 800, a beep between, repeats
  // (N = 1) above 1000.
  for (const Case& c : {Case{900, 1000, 800, 1}, Case{700, 1700, 1500, 0}, Case{800, 1800, 1600, 0},
                        Case{1200, 2200, 2000, 0}}) {
    SCOPED_TRACE(c.delay);
    host.beeps = 0;
    const Bytes upper = RandomBytes(1000, 9);
    const Bytes lower = RandomBytes(800, 10);
    Place(upper, lower);
    // Each case starts from a default EditorState, so nothing chosen by the previous case's keys
    // carries over.
    state = tov::EditorState{};
    Run("F10 M E " + Typed(c.delay) + " Enter Enter Enter Esc F E");
    EXPECT_EQ(heap.slot(0).length, c.upper_length);
    EXPECT_EQ(heap.slot(1).length, c.lower_length);
    EXPECT_EQ(host.beeps, c.beeps);
    if (c.beeps == 0) {
      // Each sample got its own echo of itself.
      const tov::VolumeTable t75 = tov::VolumeTableFor(75);
      // On the single-echo path the last byte is the echo mixed with silence, on the repeat path
      // the table output alone.
      EXPECT_EQ(Slot(1)[c.lower_length - 1], c.delay <= 800 ? Half(t75[lower[799]]) : t75[lower[799]]);
      EXPECT_EQ(Slot(0)[c.upper_length - 1], c.delay <= 800 ? Half(t75[upper[999]]) : t75[upper[999]]);
    }
    ExpectLayout();
    ExpectPlaybackVolumeKept();
  }
}

TEST_F(MixCommandTest, EscOrABadAnswerOnAnyEchoQuestionChangesNothing) {
  const Bytes upper = RandomBytes(1000, 11);
  const Bytes lower = RandomBytes(500, 12);
  // 1001 exceeds the 1000-byte upper sample, so scripts built on this reach the questions of the
  // repeat path.
  const std::string d1001 = "M E " + Typed(1001) + " Enter ";
  for (const std::string& keys : std::vector<std::string>{
           "M E Esc",                                 // delay
           "M E " + Typed(0) + " Enter",              // delay 0
           "M E " + Typed(1000) + " Enter Esc",       // volume of echo
           "M E " + Typed(1000) + " Enter Bksp Bksp " + Typed(300) + " Enter",  // volume 300
           d1001 + "Esc",                             // number of echoes
           d1001 + "Bksp " + Typed(0) + " Enter",     // 0 echoes
           d1001 + "Enter Esc",                       // volume of first echo
           d1001 + "Bksp 2 Enter Enter Esc",          // sub of volume
       }) {
    SCOPED_TRACE(keys);
    // Placing again before each script gives every case the same bytes and playback volume to
    // start from.
    Place(upper, lower);
    Run(keys + " Esc F E");
    EXPECT_EQ(Slot(0), upper);
    EXPECT_EQ(Slot(1), lower);
    EXPECT_EQ(host.beeps, 0);
    ExpectPlaybackVolumeKept();
  }
}

TEST_F(MixCommandTest, EchoNeedsTheFreeMemoryToTheByte) {
  struct Case {
    bool both;
    std::int32_t upper_length, lower_length;
    int delay_over_share;  // the delay minus the free memory's share (all of it, or half with Both)
    int beeps;
  };
  for (const Case& c : {Case{false, 300000, 0, 0, 0}, Case{false, 300000, 0, 1, 1}, Case{true, 150000, 150000, 0, 0},
                        Case{true, 150000, 150000, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.both << " " << c.delay_over_share);
    host.beeps = 0;
    Place(Bytes(static_cast<std::size_t>(c.upper_length), 0x90), Bytes(static_cast<std::size_t>(c.lower_length), 0x70));
    state = tov::EditorState{};
    // The delay is derived from the heap's own free count, so each case holds for whatever is free
    // after placing.
    const std::int64_t free = heap.FreeBytes();
    const std::int64_t delay = (c.both ? free / 2 : free) + c.delay_over_share;
    // A delay within the upper length keeps the run on the single-echo path, where each sample
    // grows by exactly the delay.
    ASSERT_LE(delay, c.upper_length);  // the single-echo path
    Run(std::string(c.both ? "F10 " : "") + "M E " + Typed(static_cast<std::uint64_t>(delay)) +
        " Enter Enter Esc F E");
    EXPECT_EQ(host.beeps, c.beeps);
    // A refused echo leaves both lengths as they were.
    const std::int32_t growth = c.beeps ? 0 : static_cast<std::int32_t>(delay);
    EXPECT_EQ(heap.slot(0).length, c.upper_length + growth);
    EXPECT_EQ(heap.slot(1).length, c.lower_length + (c.both ? growth : 0));
    if (c.beeps == 0) {
      // After an echo that takes the free memory to the byte, less than one 16-byte paragraph is
      // left.
      EXPECT_LT(heap.FreeBytes(), 16);
    }
    ExpectLayout();
  }
}

TEST_F(MixCommandTest, BothWindowsEchoRefusesWhatTheParagraphsWouldPushPastTheTop) {
  // 2 x D is exactly the free memory, but the two samples grow by whole
  // paragraphs (D + 8 bytes each) and the 15 bytes of the paste buffer count
  // in no paragraph of the free memory: the buffer would end 15 bytes past
  // the top. Refused before the upper sample changes, rather than leaving it
  // echoed and the lower one not.
  const Bytes upper(150024, 0x90);
  const Bytes lower(150008, 0x70);
  const Bytes clip(15, 0x11);
  Place(upper, lower);
  heap.clip().length = static_cast<std::int32_t>(clip.size());
  std::copy(clip.begin(), clip.end(), heap.ClipBytes().begin());
  // The free count is exactly 2 x 144872, the delay typed next.
  ASSERT_EQ(heap.FreeBytes(), 289744);
  Run("F10 M E " + Typed(144872) + " Enter Enter Esc F E");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Slot(0), upper);
  EXPECT_EQ(Slot(1), lower);
  // The 15 bytes of the paste buffer are still in place and unchanged after the refusal.
  const auto kept_clip = heap.ClipBytes();
  EXPECT_EQ(Bytes(kept_clip.begin(), kept_clip.end()), clip);
  ExpectLayout();
}

// --- Resample ----------------------------------------------------------------

TEST_F(MixCommandTest, VolumeFiftyOnAMarkedRangeAsksNothingElse) {
  Place(Bytes(1000, 0xC0), Bytes(1000, 0xC0));
  // Marks at columns 100 and 639 of the upper window (zoom 1): bytes 100..639.
  Run("A" + Repeat("C-Right", 6) + Repeat("Right", 10) + " M R" + Erase(3) + " " + Typed(50) + " Enter Esc F E");
  const Bytes result = Slot(0);
  // C0h lies 64 above silence; at volume 50 it lies 32 above, A0h. The marked range runs from 100
  // to 639 inclusive.
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(result[i], (i >= 100 && i < 640) ? 0xA0 : 0xC0) << i;
  EXPECT_EQ(Slot(1), Bytes(1000, 0xC0));
  // Flags and rate stay as they were.
  EXPECT_EQ(heap.slot(0).flags, 0);
  EXPECT_EQ(heap.slot(0).rate, 11000);
  ExpectPlaybackVolumeKept();
}

TEST_F(MixCommandTest, VolumeOnMarkedRangesOfBothWindows) {
  Place(Bytes(1000, 0xC0), Bytes(1000, 0x40));
  heap.slot(1).flags = tov::kSigned;  // 40h signed is C0h in the unsigned form
  Run("A" + Repeat("C-Right", 6) + Repeat("Right", 10) + " F10 M R" + Erase(3) + " " + Typed(50) + " Enter Esc F E");
  for (int s = 0; s < 2; ++s) {
    const Bytes result = Slot(s);
    const std::uint8_t before = s == 0 ? 0xC0 : 0x40;
    // In unsigned form C0h becomes A0h as above; turned back to signed that is 20h.
    const std::uint8_t after = s == 0 ? 0xA0 : 0x20;
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(result[i], (i >= 100 && i < 640) ? after : before) << s << i;
  }
  ExpectPlaybackVolumeKept();
}

TEST_F(MixCommandTest, TypeQuestionConvertsBetweenRawAndIff) {
  struct Case {
    bool signed_before;
    std::string answer;  // keys on the type question
    bool signed_after;
  };
  // An unsigned sample turns signed only on "y"; a signed one stays signed on "n" and turns
  // unsigned on Enter or Esc. The loop flag is kept each time.
  const Bytes upper = RandomBytes(1000, 13);
  for (const Case& c : {Case{false, "y", true}, Case{false, "Enter", false}, Case{false, "Esc", false},
                        Case{true, "Enter", false}, Case{true, "n", true}, Case{true, "Esc", false}}) {
    SCOPED_TRACE(testing::Message() << c.signed_before << " " << c.answer);
    Place(upper, {});
    heap.slot(0).flags = static_cast<std::uint16_t>((c.signed_before ? tov::kSigned : 0) | tov::kLoopOn);
    // The first Enter accepts volume 100 and the last keeps the rate, so only the type can change
    // the bytes.
    Run("M R Enter " + c.answer + " Enter Esc F E");  // volume 100, rate unchanged
    EXPECT_EQ(heap.slot(0).flags, (c.signed_after ? tov::kSigned : 0) | tov::kLoopOn);
    // A change of type flips the top bit of each byte and nothing else.
    const std::uint8_t flip = c.signed_before != c.signed_after ? 0x80 : 0x00;
    Bytes expected = upper;
    for (auto& b : expected) b = static_cast<std::uint8_t>(b ^ flip);
    EXPECT_EQ(Slot(0), expected);
    EXPECT_EQ(heap.slot(0).length, 1000);
    ExpectPlaybackVolumeKept();
  }
}

TEST_F(MixCommandTest, RateChangesGrowAndShrinkTheSlotAndMoveWhatLiesBehind) {
  struct Case {
    std::size_t length;
    std::uint16_t rate, new_rate;
    std::vector<std::size_t> kept;  // source index of each output byte
  };
  // Halving the rate keeps the odd indices 1, 3, 5, ...; doubling it writes each byte twice.
  std::vector<Case> cases{{10, 22000, 11000, {1, 3, 5, 7, 9}}, {5, 11000, 22000, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}}};
  Case halving{1000, 22000, 11000, {}};
  for (std::size_t i = 1; i < 1000; i += 2) halving.kept.push_back(i);
  Case doubling{1000, 11000, 22000, {}};
  for (std::size_t i = 0; i < 2000; ++i) doubling.kept.push_back(i / 2);
  cases.push_back(halving);
  cases.push_back(doubling);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.rate << " -> " << c.new_rate);
    const Bytes upper = RandomBytes(c.length, 14);
    const Bytes lower = RandomBytes(3000, 15);
    Place(upper, lower, c.rate, 8000);
    state = tov::EditorState{};
    // Erase(5) clears the five digits of the default rate before the new one is typed.
    Run("M R Enter Enter" + Erase(5) + " " + Typed(c.new_rate) + " Enter Esc F E");
    Bytes expected;
    for (std::size_t k : c.kept) expected.push_back(upper[k]);
    EXPECT_EQ(Slot(0), expected);
    EXPECT_EQ(heap.slot(0).rate, c.new_rate);
    // The lower sample keeps its bytes and rate; ExpectLayout checks it moved with the resized
    // upper slot.
    EXPECT_EQ(Slot(1), lower);
    EXPECT_EQ(heap.slot(1).rate, 8000);
    ExpectLayout();
    ExpectPlaybackVolumeKept();
    EXPECT_EQ(host.beeps, 0);
  }
}

TEST_F(MixCommandTest, ThePasteBufferFollowsTheLowerSampleUpAndDown) {
  const Bytes lower = RandomBytes(1000, 24);
  const Bytes clip = RandomBytes(300, 25);
  for (const std::uint16_t new_rate : {16000, 4000}) {
    SCOPED_TRACE(new_rate);
    Place(RandomBytes(500, 26), lower, 11000, 8000);
    state = tov::EditorState{};
    heap.clip().length = static_cast<std::int32_t>(clip.size());
    std::copy(clip.begin(), clip.end(), heap.ClipBytes().begin());
    // Four Bksp, one per digit of the lower rate 8000.
    Run("Space M R Enter Enter Bksp Bksp Bksp Bksp " + Typed(new_rate) + " Enter Esc F E");
    ASSERT_EQ(heap.slot(1).length, new_rate == 16000 ? 2000 : 500);
    const Bytes result = Slot(1);
    for (std::size_t i = 0; i < result.size(); ++i) {
      // At 16000 each byte is doubled (index i / 2); at 4000 every other byte is kept starting at
      // 1 (index 2i + 1).
      ASSERT_EQ(result[i], lower[new_rate == 16000 ? i / 2 : 2 * i + 1]) << i;
    }
    const auto moved_clip = heap.ClipBytes();
    // The paste buffer keeps its 300 bytes whether the lower slot grows to 2000 or shrinks to 500.
    EXPECT_EQ(Bytes(moved_clip.begin(), moved_clip.end()), clip);
    ExpectLayout();
  }
}

TEST_F(MixCommandTest, RateChangeWithVolumeAndTypeInOnePass) {
  const Bytes upper = RandomBytes(10, 16);
  Place(upper, {}, 22000);
  // Volume 50, convert to IFF, 11000 Hz.
  Run("M R" + Erase(3) + " " + Typed(50) + " Enter y" + Erase(5) + " " + Typed(11000) + " Enter Esc F E");
  const tov::VolumeTable t50 = tov::VolumeTableFor(50);
  Bytes expected;
  // Each kept odd byte is t50 of the source byte with its top bit flipped: volume, type and rate
  // all in the one command.
  for (std::size_t k = 1; k < 10; k += 2) expected.push_back(static_cast<std::uint8_t>(t50[upper[k]] ^ 0x80));
  EXPECT_EQ(Slot(0), expected);
  EXPECT_EQ(heap.slot(0).flags, tov::kSigned);
  ExpectPlaybackVolumeKept();
}

TEST_F(MixCommandTest, BothWindowsResampleOnlyWhatDiffersFromTheRateTyped) {
  const Bytes upper = RandomBytes(100, 17);
  const Bytes lower = RandomBytes(200, 18);
  Place(upper, lower, 11000, 22000);
  Run("F10 M R Enter Enter" + Erase(5) + " " + Typed(22000) + " Enter Esc F E");
  // The upper sample at 11000 Hz is doubled from 100 to 200 bytes; the lower one, already at
  // 22000, is left as it was.
  EXPECT_EQ(heap.slot(0).length, 200);
  EXPECT_EQ(heap.slot(0).rate, 22000);
  EXPECT_EQ(Slot(1), lower);
  EXPECT_EQ(heap.slot(1).rate, 22000);
  ExpectLayout();
}

TEST_F(MixCommandTest, RatesTheDigirateQuestionLeavesAlone) {
  const Bytes upper = RandomBytes(1000, 19);
  // Enter keeps the rate, 99 and 65001 lie outside the accepted range and Esc leaves it; none of
  // them beep.
  for (const std::string& rate_keys : {std::string(" Enter"), Erase(5) + " " + Typed(99) + " Enter",
                                       Erase(5) + " " + Typed(65001) + " Enter", std::string(" Esc")}) {
    SCOPED_TRACE(rate_keys);
    host.beeps = 0;
    Place(upper, {});
    // Volume 200 still applies.
    Run("M R" + Erase(3) + " " + Typed(200) + " Enter Enter" + rate_keys + " Esc F E");
    EXPECT_EQ(heap.slot(0).length, 1000);
    EXPECT_EQ(heap.slot(0).rate, 11000);
    Bytes expected = upper;
    // The reference bytes go through the same table, built for volume 200.
    tov::ApplyVolumeTable(expected, tov::VolumeTableFor(200), 0, 0);
    EXPECT_EQ(Slot(0), expected);
    EXPECT_EQ(host.beeps, 0);
  }
}

TEST_F(MixCommandTest, ARateOfZeroRefusesTheRateChangeWithABeep) {
  const Bytes upper = RandomBytes(1000, 20);
  Place(upper, {}, 0);
  // A single Bksp clears the default answer, the one-digit rate 0.
  Run("M R Enter y Bksp " + Typed(22000) + " Enter Esc F E");
  // The rate change is refused with one beep, and rate and length stay as they were.
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(heap.slot(0).rate, 0);
  EXPECT_EQ(heap.slot(0).length, 1000);
  // The volume and type still apply, as after a refusal for memory.
  EXPECT_EQ(heap.slot(0).flags, tov::kSigned);
  // The type conversion has still flipped the top bit of the first byte.
  EXPECT_EQ(Slot(0)[0], upper[0] ^ 0x80);
}

TEST_F(MixCommandTest, EscOnEveryResampleQuestionChangesNothingOnAnUnsignedSample) {
  const Bytes upper = RandomBytes(1000, 21);
  // Esc on the volume gives volume 100, on the type question unsigned, on
  // the digirate no change: an unsigned sample stays exactly as it was.
  for (const char* keys : {"M R Esc Esc Esc", "M R Enter Esc Esc", "M R Enter Enter Esc"}) {
    SCOPED_TRACE(keys);
    Place(upper, {});
    Run(std::string(keys) + " Esc F E");
    EXPECT_EQ(Slot(0), upper);
    EXPECT_EQ(heap.slot(0).flags, 0);
    EXPECT_EQ(heap.slot(0).rate, 11000);
    ExpectPlaybackVolumeKept();
  }
}

TEST_F(MixCommandTest, LoweringTheRateClampsTheViewAsADeleteDoes) {
  Place(RandomBytes(64000, 22), RandomBytes(100, 23), 22000);
  Run("M R Enter Enter" + Erase(5) + " " + Typed(11000) + " Enter Esc F E");
  // Halving 22000 to 11000 halves the 64000 bytes to 32000.
  EXPECT_EQ(heap.slot(0).length, 32000);
  EXPECT_EQ(state.view[0].zoom, 50);  // was 100: 64000 bytes over 640 columns
  // Both view starts are put back on the data starts after the upper slot shrinks and the lower
  // one moves.
  EXPECT_EQ(state.view[0].view_start, heap.slot(0).DataStart());
  EXPECT_EQ(state.view[1].view_start, heap.slot(1).DataStart());
}

TEST_F(MixCommandTest, RaisingTheRateNeedsTheGrowthInFreeMemory) {
  // With the rate doubled the growth is the length n; with an empty lower
  // sample the free memory is 589760 - 16 x (n div 16): n = 294880 fits to
  // the byte, one byte more does not.
  for (const std::size_t length : {std::size_t{294880}, std::size_t{294881}}) {
    SCOPED_TRACE(length);
    host.beeps = 0;
    const Bytes upper(length, 0x33);
    Place(upper, {}, 11000);
    state = tov::EditorState{};
    // For 294880: 589760 - 16 x 18430 = 294880 free, just enough; for 294881 the free count is the
    // same 294880, one byte short.
    const bool fits = static_cast<std::int64_t>(length) <= heap.FreeBytes();
    EXPECT_EQ(fits, length == 294880);
    Run("M R Enter Enter" + Erase(5) + " " + Typed(22000) + " Enter Esc F E");
    EXPECT_EQ(host.beeps, fits ? 0 : 1);
    // A refused change leaves length and rate as before.
    EXPECT_EQ(heap.slot(0).length, static_cast<std::int32_t>(fits ? 2 * length : length));
    EXPECT_EQ(heap.slot(0).rate, fits ? 22000 : 11000);
    ExpectLayout();
  }
}

}  // namespace
