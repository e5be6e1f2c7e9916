/*
 * Checks how WAV files become sample slots: small helpers build RIFF files byte by byte, the files
 * are written to a temporary folder, and LoadSampleFile loads them into a fresh emulated PC. The
 * slot's fields and the bytes it placed in memory are then compared with expected values. The
 * per-frame conversion and the rate step are also tested directly. Damaged files must load
 * unchanged as raw data, and files made by sox are checked against a separate Python conversion
 * and against sox's own 8-bit output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "editor/files/wav_reader.hpp"
#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

using namespace std::string_literals;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Every load targets this segment (the heap origin moved on by the driver's paragraphs), with
// kMemoryTop as the upper bound.
constexpr std::uint16_t kSegment = tov::kHeapOriginParagraph + tov::kDriverParagraphs;

// What one load leaves behind: the slot's fields and a copy of its data read back from emulated
// memory.
struct Loaded {
  tov::SampleSlot slot;
  std::string bytes;  // the slot's bytes in memory
};

// A fresh host and PC per call keep the cases apart; the loader's result is ignored, and only the
// slot and the bytes it placed are judged.
Loaded Load(const std::string& path) {
  testing_support::TestHost host;
  pc::Pc pc(host);
  Loaded r;
  (void)tov::LoadSampleFile(pc, path, kSegment, tov::kMemoryTop, r.slot);
  const tov::SampleSlot& s = r.slot;
  for (std::int32_t i = 0; i < s.length; ++i) {
    r.bytes.push_back(static_cast<char>(pc.memory().Read8(s.DataStart() + static_cast<std::uint32_t>(i))));
  }
  return r;
}

// Little-endian encoding of the low `bytes` bytes of v, as WAV headers need; Le(0x0102, 2) gives
// the bytes 02 then 01.
std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

std::string Chunk(const std::string& id, const std::string& body) {
  // The size field counts only the body, and an odd body gets one zero pad byte after it, so a
  // 99-byte body takes 8 + 99 + 1 = 108 bytes.
  return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string Fmt(int format, int channels, std::uint32_t rate, int bits) {
  // Block align and byte rate are derived from the other fields: mono 8-bit at 22050 Hz gives
  // align 1 and byte rate 22050, and for 12 bits the integer division truncates the align to 1.
  const int align = channels * bits / 8;
  return Chunk("fmt ", Le(static_cast<std::uint32_t>(format), 2) + Le(static_cast<std::uint32_t>(channels), 2) +
                           Le(rate, 4) + Le(rate * static_cast<std::uint32_t>(align), 4) +
                           Le(static_cast<std::uint32_t>(align), 2) + Le(static_cast<std::uint32_t>(bits), 2));
}

std::string Smpl(std::uint32_t first, std::uint32_t last) {
  // After 28 zero bytes of header fields come a loop count of 1 and another zero field, then one
  // loop record whose start and end frames are first and last, with the end included.
  return Chunk("smpl", std::string(28, '\0') + Le(1, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(first, 4) + Le(last, 4) +
                           Le(0, 4) + Le(0, 4));
}

// The RIFF size covers the WAVE tag plus all chunks, hence the + 4.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks; }

std::string Ramp(std::size_t n) {
  std::string s;
  // Distinct, changing bytes (3, 8, 13, ...) make a dropped or misplaced frame show.
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 5 + 3) & 0xFF));
  return s;
}

TEST(WavFrameToByte, RoundsHalfUpClipsAndAverages) {
  struct Case {
    const char* what;
    tov::WavLayout layout;
    std::string frame;
    std::uint8_t byte;
  };
  auto layout = [](tov::WavSampleKind kind, std::uint16_t channels, std::uint16_t width) {
    tov::WavLayout l;
    l.kind = kind;
    l.channels = channels;
    l.bytes_per_sample = width;
    l.frame_bytes = static_cast<std::uint16_t>(channels * width);
    return l;
  };
  using K = tov::WavSampleKind;
  // The expected bytes show the rule: channels are averaged, integers are scaled to 8 bits with
  // halves rounded up and then clipped, and floats are scaled by 128. In stereo 16-bit, 0x4000
  // (16384) and 0xE000 (-8192) average 4096, and 4096 / 256 = 16 = 0x10; 0x7FFF gives 127.996,
  // which rounds to 128 and clips to 0x7F. Unsigned 8-bit bytes keep their value.
  const std::vector<Case> cases = {
      {"8-bit kept", layout(K::UnsignedInt, 1, 1), "\xC3", 0xC3},
      {"8-bit stereo 1.5 rounds up", layout(K::UnsignedInt, 2, 1), std::string("\x01\x02", 2), 0x02},
      {"16-bit 127 rounds down", layout(K::SignedInt, 1, 2), Le(127, 2), 0x00},
      {"16-bit 128 rounds up", layout(K::SignedInt, 1, 2), Le(128, 2), 0x01},
      {"16-bit -128 rounds up to 0", layout(K::SignedInt, 1, 2), Le(0xFF80, 2), 0x00},
      {"16-bit -129", layout(K::SignedInt, 1, 2), Le(0xFF7F, 2), 0xFF},
      {"16-bit top clips", layout(K::SignedInt, 1, 2), Le(0x7FFF, 2), 0x7F},
      {"16-bit bottom", layout(K::SignedInt, 1, 2), Le(0x8000, 2), 0x80},
      {"24-bit", layout(K::SignedInt, 1, 3), Le(0x123456, 3), 0x12},
      {"32-bit negative", layout(K::SignedInt, 1, 4), Le(0xC0000000, 4), 0xC0},
      {"16-bit stereo average", layout(K::SignedInt, 2, 2), Le(0x4000, 2) + Le(0xE000, 2), 0x10},
      {"float 0.5", layout(K::Float, 1, 4), Le(0x3F000000, 4), 0x40},
      {"float 1.0 clips", layout(K::Float, 1, 4), Le(0x3F800000, 4), 0x7F},
      {"float -1.0", layout(K::Float, 1, 4), Le(0xBF800000, 4), 0x80},
      {"float -8.0 clips", layout(K::Float, 1, 4), Le(0xC1000000, 4), 0x80},
      {"float NaN is silence", layout(K::Float, 1, 4), Le(0x7FC00000, 4), 0x00},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(c.frame.data());
    EXPECT_EQ(tov::WavFrameToByte(c.layout, {p, c.frame.size()}), c.byte) << c.what;
  }
}

TEST(WavFrameStep, SmallestStepThatFitsTheRate) {
  // The step is the smallest divisor that brings the rate to 65535 or less: 131070 / 2 = 65535
  // fits, 131071 needs 3, and 0xFFFFFFFF / 65537 = 65535 exactly.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
      {8000, 1}, {65535, 1}, {65536, 2}, {96000, 2}, {131070, 2}, {131071, 3}, {192000, 3},
      {0xFFFFFF22u, 65537}, {0xFFFFFFFFu, 65537}};  // a damaged header near 2^32 never gives a step of 0
  for (const auto& [rate, step] : cases) EXPECT_EQ(tov::WavFrameStep(rate), step) << rate;
}

TEST(WavReader, HandMadeFiles) {
  struct Case {
    const char* what;
    std::string file;
    std::string data;
    std::uint16_t rate, flags, loop_begin, loop_end;
  };
  const std::string data = Ramp(100);
  const std::string fmt8 = Fmt(1, 1, 22050, 8);
  std::string frames16;  // 0x0100 * i: bytes i after rounding
  std::string kept;
  // Sixty frames of i << 8 each convert to byte i; with step 3 the 192000 Hz case keeps frames 0,
  // 3, ..., 57, twenty in all, which is what kept collects.
  for (int i = 0; i < 60; ++i) {
    frames16 += Le(static_cast<std::uint32_t>(i) << 8, 2);
    if (i % 3 == 0) kept.push_back(static_cast<char>(i));
  }
  std::string kept_by_2;
  // Even-indexed frames, which is what step 2 keeps at 96000 Hz.
  for (std::size_t i = 0; i < data.size(); i += 2) kept_by_2.push_back(data[i]);
  // Without a usable loop the slot has flags 0 and loop 0..1. A valid loop sets flag 0x01 and its
  // end becomes exclusive, so smpl 10..19 gives 10..20. Signed and float sources carry 0x80. At
  // 192000 Hz the rate becomes 192000 / 3 = 64000, and the loop 7..31 becomes 2..11 in kept
  // frames.
  const std::vector<Case> cases = {
      {"8-bit, chunks in any order, LIST skipped", Riff(Chunk("LIST", "INFOxxxxx") + fmt8 + Chunk("data", data)), data,
       22050, 0, 0, 1},
      {"odd data chunk with a pad byte, then smpl", Riff(fmt8 + Chunk("data", data.substr(0, 99)) + Smpl(10, 19)),
       data.substr(0, 99), 22050, 0x01, 10, 20},
      {"loop to the last frame", Riff(fmt8 + Chunk("data", data) + Smpl(0, 99)), data, 22050, 0x01, 0, 100},
      {"loop past the sample stays off", Riff(fmt8 + Chunk("data", data) + Smpl(0, 100)), data, 22050, 0, 0, 1},
      {"reversed loop stays off", Riff(fmt8 + Chunk("data", data) + Smpl(20, 19)), data, 22050, 0, 0, 1},
      {"192000 Hz keeps every third frame", Riff(Fmt(1, 1, 192000, 16) + Chunk("data", frames16) + Smpl(7, 31)), kept,
       64000, 0x81, 2, 11},
      {"96000 Hz keeps every second frame", Riff(Fmt(1, 1, 96000, 8) + Chunk("data", data)), kept_by_2, 48000, 0, 0, 1},
      {"extensible with float inside",
       Riff(Chunk("fmt ", Le(0xFFFE, 2) + Le(1, 2) + Le(8000, 4) + Le(32000, 4) + Le(4, 2) + Le(32, 2) + Le(22, 2) +
                              Le(32, 2) + Le(4, 4) + Le(3, 2) + "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s) +
            Chunk("data", Le(0x3F000000, 4) + Le(0xBF000000, 4))),
       "\x40\xC0", 8000, 0x80, 0, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded r = Load(dir.Write("s.wav", c.file));
    const tov::SampleSlot& s = r.slot;
    EXPECT_EQ(s.length, static_cast<std::int32_t>(c.data.size()));
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.flags, c.flags);
    EXPECT_EQ(r.slot.loop_begin, c.loop_begin);
    EXPECT_EQ(r.slot.loop_end, c.loop_end);
    EXPECT_EQ(r.bytes, c.data);
  }
}

TEST(WavReader, DamagedFilesLoadAsRawData) {
  const std::string data = Ramp(40);
  const std::string fmt8 = Fmt(1, 1, 22050, 8);
  // Each file is broken in one way, for example 41 data bytes declared where only 40 follow. The
  // slot must then hold the whole file, header included, at rate 11000 with no flags.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"data chunk past the end", Riff(fmt8 + "data" + Le(41, 4) + data)},
      {"fmt chunk past the end", Riff("fmt " + Le(400, 4) + data)},
      {"no data chunk", Riff(fmt8 + Chunk("junk", data))},
      {"no fmt chunk", Riff(Chunk("data", data))},
      {"unknown format (ADPCM)", Riff(Fmt(2, 1, 22050, 4) + Chunk("data", data))},
      {"12-bit integer", Riff(Fmt(1, 1, 22050, 12) + Chunk("data", data))},
      {"64-bit float", Riff(Fmt(3, 1, 22050, 64) + Chunk("data", data))},
      {"zero channels", Riff(Fmt(1, 0, 22050, 8) + Chunk("data", data))},
      {"short fmt chunk", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + Chunk("data", data))},
      {"extensible with an unknown GUID",
       Riff(Chunk("fmt ", Le(0xFFFE, 2) + Le(1, 2) + Le(8000, 4) + Le(8000, 4) + Le(1, 2) + Le(8, 2) + Le(22, 2) + Le(8, 2) +
                              Le(4, 4) + Le(1, 2) + std::string(14, 'x')) +
            Chunk("data", data))},
      {"header only", "RIFF" + Le(4, 4) + "WAVE"},
  };
  TempDir dir;
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    const Loaded r = Load(dir.Write("bad.wav", file));
    EXPECT_EQ(r.slot.rate, 11000);
    EXPECT_EQ(r.slot.flags, 0);
    EXPECT_EQ(r.bytes, file);
  }
}

// WAV files written by sox, compared with tools/wav_to_slot.py, a conversion
// written separately from the loader.
class SoxWavFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // std::system returns nonzero when a tool is missing or fails, and GTEST_SKIP then skips the
    // test instead of failing it.
    if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  }
  std::string Sox(const std::string& name, const std::string& options, const std::string& synth) {
    const std::string path = dir_.path() + "/" + name;
    // -n gives sox a null input so that synth alone makes the signal, -D turns off dithering so
    // the output is repeatable, and synth 0.2 makes 0.2 seconds of sound.
    const std::string command = "sox -D -n " + options + " " + path + " synth 0.2 " + synth + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  // What the reference conversion makes of `wav`: "rate flags begin end" and the bytes.
  std::pair<std::string, std::string> Reference(const std::string& wav) {
    const std::string out = dir_.path() + "/reference.bin";
    const auto r = testing_support::Run({"/usr/bin/env",
                                         {"python3", std::string(TOV_SOURCE_DIR) + "/tests/files/tools/wav_to_slot.py", wav, out},
                                         {},
                                         "",
                                         ""});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string fields = r.out;
    while (!fields.empty() && fields.back() == '\n') fields.pop_back();
    return {fields, ReadFileBytes(out)};
  }

  TempDir dir_;
};

TEST_F(SoxWavFiles, MatchTheReferenceConversion) {
  struct Case {
    const char* name;
    const char* options;
    const char* synth;
    std::uint16_t flags;
  };
  // The flags column expects 0x80 for signed-integer and float sources and 0 for unsigned 8-bit
  // ones.
  const std::vector<Case> cases = {
      {"u8.wav", "-r 22050 -c 1 -b 8 -e unsigned-integer", "sine 440 gain -1", 0x00},
      {"s16.wav", "-r 16000 -c 1 -b 16 -e signed-integer", "sine 300 sine 0 gain -0.1", 0x80},
      {"s24.wav", "-r 44100 -c 1 -b 24 -e signed-integer", "whitenoise gain -3", 0x80},
      {"s32.wav", "-r 8000 -c 1 -b 32 -e signed-integer", "square 200", 0x80},
      {"float.wav", "-r 11025 -c 1 -b 32 -e floating-point", "sine 1000", 0x80},
      {"stereo16.wav", "-r 32000 -c 2 -b 16 -e signed-integer", "sine 300 sine 777", 0x80},
      {"stereo8.wav", "-r 8000 -c 2 -b 8 -e unsigned-integer", "whitenoise whitenoise", 0x00},
      {"quad24.wav", "-r 96000 -c 4 -b 24 -e signed-integer", "sine 500 whitenoise square 50 sine 3000", 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = Sox(c.name, c.options, c.synth);
    const Loaded r = Load(wav);
    const auto [fields, bytes] = Reference(wav);
    const tov::SampleSlot& s = r.slot;
    std::ostringstream mine;
    mine << s.rate << ' ' << s.flags << ' ' << r.slot.loop_begin << ' ' << r.slot.loop_end;
    EXPECT_EQ(mine.str(), fields);
    EXPECT_EQ(s.flags, c.flags);
    // The lowest rate here, 8000 Hz for 0.2 s, gives 1600 frames, so a length above 1000 shows
    // that the data was not cut short.
    EXPECT_GT(s.length, 1000);
    EXPECT_EQ(r.bytes, bytes);
  }
}

TEST_F(SoxWavFiles, SixteenBitMatchesSoxOwnConversion) {
  const std::string wav = Sox("s16.wav", "-r 22050 -c 1 -b 16 -e signed-integer", "sine 440 sine 0 gain -0.5");
  const std::string raw = dir_.path() + "/s8.raw";
  // sox's own conversion to raw signed 8-bit is the expected output, so the loader's rounding must
  // agree with it byte for byte for this signal.
  ASSERT_EQ(std::system(("sox -D " + wav + " -t s8 " + raw).c_str()), 0);
  const Loaded r = Load(wav);
  EXPECT_EQ(r.slot.rate, 22050);
  EXPECT_EQ(r.slot.length, 4410);  // 0.2 s
  EXPECT_EQ(r.bytes, ReadFileBytes(raw));
}

}  // namespace
