/*
 * Checks loading of a MIDI system-exclusive sample dump. Build turns a Dump into a file in this
 * order: a 319-byte header message with the loop mode, loop end plus one, loop begin and key at
 * fixed offsets; a 19-byte message with the point count in three 7-bit groups; 122-byte records of
 * up to 60 words each; an optional F7 at the end; and finally cut bytes taken off the end.
 * LoadDump saves the file as SYNTH.SYX, loads it at kSegment and reads the slot's bytes back. The
 * tests check the rate chosen from the key, the loop, how 12-bit words are scaled to bytes, and
 * counts that disagree with the data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "editor/files/sysex_dump.hpp"
#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

constexpr std::uint16_t kSegment = tov::kHeapOriginParagraph + tov::kDriverParagraphs;

struct Dump {
  // Key 60 and no loop unless a test sets them.
  int key = 60;
  int loop_mode = 0;
  int loop_begin = 0;
  int loop_end_plus_one = 0;
  int count = -1;  // -1: the number of words
  std::vector<int> words;
  bool end_marker = true;
  std::size_t cut = 0;  // bytes taken off the end of the file
};

// A 16-bit value as four MIDI bytes: each byte's low seven bits, then its top bit.
void PutSplitWord(std::string& f, std::size_t at, int value) {
  // For example, 40001 is 9C41h and becomes 41h, 0, 1Ch, 1.
  f[at] = static_cast<char>(value & 0x7F);
  f[at + 1] = static_cast<char>((value >> 7) & 1);
  f[at + 2] = static_cast<char>((value >> 8) & 0x7F);
  f[at + 3] = static_cast<char>((value >> 15) & 1);
}

std::string Build(const Dump& d) {
  std::string f(319, '\0');
  f[0] = static_cast<char>(0xF0);
  f[1] = 0x47;
  f[265] = static_cast<char>(d.loop_mode);
  PutSplitWord(f, 275, d.loop_end_plus_one);
  PutSplitWord(f, 279, d.loop_begin);
  f[303] = static_cast<char>(d.key);
  f[318] = static_cast<char>(0xF7);
  std::string count(19, '\0');
  const int n = d.count < 0 ? static_cast<int>(d.words.size()) : d.count;
  count[0] = static_cast<char>(0xF0);
  // For example, 500 is 1F4h and becomes 74h, 03h, 00h.
  count[9] = static_cast<char>(n & 0x7F);
  count[10] = static_cast<char>((n >> 7) & 0x7F);
  count[11] = static_cast<char>((n >> 14) & 0x7F);
  f += count;
  for (std::size_t first = 0; first < d.words.size(); first += 60) {
    std::string record(122, '\0');
    record[0] = static_cast<char>(0xF0);
    for (std::size_t k = 0; k < 60 && first + k < d.words.size(); ++k) {
      const int w = d.words[first + k];
      // The word's top seven bits go in one byte and its low five bits, moved up by two, in the
      // next. For example, 2248 becomes 70 and 32.
      record[2 * k + 1] = static_cast<char>(w >> 5);
      record[2 * k + 2] = static_cast<char>((w & 31) << 2);
    }
    f += record;
  }
  if (d.end_marker) f += std::string(1, static_cast<char>(0xF7));
  // cut must not exceed the file's length.
  f.resize(f.size() - d.cut);
  return f;
}

struct Result {
  tov::SampleSlot slot;
  std::vector<int> bytes;
};

Result LoadDump(const Dump& d) {
  testing_support::TempDir dir;
  testing_support::TestHost host;
  pc::Pc pc(host);
  Result r;
  EXPECT_EQ(tov::LoadSampleFile(pc, dir.Write("SYNTH.SYX", Build(d)), kSegment, tov::kMemoryTop, r.slot),
            tov::LoadResult::Loaded);
  const tov::SampleSlot& s = r.slot;
  for (std::int32_t i = 0; i < s.length; ++i) r.bytes.push_back(pc.memory().Read8(s.DataStart() + static_cast<std::uint32_t>(i)));
  return r;
}

TEST(SysExDump, RateLoopAndScale) {
  Dump d;
  d.key = 60;
  d.loop_mode = 2;
  d.loop_begin = 300;
  d.loop_end_plus_one = 40001;  // above 32767: the top bit of the high byte is used
  // 2048 - 200 and 2048 + 200, alternating; 130 words take three records.
  for (int i = 0; i < 130; ++i) d.words.push_back(i % 2 ? 2248 : 1848);  // excursion 200: shift 1
  const Result r = LoadDump(d);
  const tov::SampleSlot& s = r.slot;
  EXPECT_EQ(s.rate, 15700);
  EXPECT_EQ(s.flags, tov::kLoopOn);
  EXPECT_EQ(r.slot.loop_begin, 300);
  // Loop mode 2 turns the loop on, and the loaded loop end is the stored value minus one.
  EXPECT_EQ(r.slot.loop_end, 40000);
  ASSERT_EQ(s.length, 130);
  // Each expected byte here and in the table below equals 128 + ((word - 2048) >> shift). With
  // shift 1: 1848 gives 128 - 100 = 28, and 2248 gives 228.
  EXPECT_EQ(r.bytes[0], 28);
  EXPECT_EQ(r.bytes[1], 228);
  EXPECT_EQ(r.bytes[129], 228);
  EXPECT_EQ(s.name, "SYNTH.SYX   ");
}

TEST(SysExDump, ConversionTable) {
  struct Case {
    const char* what;
    std::vector<int> words;
    std::vector<int> bytes;
  };
  const std::vector<Case> cases = {
      {"quiet dump is not amplified (shift <= 0)", {1980, 2100, 2048}, {60, 180, 128}},
      {"excursion 200 gives shift 1", {1848, 2248, 2048}, {28, 228, 128}},
      {"full 12-bit range gives shift 4", {0, 4095, 2048}, {0, 255, 128}},
      {"all above 2048: the scale comes from the upper excursion", {2048, 2300, 2200}, {128, 254, 204}},
      {"all below 2048: the scale comes from the lower excursion", {1800, 2000}, {4, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dump d;
    d.words = c.words;
    EXPECT_EQ(LoadDump(d).bytes, c.bytes);
  }
}

TEST(SysExDump, ScaleShift) {
  EXPECT_EQ(tov::SysExScaleShift(200, 200), 1);   // P = 256
  EXPECT_EQ(tov::SysExScaleShift(127, 128), 0);   // P = 128
  EXPECT_EQ(tov::SysExScaleShift(128, 0), 1);     // P must be greater than up
  EXPECT_EQ(tov::SysExScaleShift(0, 0), -7);      // P = 1
  EXPECT_EQ(tov::SysExScaleShift(300, -52), 2);   // a negative excursion counts as none
  EXPECT_EQ(tov::SysExScaleShift(2047, 2048), 4);
}

TEST(SysExDump, OpenChoices) {
  Dump low_key;
  low_key.key = 35;
  low_key.words = {2048, 2048};
  // Keys 35 and 78 both lie outside the accepted range and get the default rate; 77 is still
  // inside it.
  EXPECT_EQ(LoadDump(low_key).slot.rate, tov::kDefaultRateHz);
  Dump high_key = low_key;
  high_key.key = 78;
  EXPECT_EQ(LoadDump(high_key).slot.rate, tov::kDefaultRateHz);
  Dump top_key = low_key;
  top_key.key = 77;
  EXPECT_EQ(LoadDump(top_key).slot.rate, 41900);

  Dump huge_count;
  huge_count.words = {2000, 2100};
  huge_count.count = 32768;  // negative as a signed 16-bit count
  EXPECT_EQ(LoadDump(huge_count).slot.length, 0);

  Dump short_dump;
  short_dump.words = std::vector<int>(120, 2100);
  short_dump.count = 500;  // more points than the file carries
  short_dump.end_marker = false;
  // 120 words fill two records. Cutting 101 of the second record's 122 bytes leaves its F0 byte
  // and 10 words, so 60 + 10 = 70 points load.
  short_dump.cut = 122 - 21;  // the second record ends after 10 whole words
  const Result r = LoadDump(short_dump);
  EXPECT_EQ(r.slot.length, 70);
  // Excursion 52 gives no amplification, so 2100 becomes 128 + 52 = 180.
  EXPECT_EQ(r.bytes, std::vector<int>(70, 180));

  Dump fewer_points;
  fewer_points.words = {2048, 2048, 4095, 0};  // the last two lie beyond the count
  fewer_points.count = 2;
  const Result f = LoadDump(fewer_points);
  EXPECT_EQ(f.bytes, (std::vector<int>{128, 128}));  // and do not set the scale
}

}  // namespace
