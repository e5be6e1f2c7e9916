/*
 * Emulates a card driver module whose whole state lives in a data block in PC memory at the
 * segment given to InstallDriver. Call passes a function number in BX to Dispatch on a Module
 * built fresh over that segment, and the two registered interrupt handlers build one the same way,
 * so every step re-reads the fields. StartCard, StopCard and RecordBlock are the editor's call
 * sequences. Recording runs by DMA in pieces, each ended by a card interrupt, while the foreground
 * sleeps until the status word drops to 0 or a key arrives.
 */
#include "sb_driver.hpp"

#include <algorithm>

#include "pc/hardware.hpp"
#include "pc/pc.hpp"
#include "playback.hpp"

namespace tov {
namespace {

// The module's data, from offset 0 of its segment.
namespace field {
// InstallDriver zeroes the block and writes the defaults noted here; every other field starts at
// 0.
constexpr std::uint16_t kBasePort = 0;         // word, 220h
constexpr std::uint16_t kIrq = 2;              // byte, 7
constexpr std::uint16_t kMinimumVersion = 3;   // word, 0103h
// Only TestInterrupt sets this, and Dispatch refuses functions 4 and up while it is 0.
constexpr std::uint16_t kStarted = 5;          // byte flag
constexpr std::uint16_t kState = 6;            // byte: 0 idle, 2 recording
constexpr std::uint16_t kTimeConstant = 7;     // byte
constexpr std::uint16_t kInternalStatus = 8;   // word
constexpr std::uint16_t kSavedVector = 10;     // far pointer
constexpr std::uint16_t kStatusAddress = 14;   // far pointer
constexpr std::uint16_t kHeaderAddress = 18;   // far pointer, normalised
constexpr std::uint16_t kDataAddress = 22;     // far pointer, normalised
constexpr std::uint16_t kDmaPage = 26;         // byte
constexpr std::uint16_t kDmaOffset = 27;       // word
// DMA counts are programmed as bytes minus one, so a full 64 KB piece is FFFFh.
constexpr std::uint16_t kDmaCount = 29;        // word: bytes of the piece - 1
constexpr std::uint16_t kPagesLeft = 31;       // byte
constexpr std::uint16_t kBytesLeft = 32;       // double word
// The low 16 bits of the last data byte's linear address, where the final piece ends.
constexpr std::uint16_t kEndOffset = 36;       // word
}  // namespace field

constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kRecording = 2;

// DSP ports from the base, DMA and interrupt controller ports.
constexpr std::uint16_t kDspReset = pc::kDspResetOffset;
constexpr std::uint16_t kDspReadData = pc::kDspReadDataOffset;
constexpr std::uint16_t kDspWrite = pc::kDspWriteOffset;
constexpr std::uint16_t kDspReadStatus = pc::kDspReadStatusOffset;
constexpr std::uint16_t kDmaAddress1 = pc::kDmaChannel1AddressPort;
constexpr std::uint16_t kDmaCount1 = pc::kDmaChannel1CountPort;
constexpr std::uint16_t kDmaMask = pc::kDmaMaskPort;
constexpr std::uint16_t kDmaMode = pc::kDmaModePort;
constexpr std::uint16_t kDmaFlipFlop = pc::kDmaFlipFlopPort;
constexpr std::uint16_t kDmaPage1 = pc::kDmaChannel1PagePort;
constexpr std::uint16_t kPicCommand = pc::kPicCommandPort;
constexpr std::uint16_t kPicMask = pc::kPicMaskPort;
constexpr std::uint8_t kDmaRecordMode = 0x45;   // single, increment, card to memory, channel 1
constexpr std::uint8_t kDmaPlayMode = 0x49;     // the same, memory to card
// Limits for DSP waits that may fail, for the reset's reads for AAh, for the interrupt test and
// for Stop's attempts.
constexpr int kLimitedPolls = 512;
constexpr int kResetReads = 16;
constexpr int kStartPolls = 8192;
constexpr int kStopAttempts = 4096;
// 65535 turns of an empty loop, at about four turns a microsecond.
constexpr std::uint64_t kSettleTicks = pc::MicrosecondsToTicks(65535 / 4);

std::uint32_t Linear(pc::FarPtr p) { return pc::LinearAddress(p); }

}  // namespace

// The module's code: every function reads and writes the module's data in PC
// memory, and talks to the card through ports.
class SbDriver::Module {
 public:
  Module(pc::Pc& pc, const SbDriver& driver) : pc_(pc), driver_(driver), segment_(driver.segment_) {}

  std::uint16_t Dispatch(const Registers& r) {
    // Functions 4 and up need a card whose test interrupt arrived; for example, function 7 before
    // a good start gives FFFFh. Numbers outside 1..5 and 7..9 also give FFFFh.
    if (r.bx >= 4 && Byte(field::kStarted) == 0) return 0xFFFF;
    switch (r.bx) {
      case 1: return SetBasePort(r.ax);
      case 2: return SetIrq(static_cast<std::uint8_t>(r.ax));
      case 3: return StartCard();
      case 4: return Speaker((r.ax & 0xFF) != 0);
      case 5: return SetStatusWord(pc::FarPtr{r.es, r.di});
      case 7: return Record(pc::FarPtr{r.es, r.di}, (std::uint32_t{r.dx} << 16) | r.cx, r.ax);
      case 8: return Stop();
      case 9: return End();
      default: return 0xFFFF;
    }
  }

  // Runs on the card's interrupt during InterruptArrives. It reads the DSP status port, sets the
  // started flag that the poll loop there waits for, and ends the interrupt at the PIC.
  void TestInterrupt() {
    pc_.In8(Port(kDspReadStatus));
    SetByte(field::kStarted, 1);
    pc_.Out8(kPicCommand, pc::kEndOfInterrupt);
  }

  void RecordingInterrupt() {
    pc_.Sti();
    // Each interrupt marks the end of one DMA piece: with no bytes left the recording finishes,
    // otherwise the next piece starts.
    if (DWord(field::kBytesLeft) == 0) {
      Finish();
    } else {
      StartPiece();
    }
    pc_.In8(Port(kDspReadStatus));
    pc_.Out8(kPicCommand, pc::kEndOfInterrupt);
  }

 private:
  // Module data.
  pc::FarPtr At(std::uint16_t offset) const { return pc::FarPtr{segment_, offset}; }
  std::uint8_t Byte(std::uint16_t f) { return pc_.memory().Read8(At(f)); }
  void SetByte(std::uint16_t f, std::uint8_t v) { pc_.memory().Write8(At(f), v); }
  std::uint16_t Word(std::uint16_t f) { return pc_.memory().Read16(At(f)); }
  void SetWord(std::uint16_t f, std::uint16_t v) { pc_.memory().Write16(At(f), v); }
  std::uint32_t DWord(std::uint16_t f) {
    return Word(f) | (std::uint32_t{Word(static_cast<std::uint16_t>(f + 2))} << 16);
  }
  void SetDWord(std::uint16_t f, std::uint32_t v) {
    SetWord(f, static_cast<std::uint16_t>(v));
    SetWord(static_cast<std::uint16_t>(f + 2), static_cast<std::uint16_t>(v >> 16));
  }
  pc::FarPtr Far(std::uint16_t f) { return pc_.memory().ReadFarPtr(Linear(At(f))); }
  void SetFar(std::uint16_t f, pc::FarPtr p) { pc_.memory().WriteFarPtr(Linear(At(f)), p); }
  void SetStatus(std::uint16_t value) { pc_.memory().Write16(Far(field::kStatusAddress), value); }
  std::uint16_t Port(std::uint16_t offset) { return static_cast<std::uint16_t>(Word(field::kBasePort) + offset); }

  // The 24-bit length of the recorded block header.
  std::uint32_t HeaderLength() {
    // The length follows the type byte at the header's start, stored as three bytes, low byte
    // first.
    const std::uint32_t h = Linear(Far(field::kHeaderAddress));
    Memory24 m{pc_, h + 1};
    return m.Read();
  }
  void SetHeaderLength(std::uint32_t length) {
    Memory24 m{pc_, Linear(Far(field::kHeaderAddress)) + 1};
    m.Write(length);
  }
  struct Memory24 {
    pc::Pc& pc;
    std::uint32_t linear;
    std::uint32_t Read() const {
      return pc.memory().Read8(linear) | (std::uint32_t{pc.memory().Read8(linear + 1)} << 8) |
             (std::uint32_t{pc.memory().Read8(linear + 2)} << 16);
    }
    void Write(std::uint32_t v) const {
      for (std::uint32_t i = 0; i < 3; ++i) pc.memory().Write8(linear + i, static_cast<std::uint8_t>(v >> (8 * i)));
    }
  };

  // DSP access.
  bool WaitWritable(std::uint32_t polls) {
    // Bit 7 of the write port clear means the DSP takes a byte; the result is false once every
    // poll saw it busy.
    for (std::uint32_t i = 0; i < polls; ++i) {
      if ((pc_.In8(Port(kDspWrite)) & 0x80) == 0) return true;
    }
    return false;
  }
  bool WriteWithLimit(std::uint8_t value) {
    if (!WaitWritable(kLimitedPolls)) return false;
    pc_.Out8(Port(kDspWrite), value);
    return true;
  }
  void Write(std::uint8_t value) {
    if (WaitWritable(kUnlimitedPolls)) pc_.Out8(Port(kDspWrite), value);
  }
  bool ReadWithLimit(std::uint8_t& value, std::uint32_t polls = kLimitedPolls) {
    for (std::uint32_t i = 0; i < polls; ++i) {
      // Bit 7 of the read-status port set means a byte is waiting. On timeout, value keeps what it
      // had, so Read returns FFh.
      if ((pc_.In8(Port(kDspReadStatus)) & 0x80) != 0) {
        value = pc_.In8(Port(kDspReadData));
        return true;
      }
    }
    return false;
  }
  std::uint8_t Read() {
    std::uint8_t value = 0xFF;
    ReadWithLimit(value, kUnlimitedPolls);
    return value;
  }

  void SetUpDma(std::uint8_t mode, std::uint8_t page, std::uint16_t offset, std::uint16_t count_minus_one) {
    // Channel 1 is masked (05h) while it is programmed and unmasked (01h) last. The flip-flop
    // reset makes the first byte of each pair the low one. The page register holds address bits
    // 16..23 and the offset never carries into it, which is why Record splits data at 64 KB
    // boundaries.
    pc_.Out8(kDmaMask, 0x05);
    pc_.Out8(kDmaFlipFlop, 0x00);
    pc_.Out8(kDmaMode, mode);
    pc_.Out8(kDmaAddress1, static_cast<std::uint8_t>(offset));
    pc_.Out8(kDmaAddress1, static_cast<std::uint8_t>(offset >> 8));
    pc_.Out8(kDmaCount1, static_cast<std::uint8_t>(count_minus_one));
    pc_.Out8(kDmaCount1, static_cast<std::uint8_t>(count_minus_one >> 8));
    pc_.Out8(kDmaPage1, page);
    pc_.Out8(kDmaMask, 0x01);
  }

  void Hook(pc::FarPtr handler) {
    const bool was_enabled = pc_.InterruptsEnabled();
    pc_.Cli();
    // IRQ n maps to vector n + 8, so IRQ 7 gives 0Fh. The old vector is kept in the block for
    // Unhook, and the IRQ's bit in the PIC mask is cleared; the interrupt flag ends as it was
    // found.
    const std::uint8_t irq = Byte(field::kIrq);
    const auto vector = static_cast<std::uint8_t>(irq + 8);
    SetFar(field::kSavedVector, pc_.GetVector(vector));
    pc_.SetVector(vector, handler);
    pc_.Out8(kPicMask, static_cast<std::uint8_t>(pc_.In8(kPicMask) & ~(1u << irq)));
    if (was_enabled) pc_.Sti();
  }
  void Unhook() {
    const bool was_enabled = pc_.InterruptsEnabled();
    pc_.Cli();
    const std::uint8_t irq = Byte(field::kIrq);
    pc_.SetVector(static_cast<std::uint8_t>(irq + 8), Far(field::kSavedVector));
    pc_.Out8(kPicMask, static_cast<std::uint8_t>(pc_.In8(kPicMask) | (1u << irq)));
    if (was_enabled) pc_.Sti();
  }

  // Functions.
  std::uint16_t SetBasePort(std::uint16_t port) {
    // The port rotated right by four bits must be 21h..26h, which admits 210h..260h in steps of
    // 10h. For example, 220h gives 0022h and passes, while 224h gives 4022h and fails.
    const auto rotated = static_cast<std::uint16_t>((port >> 4) | (port << 12));
    if (rotated < 0x21 || rotated > 0x26) return 0xFFFF;
    SetWord(field::kBasePort, port);
    return 0;
  }
  std::uint16_t SetIrq(std::uint8_t irq) {
    if (irq != 2 && irq != 3 && irq != 5 && irq != 7) return 0xFFFF;
    SetByte(field::kIrq, irq);
    return 0;
  }

  std::uint16_t StartCard() {
    SetFar(field::kStatusAddress, At(field::kInternalStatus));
    // A card already started only gets D1h, the command Speaker sends for on, and the call counts
    // as a success.
    if (Byte(field::kStarted) != 0) {
      Write(0xD1);
      return 0;
    }
    // A fresh start sends D3h (speaker off), pauses and resets; then E0h with AAh must give back
    // 55h. Any failure here answers 2.
    WriteWithLimit(0xD3);
    pc_.Elapse(kSettleTicks);
    if (!ResetDsp()) return 2;
    std::uint8_t inverted = 0;
    if (!WriteWithLimit(0xE0) || !WriteWithLimit(0xAA) || !ReadWithLimit(inverted) || inverted != 0x55) return 2;
    // E1h gives the major and then the minor version, compared as one word. For example, 2.01 is
    // 0201h and passes 0103h, while 1.02 answers 1.
    Write(0xE1);
    const std::uint8_t major = Read();
    const std::uint8_t minor = Read();
    if (((major << 8) | minor) < Word(field::kMinimumVersion)) return 1;
    if (!InterruptArrives()) return 3;
    Write(0xD1);
    return 0;
  }

  bool ResetDsp() {
    // The reset pulse is 1, then four reads of the port as a short delay, then 0. The DSP counts
    // as present when one of up to kResetReads limited reads gives AAh.
    pc_.Out8(Port(kDspReset), 1);
    for (int i = 0; i < 4; ++i) pc_.In8(Port(kDspReset));
    pc_.Out8(Port(kDspReset), 0);
    for (int i = 0; i < kResetReads; ++i) {
      std::uint8_t value = 0;
      if (ReadWithLimit(value) && value == 0xAA) return true;
    }
    return false;
  }

  // Plays one byte by DMA and waits for the card's interrupt.
  bool InterruptArrives() {
    // Hooks the test handler and sets up DMA for one byte read from the block's own status word.
    // It then sends 40h with time constant 100, and 14h with a length-minus-one of 0000h. The
    // card's interrupt after that byte must set kStarted within kStartPolls polls.
    SetByte(field::kStarted, 0);
    Hook(driver_.test_handler_);
    const std::uint32_t source = Linear(At(field::kInternalStatus));
    SetUpDma(kDmaPlayMode, static_cast<std::uint8_t>(source >> 16), static_cast<std::uint16_t>(source), 0);
    Write(0x40);
    Write(100);
    Write(0x14);
    Write(0x00);
    Write(0x00);
    for (int i = 0; i < kStartPolls && Byte(field::kStarted) == 0; ++i) pc_.Poll();
    Unhook();
    return Byte(field::kStarted) != 0;
  }

  std::uint16_t Speaker(bool on) {
    Write(on ? 0xD1 : 0xD3);
    return 0;
  }

  std::uint16_t SetStatusWord(pc::FarPtr address) {
    SetFar(field::kStatusAddress, address);
    SetStatus(0);
    return 0;
  }

  std::uint16_t Record(pc::FarPtr buffer, std::uint32_t length, std::uint16_t rate) {
    // Only one recording runs at a time (answer 1). Of the length, six bytes go to the header and
    // one to the 0 that Finish writes after the data, so it must exceed 7 (answer 2).
    if (Byte(field::kState) != kIdle) return 1;
    if (length <= 7) return 2;
    SetByte(field::kState, kRecording);
    SetDWord(field::kBytesLeft, length - 7);

    // The time constant is 256 - 1000000 / rate, kept to 8 bits: 10000 Hz gives 100 and then 156
    // (9Ch). Rates under 16, 0 among them, are taken as 16.
    const std::uint32_t quotient = 1'000'000u / std::max<std::uint16_t>(rate, 16);
    const auto time_constant = static_cast<std::uint8_t>(0u - quotient);
    SetByte(field::kTimeConstant, time_constant);
    Write(0x40);
    Write(time_constant);

    const std::uint32_t header = Linear(buffer);
    const std::uint32_t data = header + 6;
    SetFar(field::kHeaderAddress, pc::NormalisedPointer(header));
    SetFar(field::kDataAddress, pc::NormalisedPointer(data));
    // Example: data at 1FFF0h with 20h data bytes ends at 2000Fh and crosses one page boundary, so
    // kPagesLeft is 1.
    const std::uint32_t last = data + (length - 7) - 1;
    SetByte(field::kDmaPage, static_cast<std::uint8_t>(data >> 16));
    SetWord(field::kDmaOffset, static_cast<std::uint16_t>(data));
    SetWord(field::kEndOffset, static_cast<std::uint16_t>(last));
    SetByte(field::kPagesLeft, static_cast<std::uint8_t>((last >> 16) - (data >> 16)));

    // The header holds type 1, a 24-bit length that starts at 0 and grows with each piece, the
    // time constant and a 0 byte.
    const std::uint8_t block_header[6] = {0x01, 0x00, 0x00, 0x00, time_constant, 0x00};
    for (std::uint32_t i = 0; i < 6; ++i) pc_.memory().Write8(header + i, block_header[i]);

    SetStatus(0);
    Hook(driver_.record_handler_);
    SetStatus(0xFFFF);
    StartPiece();
    return 0;
  }

  void StartPiece() {
    const std::uint16_t offset = Word(field::kDmaOffset);
    std::uint16_t count_minus_one = 0;
    // On the last page the piece runs to kEndOffset, and kPagesLeft is set to 1 so that the
    // decrement below leaves it at 0. Before that, a piece runs to the end of the page. In the
    // example, offset FFF0h gives count 000Fh, and the next piece gets 000Fh - 0.
    if (Byte(field::kPagesLeft) == 0) {
      count_minus_one = static_cast<std::uint16_t>(Word(field::kEndOffset) - offset);
      SetByte(field::kPagesLeft, 1);
    } else {
      count_minus_one = static_cast<std::uint16_t>(0xFFFF - offset);
    }
    SetWord(field::kDmaCount, count_minus_one);
    const std::uint32_t piece = std::uint32_t{count_minus_one} + 1;
    SetDWord(field::kBytesLeft, DWord(field::kBytesLeft) - piece);
    SetHeaderLength(HeaderLength() + piece);
    const std::uint8_t page = Byte(field::kDmaPage);
    SetUpDma(kDmaRecordMode, page, offset, count_minus_one);
    SetByte(field::kPagesLeft, static_cast<std::uint8_t>(Byte(field::kPagesLeft) - 1));
    SetByte(field::kDmaPage, static_cast<std::uint8_t>(page + 1));
    SetWord(field::kDmaOffset, 0);
    // 24h starts DSP input of count + 1 bytes; the next piece begins at offset 0 of the following
    // page.
    Write(0x24);
    Write(static_cast<std::uint8_t>(count_minus_one));
    Write(static_cast<std::uint8_t>(count_minus_one >> 8));
  }

  void Finish() {
    pc_.Out8(kDmaMask, 0x05);
    Unhook();
    if (Byte(field::kState) == kRecording) {
      // The count register holds the bytes still missing, minus one; after a completed piece it
      // reads FFFFh, so missing wraps to 0. The + 2 covers the time constant and the 0 byte after
      // the length field. Recording 20h bytes gives 22h, and the 0 lands just after the data.
      const std::uint8_t low = pc_.In8(kDmaCount1);
      const std::uint8_t high = pc_.In8(kDmaCount1);
      const auto missing = static_cast<std::uint16_t>(((high << 8) | low) + 1);
      const std::uint32_t length = HeaderLength() - missing + 2;
      SetHeaderLength(length);
      pc_.memory().Write8(Linear(Far(field::kHeaderAddress)) + 4 + length, 0x00);
    }
    SetByte(field::kState, kIdle);
    SetStatus(0);
    pc_.In8(Port(kDspReadStatus));
  }

  std::uint16_t Stop() {
    if (Byte(field::kState) == kIdle) return 1;
    // Each attempt lets a pending interrupt run, and the loop ends if that interrupt finished the
    // recording. Otherwise D0h is sent once the DSP has been seen busy and then ready. Finish runs
    // after the loop whether D0h went out or the attempts ran out.
    for (int attempt = 0; attempt < kStopAttempts; ++attempt) {
      pc_.Sti();  // lets a transfer that is ending finish in the handler
      if (Byte(field::kState) == kIdle) break;
      pc_.Cli();
      if ((pc_.In8(Port(kDspWrite)) & 0x80) != 0) {
        // Right after a busy phase the DSP takes the halt command.
        for (std::uint32_t i = 0; i < kUnlimitedPolls && (pc_.In8(Port(kDspWrite)) & 0x80) != 0; ++i) {
        }
        pc_.Out8(Port(kDspWrite), 0xD0);
        break;
      }
    }
    pc_.Sti();
    Finish();
    return 0;
  }

  std::uint16_t End() {
    Stop();
    Write(0xD3);
    return 0;
  }

  pc::Pc& pc_;
  const SbDriver& driver_;
  std::uint16_t segment_;
};

void SbDriver::InstallDriver(pc::Pc& pc, std::uint16_t segment) {
  if (installed_) {
    pc.UnregisterHandler(test_handler_);
    pc.UnregisterHandler(record_handler_);
  }
  segment_ = segment;
  installed_ = true;
  // The module image: its data block with the defaults, then its code space.
  const std::uint32_t base = std::uint32_t{segment} * 16;
  for (std::uint32_t i = 0; i < kModuleBytes; ++i) pc.memory().Write8(base + i, 0);
  pc.memory().Write16(base + field::kBasePort, 0x220);
  pc.memory().Write8(base + field::kIrq, 7);
  pc.memory().Write16(base + field::kMinimumVersion, 0x0103);
  pc.memory().WriteFarPtr(base + field::kStatusAddress, pc::FarPtr{segment, field::kInternalStatus});
  // The handlers capture this and pc, so both must outlive the registration.
  test_handler_ = pc.RegisterHandler([this, &pc] { Module(pc, *this).TestInterrupt(); });
  record_handler_ = pc.RegisterHandler([this, &pc] { Module(pc, *this).RecordingInterrupt(); });
}

std::uint16_t SbDriver::Call(pc::Pc& pc, Registers regs) {
  if (!installed_) return 0xFFFF;
  return Module(pc, *this).Dispatch(regs);
}

std::uint8_t SbDriver::StartCard(pc::Pc& pc, SoundEngine& engine, std::uint16_t base_port, std::uint8_t irq) {
  // The answers are 2 for a bad port, 3 for a bad IRQ, and otherwise the module's start answer (1
  // old version, 2 no DSP, 3 no interrupt). The engine takes the port only once it is accepted.
  if (Call(pc, Registers{.ax = base_port, .bx = 1}) != 0) return 2;
  if (Call(pc, Registers{.ax = irq, .bx = 2}) != 0) return 3;
  engine.card_base_port = base_port;
  const auto answer = static_cast<std::uint8_t>(Call(pc, Registers{.bx = 3}));
  if (answer != 0) return answer;
  Call(pc, Registers{.bx = 5, .di = kSbStatusWord.offset, .es = kSbStatusWord.segment});
  return 0;
}

void SbDriver::StopCard(pc::Pc& pc) {
  Call(pc, Registers{.ax = 0, .bx = 4});
  Call(pc, Registers{.bx = 9});
}

std::uint16_t SbDriver::RecordBlock(pc::Pc& pc, pc::FarPtr buffer, std::uint32_t length_bytes,
                                    std::uint16_t rate_hz) {
  Call(pc, Registers{.ax = 0, .bx = 4});
  // A refused recording never sets the status word nonzero, so if the word was 0 the wait below
  // ends at once.
  const std::uint16_t answer = Call(pc, Registers{.ax = rate_hz,
                                                  .bx = 7,
                                                  .cx = static_cast<std::uint16_t>(length_bytes),
                                                  .dx = static_cast<std::uint16_t>(length_bytes >> 16),
                                                  .di = buffer.offset,
                                                  .es = buffer.segment});
  // Only interrupts change the status word and the keyboard buffer, so the
  // wait sleeps until the next one.
  while (pc.memory().Read16(kSbStatusWord) != 0) {
    // A key in the BIOS buffer stops the recording; the key stays there for the editor to read.
    if (!pc.bios_keyboard().Empty()) {
      Call(pc, Registers{.bx = 8});
      break;
    }
    pc.Halt();
  }
  Call(pc, Registers{.ax = 1, .bx = 4});
  return answer;
}

}  // namespace tov
