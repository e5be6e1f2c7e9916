/*
 * Checks the sample writer: how the layout is picked from the extension, when a save name gets the
 * default directory, round trips of QMV and WAV files back through the real loader, saving
 * straight from PC memory, how Python's wave module and sox read the exported WAV, and saves that
 * must be refused. Load uses the slot-set form of LoadSampleFile, which fills slot 0 of a
 * SampleSlots, so loop points are read from its loop_begin and loop_end arrays. The UnsafeSave
 * fixture puts one known file in its directory and afterwards checks that this file is unchanged
 * and that it is the only entry left.
 */
#include "editor/files/sample_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "pc/pc.hpp"
#include "tests/support/restricted_child.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// The same default load segment the loader tests use.
constexpr std::uint16_t kSegment = tov::kHeapOriginParagraph + tov::kDriverParagraphs;

std::vector<std::uint8_t> Ramp(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // i*11+5 modulo 256; 11 is odd, so any 256 bytes in a row are all different.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 11 + 5);
  return v;
}

// Turns bytes into a string so they can be compared with file contents.
std::string Text(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

struct Loaded {
  tov::SampleSlots slots;
  std::vector<std::uint8_t> bytes;
};

// Loads a file with the real loader on a fresh PC, as a new run would.
Loaded Load(const std::string& path) {
  testing_support::TestHost host;
  pc::Pc pc(host);
  Loaded r;
  // Loads into slot 0 at kSegment; the result is not checked here, so a failed load shows up as an
  // empty or wrong slot.
  tov::LoadSampleFile(pc, r.slots, tov::kMemoryTop, path, 0, kSegment);
  const tov::SampleSlot& s = r.slots.slot[0];
  for (std::int32_t i = 0; i < s.length; ++i) r.bytes.push_back(pc.memory().Read8(s.DataStart() + static_cast<std::uint32_t>(i)));
  return r;
}

TEST(SampleWriter, LayoutByExtension) {
  using tov::SampleFileLayout;
  // Only a final ".wav", in any case, picks WAV. A bare name, "wav" alone, ".wave" and ".wav.bak"
  // all fall back to QMV.
  const std::vector<std::pair<std::string, SampleFileLayout>> cases = {
      {"DRUM.WAV", SampleFileLayout::Wav},   {"drum.wav", SampleFileLayout::Wav},  {"C:\\S\\x.Wav", SampleFileLayout::Wav},
      {"drum.qmv", SampleFileLayout::Qmv},   {"drum", SampleFileLayout::Qmv},      {"wav", SampleFileLayout::Qmv},
      {"drum.wave", SampleFileLayout::Qmv},  {"drum.wav.bak", SampleFileLayout::Qmv}};
  for (const auto& [name, layout] : cases) EXPECT_EQ(tov::LayoutForName(name), layout) << name;
}

TEST(SampleWriter, SaveNameGetsTheDefaultDirectoryOnlyWhenPlain) {
  // Pairs are (typed answer, expected name). The default directory is added only when the answer
  // has no drive colon, no leading backslash and no slash anywhere.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"drum.snd", "C:\\SAMPLES\\drum.snd"}, {"A:DRUM.SND", "A:DRUM.SND"}, {"\\DRUM.SND", "\\DRUM.SND"},
      {"sub/drum.wav", "sub/drum.wav"},      {"/tmp/x", "/tmp/x"}};
  for (const auto& [answer, name] : cases) EXPECT_EQ(tov::SaveFileName(answer, "C:\\SAMPLES\\"), name) << answer;
  EXPECT_EQ(tov::SaveFileName("drum.snd", ""), "drum.snd");
}

TEST(SampleWriter, QmvRoundTripGivesTheIdenticalSlot) {
  TempDir dir;
  const std::vector<std::uint8_t> data = Ramp(5000);
  // No flags, signed only, loop only, and both.
  for (const std::uint16_t flags : {0x00, 0x80, 0x01, 0x81}) {
    SCOPED_TRACE(flags);
    // Rate 22222, the flags under test, loop begin 123 and loop end 4567.
    const tov::SampleSound sound{22222, flags, 123, 4567};
    const std::string path = dir.path() + "/round.qmv";
    const tov::SaveResult saved = tov::SaveSlotFile(path, data, sound);
    ASSERT_TRUE(saved.ok) << saved.message;
    const Loaded r = Load(path);
    const tov::SampleSlot& s = r.slots.slot[0];
    EXPECT_EQ(r.bytes, data);
    EXPECT_EQ(s.rate, 22222);
    EXPECT_EQ(s.flags, flags);
    // The loop points come back only when the loop flag was saved; otherwise the loader reports
    // its defaults of 0 and 1.
    EXPECT_EQ(r.slots.loop_begin[0], (flags & tov::kLoopOn) ? 123 : 0);
    EXPECT_EQ(r.slots.loop_end[0], (flags & tov::kLoopOn) ? 4567 : 1);
    // The slot name comes from the saved path, "round.qmv", upper-cased and padded to 12.
    EXPECT_EQ(s.name, "ROUND.QMV   ");
  }
}

TEST(SampleWriter, SavesASlotFromPcMemoryAcrossSegments) {
  TempDir dir;
  testing_support::TestHost host;
  pc::Pc pc(host);
  tov::SampleSlots slots;
  tov::SampleSlot& s = slots.slot[1];
  // 2FF8h paragraphs is 2FF80h, 128 bytes below 30000h, so 300 bytes cross it.
  s.segment = 0x2FF8;  // the data crosses the 64 KB boundary at 30000h
  s.length = 300;
  s.rate = 8000;
  s.flags = tov::kSigned;
  const std::vector<std::uint8_t> data = Ramp(300);
  for (std::size_t i = 0; i < data.size(); ++i) pc.memory().Write8(s.DataStart() + static_cast<std::uint32_t>(i), data[i]);
  ASSERT_TRUE(tov::SaveSlotFile(pc, dir.path() + "/mem.qmv", slots, 1).ok);
  // "QMV", the rate 8000 as 40h 1Fh, the flags 0080h as 80h 00h, and no loop words because the
  // loop bit is clear. The data follows unchanged, since QMV keeps signed bytes as they are.
  EXPECT_EQ(ReadFileBytes(dir.path() + "/mem.qmv"), "QMV" + std::string("\x40\x1F\x80\x00", 4) + Text(data));
  // The slot and its data are as they were.
  EXPECT_EQ(s.length, 300);
  EXPECT_EQ(s.flags, tov::kSigned);
  EXPECT_EQ(pc.memory().Read8(s.DataStart() + 299), data[299]);
}

TEST(SampleWriter, WavBytesAndLoopRoundTrip) {
  TempDir dir;
  const std::vector<std::uint8_t> data = {0x00, 0x7F, 0x80, 0xFF, 0x01};
  const std::string path = dir.path() + "/x.WAV";
  // Rate 16000, signed and looped, loop from 1 to 4.
  ASSERT_TRUE(tov::SaveSlotFile(path, data, {16000, tov::kSigned | tov::kLoopOn, 1, 4}).ok);
  const std::string file = ReadFileBytes(path);
  // A 12-byte RIFF header, a 24-byte fmt chunk, an 8-byte data header, 5 data bytes plus one pad
  // byte to reach an even length, and a 68-byte smpl chunk.
  ASSERT_EQ(file.size(), 12u + 24u + 8u + 6u + 68u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(file.substr(36, 8), std::string("data\x05\x00\x00\x00", 8));
  EXPECT_EQ(file.substr(44, 6), std::string("\x80\xFF\x00\x7F\x81\x00", 6));  // XOR 80h, then the pad byte
  EXPECT_EQ(file.substr(50, 4), "smpl");
  // Back through the loader: unsigned now, the same loop.
  const Loaded r = Load(path);
  // The loader takes the 5 data bytes without the pad byte. The data is now unsigned, so only the
  // loop flag stays set, and the loop comes back from the smpl chunk.
  EXPECT_EQ(Text(r.bytes), file.substr(44, 5));
  EXPECT_EQ(r.slots.slot[0].rate, 16000);
  EXPECT_EQ(r.slots.slot[0].flags, tov::kLoopOn);
  EXPECT_EQ(r.slots.loop_begin[0], 1);
  EXPECT_EQ(r.slots.loop_end[0], 4);
}

// The WAV file as other programs read it.
class WavExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  }
  TempDir dir_;
};

TEST_F(WavExport, PythonWaveAndSoxReadIt) {
  const std::vector<std::uint8_t> data = Ramp(1001);
  // Unsigned without a loop, and signed with a loop.
  for (const std::uint16_t flags : {0x00, 0x81}) {
    SCOPED_TRACE(flags);
    const std::string path = dir_.path() + "/export.wav";
    ASSERT_TRUE(tov::SaveSlotFile(path, data, {12345, flags, 10, 900}).ok);
    std::string expected;
    // What any WAV reader should see: signed data flipped to unsigned with XOR 80h, unsigned data
    // as it is.
    for (std::uint8_t b : data) expected.push_back(static_cast<char>((flags & tov::kSigned) ? b ^ 0x80 : b));

    const std::string frames = dir_.path() + "/python.raw";
    // Python prints channels, sample width, rate, frame count and compression type, then writes
    // the frames out raw for comparison.
    const auto py = testing_support::Run(
        {"/usr/bin/env",
         {"python3", "-c",
          "import sys, wave\n"
          "w = wave.open(sys.argv[1])\n"
          "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.getcomptype())\n"
          "open(sys.argv[2], 'wb').write(w.readframes(w.getnframes()))\n",
          path, frames},
         {},
         "",
         ""});
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(py.out, "1 1 12345 1001 NONE\n");
    EXPECT_EQ(ReadFileBytes(frames), expected);

    const std::string raw = dir_.path() + "/sox.raw";
    // sox converts the file to raw unsigned 8-bit, which must equal the same expected frames.
    const auto sox = testing_support::Run({"/usr/bin/sox", {path, "-t", "u8", raw}, {}, "", ""});
    ASSERT_EQ(sox.exit_code, 0) << sox.err;
    EXPECT_EQ(ReadFileBytes(raw), expected);
    // sox --i -r prints only the sample rate.
    const auto info = testing_support::Run({"/usr/bin/sox", {"--i", "-r", path}, {}, "", ""});
    EXPECT_EQ(info.out, "12345\n");
  }
}

// Saving where it cannot succeed: the old file stays byte for byte, no
// temporary file is left, and the message says why.
class UnsafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The owner has full access to the directory, and others can read it and enter it.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // The old file is saved under an upper-case name, so tests that name it in lower case check
    // the case-blind lookup.
    old_ = dir_.Write("OLD.QMV", "QMV old file contents");
  }
  void TearDown() override { fs::permissions(dir_.path(), fs::perms::owner_all); }
  void ExpectOldFileAlone() const {
    EXPECT_EQ(ReadFileBytes(old_), "QMV old file contents");
    // Exactly one entry: no temporary file and no new file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
  }

  TempDir dir_;
  std::string old_;
  const std::vector<std::uint8_t> data_ = Ramp(20000);
  // Rate 11000, no flags, and the default loop of 0 to 1.
  const tov::SampleSound sound_{11000, 0, 0, 1};
};

TEST_F(UnsafeSave, OverAReadOnlyFile) {
  fs::permissions(old_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const tov::SaveResult r = tov::SaveSlotFile(dir_.path() + "/old.qmv", data_, sound_);  // found without regard to case
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Can't save: the file is write-protected.");
  ExpectOldFileAlone();
}

TEST_F(UnsafeSave, IntoAReadOnlyDirectory) {
  // The file is writable by anyone, so only the directory can block the write. Both an overwrite
  // and a new name are tried in the restricted child.
  fs::permissions(old_, fs::perms::all);  // the file itself may be written by anyone
  const auto answer = testing_support::InRestrictedChild({true, std::nullopt}, [&] {
    return tov::SaveSlotFile(old_, data_, sound_).message + "|" + tov::SaveSlotFile(dir_.path() + "/NEW.WAV", data_, sound_).message;
  });
  // The child must have returned an answer at all.
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "Can't save: no permission to write there.|Can't save: no permission to write there.");
  ExpectOldFileAlone();
}

TEST_F(UnsafeSave, OntoAFullDisk) {
  // 20000 data bytes are saved under the child's restrictions; the message must say the file is
  // too large.
  const auto answer = testing_support::InRestrictedChild({false, 8192}, [&] { return tov::SaveSlotFile(old_, data_, sound_).message; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "Can't save: the file is too large.");
  ExpectOldFileAlone();
}

TEST_F(UnsafeSave, IntoAMissingDirectoryOrOverADirectory) {
  // A path through a directory that does not exist, then a name that is a directory.
  EXPECT_EQ(tov::SaveSlotFile(dir_.path() + "/nodir/X.QMV", data_, sound_).message, "Can't save: no such directory.");
  fs::create_directory(dir_.path() + "/SUB");
  EXPECT_EQ(tov::SaveSlotFile(dir_.path() + "/SUB", data_, sound_).message, "Can't save: that name is a directory.");
  // Removing SUB again lets the one-entry check pass.
  fs::remove(dir_.path() + "/SUB");
  ExpectOldFileAlone();
}

TEST(SampleWriter, TargetExistsFindsFilesWithoutRegardToCase) {
  TempDir dir;
  dir.Write("DRUM.WAV", "x");
  EXPECT_TRUE(tov::SaveTargetExists(dir.path() + "/drum.wav"));
  EXPECT_FALSE(tov::SaveTargetExists(dir.path() + "/other.wav"));
  // A directory is not a file to overwrite.
  EXPECT_FALSE(tov::SaveTargetExists(dir.path()));  // a directory is not a file to overwrite
  fs::permissions(dir.path() + "/DRUM.WAV", fs::perms::none);
  EXPECT_TRUE(tov::SaveTargetExists(dir.path() + "/DRUM.WAV"));  // unreadable, still there
}

}  // namespace
