/*
 * Checks the sample loader against hand-built files in each layout it tells apart (raw, FORM with
 * BODY, ZALIK, QMV, voice file), against its memory check, against data longer than a segment,
 * against slot naming, and against files made by sox when it is installed. Every check goes
 * through Load, which runs LoadSampleFile on a fresh emulated PC and then copies the slot's bytes
 * out of that PC's memory from DataStart onward. A test can therefore compare both the slot fields
 * and exactly what the loader placed in memory. The layout table reuses one file name, which is
 * overwritten for each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TempDir;

// The default load segment: the heap origin moved up past the driver's paragraphs.
constexpr std::uint16_t kSegment = tov::kHeapOriginParagraph + tov::kDriverParagraphs;

// Each value is cut to one char, so table cases can spell header bytes one by one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Little-endian 16-bit word: Word(22050), 5622h, gives the bytes 22h then 56h.
std::string Word(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }

// A run of distinct data bytes.
std::string Ramp(std::size_t n, int first = 0) {
  std::string s;
  // Steps by 7 modulo 256; 7 is odd, so any 256 bytes in a row are all different, and longer ramps
  // repeat every 256.
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((first + static_cast<int>(i) * 7) & 0xFF));
  return s;
}

// The result starts as Loaded and is overwritten by the loader's answer.
struct Loaded {
  tov::SampleSlot slot;
  std::string bytes;  // the slot's bytes in memory
  tov::LoadResult result = tov::LoadResult::Loaded;
  std::string console;
};

Loaded Load(const std::string& path, std::uint16_t segment = kSegment, std::uint32_t memory_top = tov::kMemoryTop) {
  testing_support::TestHost host;
  pc::Pc pc(host);
  Loaded r;
  r.result = tov::LoadSampleFile(pc, path, segment, memory_top, r.slot);
  r.console = host.console;
  const tov::SampleSlot& s = r.slot;
  // Reads length bytes whatever the result was; a zero length leaves bytes empty.
  for (std::int32_t i = 0; i < s.length; ++i) r.bytes.push_back(static_cast<char>(pc.memory().Read8(s.DataStart() + static_cast<std::uint32_t>(i))));
  return r;
}

struct LayoutCase {
  const char* what;
  std::string file;
  std::string data;  // the bytes the slot must hold
  std::uint16_t rate;
  std::uint16_t flags;
  std::uint16_t loop_begin;
  std::uint16_t loop_end;
};

// "FORM" plus body - 4 filler bytes puts "BODY" at offset body, so body must be at least 4. The
// four bytes after it are a length of 9 that matches no case's data; the table expects the data to
// be the tail alone.
std::string FormWithBodyAt(std::size_t body, const std::string& tail) {
  std::string f = "FORM" + std::string(body - 4, 'x') + "BODY" + Bytes({0, 0, 0, 9});
  return f + tail;
}

TEST(Loader, LayoutsTable) {
  const std::string data = Ramp(300, 3);
  // The 194/195 pair marks how far into the file BODY is still found: at 195 the file loads whole,
  // as raw data at 11000 Hz. ZALIK skips its 32-byte header and multiplies each byte by 4 modulo
  // 256: 3Fh gives FCh, 40h gives 00h, FFh gives FCh. QMV has a rate word and a flags word, plus
  // two loop words when bit 0 is set. The voice file's header is 19 text bytes plus 13, which is
  // 32 in all.
  const std::vector<LayoutCase> cases = {
      {"raw", data, data, 11000, 0, 0, 1},
      {"raw of exactly 2048 bytes (two reads)", Ramp(2048), Ramp(2048), 11000, 0, 0, 1},
      {"FORM with BODY at 12", FormWithBodyAt(12, data), data, 9000, 0x80, 0, 1},
      {"FORM with BODY at 194", FormWithBodyAt(194, data), data, 9000, 0x80, 0, 1},
      {"FORM with BODY at 195 loads whole", FormWithBodyAt(195, data), FormWithBodyAt(195, data), 11000, 0, 0, 1},
      {"FORM without BODY loads whole", "FORM" + data, "FORM" + data, 11000, 0, 0, 1},
      {"ZALIK scaled by 4", "ZALIK" + std::string(27, 'z') + Bytes({0x3F, 0x40, 0x01, 0xC0, 0xFF}),
       Bytes({0xFC, 0x00, 0x04, 0x00, 0xFC}), 8281, 0, 0, 1},
      {"QMV plain", "QMV" + Word(22050) + Word(0x0000) + data, data, 22050, 0, 0, 1},
      {"QMV signed with loop", "QMV" + Word(16000) + Word(0x0081) + Word(5) + Word(250) + data, data, 16000, 0x81, 5,
       250},
      {"QMV signed, no loop words", "QMV" + Word(8000) + Word(0x0080) + data, data, 8000, 0x80, 0, 1},
      {"voice file keeps 8000 Hz", "Creative Voice File" + Bytes({0x1A, 0x1A, 0, 0x0A, 1, 0x29, 0x11, 1, 0x2E, 1, 0, 0xD3, 0}) + data,
       data, 8000, 0, 0, 1},
      {"ZALIK shorter than its header is empty", "ZALIK" + std::string(10, 'z'), "", 8281, 0, 0, 1},
      {"QMV with loop shorter than its header is empty", "QMV" + Word(8000) + Word(1) + Word(2), "", 8000, 1, 2, 0},
      {"empty raw file", "", "", 11000, 0, 0, 1},
  };
  TempDir dir;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Write returns the file's path; each case replaces sample.snd.
    const Loaded r = Load(dir.Write("sample.snd", c.file));
    // Even empty and truncated files count as loaded.
    ASSERT_EQ(r.result, tov::LoadResult::Loaded);
    const tov::SampleSlot& s = r.slot;
    EXPECT_EQ(s.length, static_cast<std::int32_t>(c.data.size()));
    EXPECT_EQ(s.segment, kSegment);
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.flags, c.flags);
    EXPECT_EQ(r.slot.loop_begin, c.loop_begin);
    EXPECT_EQ(r.slot.loop_end, c.loop_end);
    EXPECT_EQ(r.bytes, c.data);
  }
}

TEST(Loader, QmvWithUnknownFlagsEndsTheProgram) {
  TempDir dir;
  // Flags 0002h are not a layout the loader accepts.
  const Loaded r = Load(dir.Write("NEW.QMV", "QMV" + Word(8000) + Word(0x0002) + Ramp(20)));
  EXPECT_EQ(r.result, tov::LoadResult::UnknownFlags);
  EXPECT_EQ(r.console, "");  // the loader reports; start-up prints the message and ends
  // The program ends only after the header was read into the slot: rate,
  // flags, loop words and the length behind the header are those of the file.
  const Loaded looped = Load(dir.Write("LOOP.QMV", "QMV" + Word(16000) + Word(0x0003) + Word(4) + Word(12) + Ramp(20)));
  EXPECT_EQ(looped.result, tov::LoadResult::UnknownFlags);
  const tov::SampleSlot& s = looped.slot;
  EXPECT_EQ(s.rate, 16000);
  EXPECT_EQ(s.flags, 0x0003);
  // 20 is the ramp, that is, everything after the 11-byte header.
  EXPECT_EQ(s.length, 20);
  EXPECT_EQ(looped.slot.loop_begin, 4);
  EXPECT_EQ(looped.slot.loop_end, 12);
}

TEST(Loader, MemoryTestUsesTheWholeFileSize) {
  TempDir dir;
  // 1000 bytes need segment + 62 + 2 paragraphs below the top.
  const std::string path = dir.Write("big.snd", Ramp(1000));
  // A byte address at the paragraph boundary that just leaves room; one paragraph (16 bytes) less
  // must fail.
  const std::uint32_t fits = (std::uint32_t{kSegment} + 64) * 16;
  EXPECT_EQ(Load(path, kSegment, fits).result, tov::LoadResult::Loaded);
  const Loaded r = Load(path, kSegment, fits - 16);
  EXPECT_EQ(r.result, tov::LoadResult::OutOfMemory);
  EXPECT_EQ(r.console, "");  // the loader reports; start-up prints the message and ends
  // The test counts the header too: a voice file whose data alone would fit.
  const std::string voice = dir.Write("v.voc", "Creative Voice File" + std::string(13, '\0') + Ramp(1000 - 32));
  EXPECT_EQ(Load(voice, kSegment, fits - 16).result, tov::LoadResult::OutOfMemory);
}

TEST(Loader, DataCrossesSegmentBoundariesContiguously) {
  TempDir dir;
  const std::string data = Ramp(70000, 1);
  // Segment 1FF0h is 1FF00h, so 70000 bytes run past 20000h and past 64 KB; the bytes must still
  // read back in order from DataStart.
  const Loaded r = Load(dir.Write("long.snd", data), 0x1FF0);
  EXPECT_EQ(r.slot.length, 70000);
  EXPECT_EQ(r.bytes, data);
}

TEST(Loader, SlotNames) {
  // Drive, backslash and slash prefixes are dropped, and the rest is upper-cased and then padded
  // or cut to 12 characters: "LONGNAME.SAMPLE" becomes "LONGNAME.SAM".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\SAMPLES\\drum.snd", "DRUM.SND    "},
      {"B:LONGNAME.SAMPLE", "LONGNAME.SAM"},
      {"examples/demo.snd", "DEMO.SND    "},
      {"sor.voi", "SOR.VOI     "},
      {"\x86l.snd", "\x8FL.SND      "},  // code page 437 letters are upper-cased too
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(tov::SlotNameOf(path), name) << path;
}

// Files made by sox, a program no one here wrote.
class SoxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const std::string wav = dir_.path() + "/tone.wav";
    // A quarter second of a 440 Hz sine as unsigned 8-bit mono at 22050 Hz; every other file is
    // converted from it.
    Sox("-n -r 22050 -c 1 -b 8 -e unsigned-integer " + wav + " synth 0.25 sine 440 fade 0 0.25 0.1");
    for (const char* type : {"8svx", "voc", "u8", "s8"}) {
      Sox(wav + " -t " + type + " " + dir_.path() + "/tone." + type);
    }
  }
  void Sox(const std::string& arguments) {
    // A failed sox call fails the test and shows the arguments that were used.
    ASSERT_EQ(std::system(("sox " + arguments + " 2>/dev/null").c_str()), 0) << arguments;
  }
  std::string File(const char* type) { return dir_.path() + "/tone." + type; }

  TempDir dir_;
};

TEST_F(SoxFiles, RawUnsignedAndSigned) {
  for (const char* type : {"u8", "s8"}) {
    const std::string bytes = testing_support::ReadFileBytes(File(type));
    const Loaded r = Load(File(type));
    EXPECT_EQ(r.slot.length, static_cast<std::int32_t>(bytes.size())) << type;
    EXPECT_EQ(r.slot.rate, 11000);
    // The expected bytes are the file's own, unchanged, for unsigned and signed input alike.
    EXPECT_EQ(r.slot.flags, 0);  // raw data is taken as unsigned, whatever it is
    EXPECT_EQ(r.bytes, bytes);
  }
}

TEST_F(SoxFiles, Iff8svxLoadsTheBodyAsSignedData) {
  const std::string file = testing_support::ReadFileBytes(File("8svx"));
  const std::string s8 = testing_support::ReadFileBytes(File("s8"));
  const Loaded r = Load(File("8svx"));
  const std::size_t body = file.find("BODY");
  ASSERT_NE(body, std::string::npos);
  // The body is everything after "BODY" and its four length bytes.
  EXPECT_EQ(r.slot.length, static_cast<std::int32_t>(file.size() - body - 8));
  EXPECT_EQ(r.slot.rate, 9000);  // the VHDR rate (22050) is not used
  EXPECT_EQ(r.slot.flags, 0x80);
  // Everything from the first body byte on: the signed samples (and any pad byte).
  EXPECT_EQ(r.bytes.substr(0, s8.size()), s8);
}

TEST_F(SoxFiles, VoiceFileFromOffset32) {
  const std::string file = testing_support::ReadFileBytes(File("voc"));
  const std::string u8 = testing_support::ReadFileBytes(File("u8"));
  const Loaded r = Load(File("voc"));
  // The header is the first 32 bytes, whatever the voice file's own block layout says.
  EXPECT_EQ(r.slot.length, static_cast<std::int32_t>(file.size() - 32));
  EXPECT_EQ(r.slot.rate, 8000);  // the time constant says 22050 Hz
  EXPECT_EQ(r.slot.flags, 0);
  EXPECT_EQ(r.bytes.substr(0, u8.size()), u8);
  EXPECT_EQ(r.bytes.back(), '\0');  // the terminator block is loaded too
}

}  // namespace
