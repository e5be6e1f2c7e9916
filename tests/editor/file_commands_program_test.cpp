// Load, Save, Record and Output while editing, run as tov on the headless
// host with key scripts and checked through the state dump.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/wav_file.hpp"
#include "tests/support/audio_analysis.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

using Env = std::map<std::string, std::optional<std::string>>;

// Byte i is i x step + 3 truncated to eight bits, so a 50-byte ramp of step 7 wraps past 255.
std::string Ramp(std::size_t length, int step) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * static_cast<std::size_t>(step) + 3);
  return bytes;
}

std::string Repeat(const std::string& token, int times) {
  std::string out;
  // Each token ends in a space, so the result can be followed directly by the next key.
  for (int i = 0; i < times; ++i) out += token + " ";
  return out;
}

class FileCommandsProgram : public ::testing::Test {
 protected:
  // Runs `program` (tov unless given) in the test directory; returns state.json.
  std::string Run(const std::vector<std::string>& args, const std::string& keys, Env env = {},
                  const std::string& program = TOV_BINARY) {
    // These three are assigned after the caller's entries, so they always override any the caller
    // gave.
    env["TOV_HOST"] = "headless";
    env["TOV_KEYS"] = keys;
    env["TOV_DUMP"] = Dump();
    // Runs in the test's temporary directory, so relative file names in the arguments and key
    // scripts resolve there.
    const auto r = testing_support::Run({program, args, env, dir_.path(), ""});
    // The key script goes into the failure message along with stderr.
    EXPECT_EQ(r.exit_code, 0) << keys << "\n" << r.err;
    return ReadFileBytes(Dump() + "/state.json");
  }
  std::string Dump() const { return dir_.path() + "/dump"; }
  std::string SlotBytes(int slot) const { return ReadFileBytes(Dump() + "/slot" + std::to_string(slot) + ".bin"); }
  // "length", "rate", "flags", "loopBegin", "loopEnd" of a slot in state.json.
  std::vector<std::int64_t> SlotFields(const std::string& json, std::size_t slot) const {
    std::vector<std::int64_t> v;
    // The field order is fixed, so two slots can be compared field by field as vectors.
    for (const char* key : {"length", "rate", "flags", "loopBegin", "loopEnd"}) {
      v.push_back(JsonNumber(json, key, slot));
    }
    return v;
  }
  TempDir dir_;
};

// ---- Save -------------------------------------------------------------------

TEST_F(FileCommandsProgram, SavedQmvLoadsBackToTheIdenticalSlotInANewRun) {
  for (int flags : {0x00, 0x01, 0x80, 0x81}) {
    SCOPED_TRACE(flags);
    std::string header = "QMV";
    // The header is QMV, the rate's two bytes low byte first, the flag byte and a zero.
    header += {'\x40', '\x1F', static_cast<char>(flags), '\0'};  // 8000 Hz
    // Flag bit 0 adds the loop begin and end as two 16-bit values.
    if (flags & 1) header += {'\x03', '\0', '\x09', '\0'};          // loop 3..9
    dir_.Write("IN.QMV", header + Ramp(50, 7));
    // Each pass starts without out.qmv, so the second run cannot load a file left by an earlier
    // pass.
    std::remove((dir_.path() + "/out.qmv").c_str());
    // Six Bksp clear the offered name before out.qmv is typed.
    const std::string before = Run({"IN.QMV"}, "F S " + Repeat("Bksp", 6) + "\"out.qmv\" Enter Esc F E");
    const std::string bytes_before = SlotBytes(0);
    const std::string after = Run({"out.qmv"}, "F E");
    // The second run reads only the saved file, so equal fields show that the header survived the
    // round trip.
    EXPECT_EQ(SlotFields(after, 0), SlotFields(before, 0));
    // Without a loop, the slot reports a begin of 0 and an end of 1.
    EXPECT_EQ(SlotFields(after, 0), (std::vector<std::int64_t>{50, 8000, flags, flags & 1 ? 3 : 0, flags & 1 ? 9 : 1}));
    EXPECT_EQ(SlotBytes(0), bytes_before);
    // Saving and loading kept the bytes exactly as the 50-byte ramp that was written in.
    EXPECT_EQ(bytes_before, Ramp(50, 7));
  }
}

TEST_F(FileCommandsProgram, SaveOffersTheFileNameWhenTheSlotNameCannotSpellIt) {
  // "日本.snd": two characters that code page 437 lacks, so the slot is
  // named "■■.SND"; Save offers the name the file was loaded from.
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.snd";
  const std::string path = dir_.Write(name, Ramp(40, 3));
  // Enter takes the offered name and Y answers the prompt that follows.
  const std::string json = Run({name}, "F S Enter Y Esc F E");
  // The slot name is padded with spaces to 12 characters.
  EXPECT_EQ(testing_support::JsonValues(json, "name")[0], "\"\u25A0\u25A0.SND      \"");
  // The raw input is rewritten under its own name as QMV, with a seven-byte header in front of the
  // same 40 bytes.
  EXPECT_EQ(ReadFileBytes(path), std::string("QMV\xF8\x2A\0\0", 7) + Ramp(40, 3));
}

// ---- Load -------------------------------------------------------------------

// The default directory patched into a copy of tov, as the settings patcher
// writes it.
TEST_F(FileCommandsProgram, LoadPutsTheDefaultDirectoryOnlyInFrontOfPlainNames) {
  std::string program = ReadFileBytes(TOV_BINARY);
  const std::string marker = std::string("cFgR") + "eC>";
  const std::size_t at = program.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string directory = "SUB\\";
  // The directory's length goes at a fixed offset from the marker, and its characters follow right
  // after it.
  program[at + 37] = static_cast<char>(directory.size());
  program.replace(at + 38, directory.size(), directory);
  const std::string patched = dir_.Write("tov-patched", program);
  // The copy must be executable to be run in place of tov.
  ASSERT_EQ(::chmod(patched.c_str(), 0755), 0);
  dir_.Write("SUB/snare", std::string(100, '\x10'));
  dir_.Write("KICK", std::string(50, '\x20'));
  dir_.Write("DRUM", std::string(700, '\x30'));

  struct Case {
    const char* typed;
    std::int64_t length;  // of the lower sample afterwards (1: the stand-in stays)
    std::int64_t beeps;
  };
  // A plain name gets the directory in front, so snare is found in SUB while KICK is not and
  // beeps. A drive, a dot path or a directory in the name is used as typed, and SUB\SNARE still
  // finds snare.
  for (const Case& c : {Case{"snare", 100, 0}, Case{"KICK", 1, 1}, Case{"A:KICK", 50, 0}, Case{".\\KICK", 50, 0},
                        Case{"SUB\\SNARE", 100, 0}}) {
    SCOPED_TRACE(c.typed);
    // With one file the lower window holds a one-byte stand-in.
    const std::string json = Run({"A:DRUM"}, std::string("A-L \"") + c.typed + "\" Enter Esc F E", {}, patched);
    EXPECT_EQ(JsonNumber(json, "length", 1), c.length);
    EXPECT_EQ(JsonNumber(json, "beeps"), c.beeps);
    // Slot 0 keeps DRUM's 700 bytes in every case.
    EXPECT_EQ(JsonNumber(json, "length", 0), 700);
  }
}

// ---- Record -----------------------------------------------------------------

// A sine tone as a 16-bit WAV file at 44100 Hz.
void WriteTone(const std::string& path, double frequency_hz, double seconds) {
  std::string error;
  auto wav = host::WavWriter::Create(path, 44100, error);
  ASSERT_TRUE(wav) << error;
  // 3 seconds at 44100 Hz is 132300 samples, with an amplitude of 12000 out of 32767.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * frequency_hz * static_cast<double>(i) / 44100));
  }
  ASSERT_TRUE(wav->Append(samples, error)) << error;
  ASSERT_TRUE(wav->Finish(error)) << error;
}

// The frequency of a tone in unsigned 8-bit samples at `rate_hz`.
double ToneFrequencyOf(const std::string& bytes, double rate_hz) {
  std::vector<std::int16_t> s;
  // Converts unsigned 8-bit to signed 16-bit: 80h becomes 0 and each step is worth 256.
  for (char b : bytes) s.push_back(static_cast<std::int16_t>((static_cast<std::uint8_t>(b) - 128) * 256));
  // ToneFrequency assumes kAudioRate, so scaling by rate_hz / kAudioRate gives the tone's
  // frequency at the rate the bytes were recorded.
  return testing_support::ToneFrequency(s, 0, s.size()) * rate_hz / testing_support::kAudioRate;
}

TEST_F(FileCommandsProgram, RecordedToneComesBackAtItsPitchAndTheStopKeyIsACommand) {
  dir_.Write("A", Ramp(3000, 1));
  dir_.Write("B", Ramp(500, 1));
  WriteTone(dir_.path() + "/tone.wav", 1000, 3);
  // Recording at 10000 Hz; after a second Space stops it and then switches
  // to the lower window.
  const std::string json = Run({"A", "B", "/S"}, "D R Enter Y wait:1000 Space Esc F E",
                               {{"TOV_AUDIO_IN", dir_.path() + "/tone.wav"}});
  const std::int64_t length = JsonNumber(json, "length", 1);
  // About one second at 10000 Hz, with 300 bytes of slack for the timing of the stop.
  EXPECT_NEAR(static_cast<double>(length), 10000, 300);
  EXPECT_EQ(SlotBytes(1).size(), static_cast<std::size_t>(length));
  EXPECT_EQ(JsonNumber(json, "rate", 1), 10000);
  EXPECT_EQ(JsonNumber(json, "flags", 1), 0);
  // A 1000 Hz tone recorded at 10000 Hz must play back at 1000 Hz, within 10 Hz.
  EXPECT_NEAR(ToneFrequencyOf(SlotBytes(1), 10000), 1000, 10);
  EXPECT_EQ(JsonNumber(json, "activeWindow"), 1);
  // The upper slot keeps A's bytes; the recording only replaced slot 1.
  EXPECT_EQ(JsonNumber(json, "length", 0), 3000);
  EXPECT_EQ(SlotBytes(0), Ramp(3000, 1));
  EXPECT_EQ(JsonNumber(json, "length", 2), 0);  // the paste buffer ("clipBuffer" comes after the slots)
  EXPECT_EQ(JsonNumber(json, "beeps"), 0);
}

TEST_F(FileCommandsProgram, RecordTakesRatesFrom4000To12000) {
  dir_.Write("A", Ramp(3000, 1));
  dir_.Write("B", Ramp(500, 1));
  struct Case {
    const char* rate;
    const char* go_on;      // the answer to "Press Y to digitize to lower!"
    double actual_rate_hz;  // 0: nothing is recorded
  };
  // 3999 and 12001 fall outside the range and record nothing, and N or Esc at the confirmation
  // records nothing either. The 12000 case expects a true rate that differs from the typed one.
  for (const Case& c : {Case{"3999", "Y", 0}, Case{"4000", "Y", 4000}, Case{"12000", "Y", 1e6 / 83},
                        Case{"12001", "Y", 0}, Case{"10000", "N", 0}, Case{"10000", "Esc", 0}}) {
    SCOPED_TRACE(std::string(c.rate) + " " + c.go_on);
    // Five Bksp clear the offered rate before the typed one is entered.
    const std::string json = Run({"A", "B", "/S"}, "D R " + Repeat("Bksp", 5) + "\"" + c.rate + "\" Enter " + c.go_on +
                                                       " wait:300 Space Esc F E");
    EXPECT_EQ(JsonNumber(json, "activeWindow"), 1);
    if (c.actual_rate_hz == 0) {
      // With nothing recorded, slot 1 still holds B as loaded: 500 bytes at rate 11000.
      EXPECT_EQ(SlotFields(json, 1), (std::vector<std::int64_t>{500, 11000, 0, 0, 1}));
      EXPECT_EQ(SlotBytes(1), Ramp(500, 1));
    } else {
      // The length is 0.3 seconds at the true rate, within 3 percent, while the stored rate is the
      // typed one.
      EXPECT_NEAR(static_cast<double>(JsonNumber(json, "length", 1)), 0.3 * c.actual_rate_hz, 0.03 * c.actual_rate_hz);
      EXPECT_EQ(JsonNumber(json, "rate", 1), std::stoi(c.rate));
    }
  }
}

TEST_F(FileCommandsProgram, RecordWithTheSpeakerOnlyShowsTheMessage) {
  dir_.Write("A", Ramp(3000, 1));
  dir_.Write("B", Ramp(500, 1));
  // The message box takes the Space (ignored) and the Esc.
  const std::string json = Run({"A", "B"}, "D R Space Esc Esc F E");
  // The window stays 0, slot 1 keeps B unchanged, and no beep sounds.
  EXPECT_EQ(JsonNumber(json, "activeWindow"), 0);
  EXPECT_EQ(SlotFields(json, 1), (std::vector<std::int64_t>{500, 11000, 0, 0, 1}));
  EXPECT_EQ(JsonNumber(json, "beeps"), 0);
}

// ---- Output -----------------------------------------------------------------

TEST_F(FileCommandsProgram, OutputSwitchesWhileEditing) {
  dir_.Write("A", Ramp(3000, 1));
  struct Case {
    const char* what;
    const char* start_switch;
    const char* keys;
    const char* blaster;  // the card's settings; empty: the usual A220 I7
    int device, output_class, port;
  };
  // Each case checks device, class and port after its key sequence; Esc or an unrecognized key
  // keeps the device the program started with.
  const Case cases[] = {
      {"speaker to LPT1", "/I", "S O 1 Enter", "", 1, 1, 0x378},
      {"speaker to LPT2", "/I", "S O 2 Enter", "", 2, 1, 0x278},
      {"LPT3 is absent", "/I", "S O 3 Enter", "", 0, 0, 0x42},
      {"DAC to the speaker", "/2", "S O I Enter", "", 0, 0, 0x42},
      {"speaker to the card", "/I", "S O S Enter", "", 5, 2, 0xFFFF},
      {"card to LPT2", "/S", "A-O 2 Enter", "", 2, 1, 0x278},
      {"card, Esc: the card again", "/S", "A-O Esc", "", 5, 2, 0xFFFF},
      {"card, no device: the card again", "/S", "A-O x Enter", "", 5, 2, 0xFFFF},
      {"DAC, Esc: unchanged", "/2", "S O Esc", "", 2, 1, 0x278},
      {"no card answers: the speaker", "/2", "S O S Enter", "A240 I7", 0, 0, 0x42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    // BLASTER is added to the environment only when the case gives a setting.
    if (*c.blaster) env["BLASTER"] = c.blaster;
    const std::string json = Run({"A", c.start_switch}, std::string(c.keys) + " Esc F E", env);
    EXPECT_EQ(JsonNumber(json, "outputDevice"), c.device);
    EXPECT_EQ(JsonNumber(json, "outputClass"), c.output_class);
    EXPECT_EQ(JsonNumber(json, "outputPort"), c.port);
  }
}

}  // namespace
