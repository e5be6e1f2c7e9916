/*
 * Tests the SbDriver module installed in a simulated PC at segment 1100h. Call dispatches on a
 * function number in BX with its argument in AX and answers 0FFFFh when it refuses. StartCard
 * checks the card at a port and IRQ and records the port in the SoundEngine. RecordBlock fills a
 * memory buffer with a six-byte header, the recorded bytes and a closing 00h. Each fixture
 * installs the driver first, and the recording tests also start the card before any recording
 * call, because most functions refuse until the card has been started.
 */
#include "editor/sound/sb_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "editor/sound/playback.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;
using Registers = tov::SbDriver::Registers;

constexpr std::uint16_t kDriverSegment = 0x1100;
constexpr pc::KeyStroke kKey{0x1E, 0x1E61, false};

class SbDriverTest : public ::testing::Test {
 protected:
  // Every test in this fixture starts with the driver's data block already written at 1100:0000.
  SbDriverTest() : machine(std::make_unique<pc::Pc>(host)) { driver.InstallDriver(*machine, kDriverSegment); }
  std::uint16_t Call(std::uint16_t function, std::uint16_t ax = 0) {
    return driver.Call(*machine, Registers{.ax = ax, .bx = function});
  }
  std::uint8_t Start(std::uint16_t base = 0x220, std::uint8_t irq = 7) {
    return driver.StartCard(*machine, engine, base, irq);
  }
  std::uint8_t Byte(std::uint32_t linear) { return machine->memory().Read8(linear); }
  std::uint32_t HeaderLength(std::uint32_t header) {
    // Bytes 1 to 3 of the header hold a 24-bit little-endian length.
    return Byte(header + 1) | (Byte(header + 2) << 8) | (std::uint32_t{Byte(header + 3)} << 16);
  }
  void Fill(std::uint32_t linear, std::uint32_t length, std::uint8_t value) {
    for (std::uint32_t i = 0; i < length; ++i) machine->memory().Write8(linear + i, value);
  }

  TestHost host;
  std::unique_ptr<pc::Pc> machine;
  tov::SbDriver driver;
  tov::SoundEngine engine;
};

TEST(SbDriverModule, AnswersNothingBeforeItIsInstalled) {
  TestHost host;
  pc::Pc machine(host);
  tov::SbDriver driver;
  // An instance that was never installed refuses every call, even a port that installed drivers
  // accept.
  EXPECT_EQ(driver.Call(machine, Registers{.ax = 0x220, .bx = 1}), 0xFFFF);
}

TEST_F(SbDriverTest, DataBlockHoldsTheDefaults) {
  const std::uint32_t base = kDriverSegment * 16u;
  EXPECT_EQ(machine->memory().Read16(base + 0), 0x220);
  EXPECT_EQ(Byte(base + 2), 7);
  EXPECT_EQ(machine->memory().Read16(base + 3), 0x0103);
  // The block holds the default port 220h as a word, IRQ 7, the word 0103h, and the started flag,
  // which stays 0 until StartCard succeeds.
  EXPECT_EQ(Byte(base + 5), 0);  // not started
}

TEST_F(SbDriverTest, FunctionAnswersBeforeAndAfterStart) {
  struct Case {
    std::uint16_t function, ax, answer;
  };
  // Before the card starts, function 1 accepts only 210h, 220h and 260h among these ports, and
  // function 2 accepts IRQs 2, 3, 5 and 7 but not 4 or 9. All the other functions tried here
  // refuse.
  const Case before[] = {{1, 0x215, 0xFFFF}, {1, 0x200, 0xFFFF}, {1, 0x270, 0xFFFF}, {1, 0x260, 0},
                         {1, 0x210, 0},      {1, 0x220, 0},      {2, 4, 0xFFFF},      {2, 9, 0xFFFF},
                         {2, 2, 0},          {2, 3, 0},          {2, 5, 0},           {2, 7, 0},
                         {4, 1, 0xFFFF},     {5, 0, 0xFFFF},     {7, 0, 0xFFFF},      {8, 0, 0xFFFF},
                         {9, 0, 0xFFFF},     {14, 0, 0xFFFF}};
  for (const Case& c : before) EXPECT_EQ(Call(c.function, c.ax), c.answer) << c.function << " " << c.ax;
  ASSERT_EQ(Start(), 0);
  // Once the card has started, function 4 succeeds with either argument, function 8 answers 1 and
  // function 9 answers 0, while functions 6, 13 and 14 still refuse.
  const Case after[] = {{4, 1, 0}, {4, 0, 0}, {6, 0, 0xFFFF}, {8, 0, 1}, {9, 0, 0}, {13, 0, 0xFFFF}, {14, 0, 0xFFFF}};
  for (const Case& c : after) EXPECT_EQ(Call(c.function, c.ax), c.answer) << c.function << " " << c.ax;
}

TEST_F(SbDriverTest, StartCardWithTheCardPresent) {
  machine->memory().Write16(tov::kSbStatusWord, 0x1234);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(engine.card_base_port, 0x220);
  EXPECT_TRUE(machine->sound_blaster().speaker_on());
  EXPECT_EQ(machine->memory().Read16(tov::kSbStatusWord), 0);  // function 5 cleared it
  // The test interrupt is unhooked again and the line masked.
  EXPECT_NE(machine->pic().Mask() & 0x80, 0);
  // A second start only switches the speaker on.
  driver.Call(*machine, Registers{.ax = 0, .bx = 4});
  EXPECT_FALSE(machine->sound_blaster().speaker_on());
  const std::uint64_t before = machine->Now();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(machine->sound_blaster().speaker_on());
  // Under 100 ticks shows that the second start skips the probe.
  EXPECT_LT(machine->Now() - before, 100u);
}

TEST_F(SbDriverTest, StartCardFailures) {
  struct Case {
    std::optional<pc::SoundBlasterConfig> card;
    std::uint16_t base;
    std::uint8_t irq;
    std::uint8_t answer;
    std::uint16_t card_port_after;
  };
  // An absent card answers 2 and a wrong IRQ answers 3. Where the driver refuses the port or IRQ
  // outright, the engine's port keeps its marker value 1111h.
  const Case cases[] = {
      {std::nullopt, 0x220, 7, 2, 0x220},                             // no card
      {pc::SoundBlasterConfig{0x240, 7}, 0x220, 7, 2, 0x220},         // the card is elsewhere
      {pc::SoundBlasterConfig{0x240, 7}, 0x240, 7, 0, 0x240},         // ... and found there
      {pc::SoundBlasterConfig{0x220, 5}, 0x220, 7, 3, 0x220},         // wrong IRQ
      {pc::SoundBlasterConfig{0x220, 5}, 0x220, 5, 0, 0x220},
      {pc::SoundBlasterConfig{0x220, 7}, 0x215, 7, 2, 0x1111},        // refused port: engine unchanged
      {pc::SoundBlasterConfig{0x220, 7}, 0x220, 4, 3, 0x1111},        // refused IRQ: engine unchanged
  };
  for (const Case& c : cases) {
    TestHost h;
    pc::Pc m(h);
    if (c.card) {
      m.AttachSoundBlaster(*c.card);
    } else {
      m.DetachSoundBlaster();
    }
    tov::SbDriver d;
    d.InstallDriver(m, kDriverSegment);
    tov::SoundEngine e;
    e.card_base_port = c.card_port_after == 0x1111 ? 0x1111 : 0x220;
    EXPECT_EQ(d.StartCard(m, e, c.base, c.irq), c.answer) << std::hex << c.base << " " << int{c.irq};
    EXPECT_EQ(e.card_base_port, c.card_port_after) << std::hex << c.base;
    if (c.answer != 0) {
      // A failed start leaves the card unstarted, so function 4 still refuses.
      EXPECT_EQ(d.Call(m, Registers{.ax = 1, .bx = 4}), 0xFFFF);
    }
  }
}

TEST(BlasterVariable, AddressAndIrq) {
  EXPECT_EQ(pc::ParseBlasterVariable(""), (pc::SoundBlasterConfig{0x220, 7}));
  EXPECT_EQ(pc::ParseBlasterVariable("A240 I5 D1 T3"), (pc::SoundBlasterConfig{0x240, 5}));
  EXPECT_EQ(pc::ParseBlasterVariable("i2 a260"), (pc::SoundBlasterConfig{0x260, 2}));
  EXPECT_EQ(pc::ParseBlasterVariable("Axyz I99"), (pc::SoundBlasterConfig{0x220, 7}));
}

class RecordingTest : public SbDriverTest {
 protected:
  // The recording tests need a started card, so the fixture starts it in its constructor.
  RecordingTest() { EXPECT_EQ(Start(), 0); }
  std::uint16_t Record7(pc::FarPtr buffer, std::uint32_t length, std::uint16_t rate) {
    // A 32-bit length is split into CX (low word) and DX (high word), and the buffer goes in
    // ES:DI.
    return driver.Call(*machine, Registers{.ax = rate,
                                           .bx = 7,
                                           .cx = static_cast<std::uint16_t>(length),
                                           .dx = static_cast<std::uint16_t>(length >> 16),
                                           .di = buffer.offset,
                                           .es = buffer.segment});
  }
};

TEST_F(RecordingTest, EightByteBufferRecordsOneByte) {
  const std::uint32_t buffer = 0x30000;
  Fill(buffer, 16, 0xEE);
  host.audio_in.assign(1000, 16384);  // half of full scale above silence
  EXPECT_EQ(driver.RecordBlock(*machine, pc::FarPtr{0x3000, 0}, 8, 10000), 0);
  // With 8 bytes there is room for one sample, because each buffer loses 6 header bytes and a
  // closing 00h (8 - 7 = 1). The header length is therefore 3, the recorded count plus 2. Byte 4
  // is the time constant, and the input level of 16384 becomes C0h at byte 6.
  const std::vector<std::uint8_t> expected{0x01, 0x03, 0x00, 0x00, 0x9C, 0x00, 0xC0, 0x00};
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Byte(buffer + i), expected[i]) << i;
  EXPECT_EQ(Byte(buffer + 8), 0xEE);
  EXPECT_TRUE(machine->sound_blaster().speaker_on());  // on again after recording
  EXPECT_EQ(host.inputs_opened, 1);
  EXPECT_EQ(host.inputs_closed, 1);
}

TEST_F(RecordingTest, TimeConstants) {
  // The three pairs all fit 256 - 1000000 / rate: 10000 Hz gives 256 - 100 = 156 = 9Ch, and 4000
  // Hz gives 6.
  for (const auto& [rate, constant] : {std::pair{10000, 0x9C}, std::pair{4000, 6}, std::pair{12000, 0xAD}}) {
    driver.RecordBlock(*machine, pc::FarPtr{0x3000, 0}, 20, static_cast<std::uint16_t>(rate));
    EXPECT_EQ(Byte(0x30004), constant) << rate;
    EXPECT_EQ(machine->sound_blaster().time_constant(), constant) << rate;
  }
}

TEST_F(RecordingTest, BufferSplitAtA64KPage) {
  const std::uint32_t buffer = 0x3FFF6;  // 10 bytes before the page boundary
  Fill(buffer, 120, 0xEE);
  // 100 - 7 leaves 93 samples, so header length 95. With no audio input every sample is 80h,
  // including the ones past the page boundary 10 bytes in, and the closing 00h lands at byte 99.
  EXPECT_EQ(driver.RecordBlock(*machine, pc::NormalisedPointer(buffer), 100, 12000), 0);
  EXPECT_EQ(HeaderLength(buffer), 95u);
  for (std::uint32_t i = 0; i < 93; ++i) EXPECT_EQ(Byte(buffer + 6 + i), 0x80) << i;  // silence, no gap
  EXPECT_EQ(Byte(buffer + 99), 0x00);
  EXPECT_EQ(Byte(buffer + 100), 0xEE);
}

TEST_F(RecordingTest, KeyStopsEarlyAndTheHeaderIsCorrected) {
  const std::uint32_t buffer = 0x30000;
  // From 30000h the 200000 bytes run past 40000h, 50000h and 60000h.
  const std::uint32_t length = 200000;  // crosses three pages
  Fill(buffer, length, 0xEE);
  host.timed_keys.emplace_back(machine->Now() + pc::MillisecondsToTicks(100), kKey);
  EXPECT_EQ(driver.RecordBlock(*machine, pc::FarPtr{0x3000, 0}, length, 10000), 0);
  const std::uint32_t recorded = HeaderLength(buffer) - 2;
  // A key at 100 ms at 10000 Hz stops the recording after about 1000 samples, and the header is
  // rewritten to match.
  EXPECT_NEAR(recorded, 1000.0, 15.0);
  for (std::uint32_t i = 0; i < recorded; ++i) ASSERT_EQ(Byte(buffer + 6 + i), 0x80) << i;
  EXPECT_EQ(Byte(buffer + 6 + recorded), 0x00);
  EXPECT_EQ(Byte(buffer + 7 + recorded), 0xEE);
  // The key stays for the editor; the card is idle and its line masked.
  EXPECT_FALSE(machine->bios_keyboard().Empty());
  EXPECT_EQ(machine->memory().Read16(tov::kSbStatusWord), 0);
  EXPECT_FALSE(machine->sound_blaster().transferring());
  EXPECT_NE(machine->pic().Mask() & 0x80, 0);
  EXPECT_EQ(Call(8), 1);
}

TEST_F(RecordingTest, RecordTwiceAndTooSmall) {
  // A 7-byte buffer has no room for a sample and answers 2.
  EXPECT_EQ(Record7(pc::FarPtr{0x3000, 0}, 7, 10000), 2);
  EXPECT_EQ(Record7(pc::FarPtr{0x3000, 0}, 50000, 10000), 0);
  EXPECT_EQ(machine->memory().Read16(tov::kSbStatusWord), 0xFFFF);
  // A second recording while the first runs answers 1, and function 8 answers 0 until the status
  // word is clear again.
  EXPECT_EQ(Record7(pc::FarPtr{0x3000, 0}, 50000, 10000), 1);
  EXPECT_EQ(Call(8), 0);
  EXPECT_EQ(machine->memory().Read16(tov::kSbStatusWord), 0);
  EXPECT_EQ(Call(8), 1);
}

TEST_F(RecordingTest, RecordedToneHasTheInputsPitch) {
  // 1000 Hz at 44100 Hz in, recorded at 10000 Hz.
  for (int i = 0; i < 44100; ++i) {
    host.audio_in.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
  }
  const std::uint32_t buffer = 0x30000;
  // 5007 - 7 leaves 5000 samples, which is half a second at 10000 Hz.
  const std::uint32_t length = 5007;  // 5000 bytes: half a second
  driver.RecordBlock(*machine, pc::FarPtr{0x3000, 0}, length, 10000);
  ASSERT_EQ(HeaderLength(buffer), 5002u);
  int crossings = 0;
  int low = 255, high = 0;
  for (std::uint32_t i = 1; i < 5000; ++i) {
    const int a = Byte(buffer + 6 + i - 1), b = Byte(buffer + 6 + i);
    if (a < 128 && b >= 128) ++crossings;
    low = std::min(low, b);
    high = std::max(high, b);
  }
  // 1000 Hz for 0.5 s gives 500 rising crossings of 128.
  EXPECT_NEAR(crossings, 500, 2);  // 1000 Hz for half a second
  EXPECT_NEAR(high - 128, 47, 4);  // 12000 / 32768 of full scale, a little less after averaging
  EXPECT_NEAR(128 - low, 47, 4);
}

}  // namespace
