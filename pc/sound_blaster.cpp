/*
 * Emulates the card's DSP on sixteen ports from a base address: a reset handshake, command bytes
 * whose argument counts come from a table, answers queued for the read-data port, direct DAC
 * writes, and DMA transfers of one byte per sample in either direction. Out8 on the write port
 * gathers the arguments, then runs the command. Starting a transfer arms one scheduler event per
 * sample; SampleDue moves a byte through the DMA channel and re-arms the event, and after the last
 * byte it raises the card's IRQ. The card answers only on the ports Attach claims, and Detach
 * releases them and stops any transfer.
 */
#include "sound_blaster.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "dma.hpp"
#include "pic.hpp"

namespace pc {
namespace {
constexpr std::uint16_t kResetPort = 0x06;
constexpr std::uint16_t kReadDataPort = 0x0A;
constexpr std::uint16_t kWritePort = 0x0C;
constexpr std::uint16_t kReadStatusPort = 0x0E;
constexpr std::uint16_t kCardPorts = 0x10;

constexpr std::uint8_t kResetAnswer = 0xAA;

// The argument bytes each command takes, looked up by the command byte.
constexpr std::array<std::uint8_t, 256> kArgumentCounts = [] {
  // A command absent from the table takes no argument and runs as soon as its byte arrives.
  std::array<std::uint8_t, 256> counts{};
  for (const std::uint8_t command : {0x10, 0x40, 0xE0}) counts[command] = 1;
  for (const std::uint8_t command : {0x14, 0x24}) counts[command] = 2;
  return counts;
}();

int ArgumentsOf(std::uint8_t command) { return kArgumentCounts[command]; }

// Centres the unsigned sample on 80h: 00h gives -1.0, 80h gives 0, and FFh gives 127/128.
float LevelOf(std::uint8_t unsigned_sample) { return (static_cast<float>(unsigned_sample) - 128.0F) / 128.0F; }
}  // namespace

// Reads blank-separated tokens of a letter and a number: A takes hex, the others decimal. For
// example, "A220 I7" gives base port 220h and IRQ 7. Unknown letters and bad or out-of-range
// values leave the defaults.
SoundBlasterConfig ParseBlasterVariable(std::string_view text) {
  SoundBlasterConfig config;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    const std::string_view token = text.substr(i, end - i);
    i = end;
    if (token.size() < 2) continue;
    // Clearing bit 5 folds a lower-case letter to upper case, so "a220" works like "A220".
    const char field = static_cast<char>(token[0] & ~0x20);  // upper case
    const std::string_view digits = token.substr(1);
    unsigned value = 0;
    const int base = field == 'A' ? 16 : 10;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // A token with stray characters after its digits, such as "I5x", is skipped whole.
    if (ec != std::errc{} || ptr != digits.data() + digits.size()) continue;
    // The 0xFFF0 limit keeps all sixteen card ports inside the 64K port space.
    if (field == 'A' && value <= 0xFFF0) config.base_port = static_cast<std::uint16_t>(value);
    if (field == 'I' && value <= 7) config.irq = static_cast<std::uint8_t>(value);
  }
  return config;
}

SoundBlaster::SoundBlaster(Scheduler& scheduler, Pic& pic, Dma& dma, AudioMixer& mixer, AudioInputSource& input)
    : scheduler_(scheduler),
      pic_(pic),
      dma_(dma),
      input_(input),
      dac_(mixer.AddChannel(MakeLineOutFilter())),
      sample_event_(scheduler.AddEvent<&SoundBlaster::SampleDue>(*this)) {}

void SoundBlaster::Attach(PortBus& bus, SoundBlasterConfig config) {
  // Detaching first releases the old ports and stops a running transfer when the card is attached
  // again at another base.
  Detach(bus);
  config_ = config;
  write_port_ = std::uint32_t{config.base_port} + kWritePort;
  bus.Claim(config.base_port, kCardPorts, this);
}

void SoundBlaster::Detach(PortBus& bus) {
  if (!config_) return;
  StopTransfer();
  bus.Release(config_->base_port, kCardPorts);
  config_.reset();
  write_port_ = kNoPort;
}

std::uint8_t SoundBlaster::In8(std::uint16_t port) {
  // The write status first: a program polls it before every byte it sends.
  if (port == write_port_) return Now() < busy_until_ticks_ ? 0xFF : 0x7F;
  return ReadOtherPort(port);
}

std::uint8_t SoundBlaster::ReadOtherPort(std::uint16_t port) {
  if (!config_) return 0xFF;
  switch (port - config_->base_port) {
    case kReadDataPort:
      // On an empty queue the last byte read is returned again.
      if (!answers_.empty()) {
        last_answer_ = answers_.front();
        answers_.pop_front();
      }
      return last_answer_;
    case kReadStatusPort:
      // Reading this port lowers the IRQ line, so the interrupt is acknowledged. Bit 7 tells
      // whether answers are waiting.
      pic_.Lower(config_->irq);  // acknowledges the card's interrupt
      return answers_.empty() ? 0x7F : 0xFF;
    default:
      return 0xFF;
  }
}

void SoundBlaster::Out8(std::uint16_t port, std::uint8_t value) {
  // Commands and their arguments first: nearly every write is one.
  if (port == write_port_) {
    busy_until_ticks_ = Now() + kBusyTicks;
    // Bytes after a command fill its arguments until the count is reached, and the next byte is a
    // new command.
    if (args_needed_ > args_have_) {
      WriteArgument(value);
    } else {
      WriteCommandByte(value);
    }
    return;
  }
  if (!config_) return;
  if (port - config_->base_port == kResetPort) {
    // Setting bit 0 holds the card in reset. Clearing it afterwards queues AAh for the data port,
    // and a clear without a prior set does nothing.
    if ((value & 1) != 0) {
      in_reset_ = true;
      Reset();
    } else if (in_reset_) {
      in_reset_ = false;
      answers_.push_back(kResetAnswer);
    }
  }
}

void SoundBlaster::Reset() {
  StopTransfer();
  answers_.clear();
  args_needed_ = 0;
  args_have_ = 0;
  speaker_on_ = false;
  SetDac(0x80);
}

void SoundBlaster::WriteArgument(std::uint8_t value) {
  args_[args_have_++] = value;
  if (args_have_ != args_needed_) return;
  if (command_ == 0x10) {  // direct output, once per sample: no dispatch
    args_needed_ = 0;
    SetDac(value);
    return;
  }
  RunCommand();
}

void SoundBlaster::WriteCommandByte(std::uint8_t value) {
  command_ = value;
  args_have_ = 0;
  args_needed_ = ArgumentsOf(value);
  if (args_needed_ == 0) RunCommand();
}

void SoundBlaster::RunCommand() {
  // 10h (direct output) never comes here: WriteArgument carries it out.
  args_needed_ = 0;
  switch (command_) {
    case 0x14:
      // Length minus one, low byte first: arguments FFh, 0Fh give 0FFFh, which is 4096 bytes.
      StartTransfer(Transfer::Output, static_cast<std::uint16_t>(args_[0] | (args_[1] << 8)));
      break;
    case 0x24:
      StartTransfer(Transfer::Input, static_cast<std::uint16_t>(args_[0] | (args_[1] << 8)));
      break;
    case 0x40:
      // The sample period is 256 minus this value, in microseconds: A6h gives 90 µs, about 11.1
      // kHz.
      time_constant_ = args_[0];
      break;
    case 0xD0:
      StopTransfer();
      break;
    case 0xD1:
      speaker_on_ = true;
      // Re-applying the held DAC value lets speaker on and off switch the output between that
      // value and silence.
      SetDac(dac_value_);
      break;
    case 0xD3:
      speaker_on_ = false;
      SetDac(dac_value_);
      break;
    case 0xE0:
      // Answers the complement of its argument: 5Ah gives A5h.
      answers_.push_back(static_cast<std::uint8_t>(~args_[0]));
      break;
    case 0xE1:
      answers_.push_back(kVersionMajor);
      answers_.push_back(kVersionMinor);
      break;
    default:
      break;  // commands of later cards: ignored
  }
}

void SoundBlaster::SetDac(std::uint8_t value) {
  dac_value_ = value;
  dac_.Set(Now(), speaker_on_ ? LevelOf(value) : 0.0F);
}

std::uint64_t SoundBlaster::SampleTime(std::uint64_t k) const {
  // Exact from the start of the transfer, so that rounding never drifts.
  const std::uint64_t scaled = k * transfer_period_us_ * kTimerClockHz;
  // Rounds k periods up to whole ticks: at 90 µs, k=1 gives 90 × 1,193,182 / 10^6 ≈ 107.4, so 108
  // ticks.
  return transfer_start_ticks_ + (scaled + 999'999) / 1'000'000;
}

void SoundBlaster::StartTransfer(Transfer kind, std::uint16_t length_minus_one) {
  StopTransfer();
  transfer_ = kind;
  // Widened because a length argument of FFFFh means 65536 bytes.
  bytes_left_ = std::uint32_t{length_minus_one} + 1;
  transfer_start_ticks_ = Now();
  transfer_period_us_ = 256u - time_constant_;
  // The first byte moves one period after the start, not at the start.
  sample_number_ = 1;
  if (kind == Transfer::Input) input_.Start(Now());
  scheduler_.Arm(sample_event_, SampleTime(sample_number_));
}

void SoundBlaster::StopTransfer() {
  if (transfer_ == Transfer::Input) input_.Stop();
  transfer_ = Transfer::None;
  scheduler_.Disarm(sample_event_);
}

void SoundBlaster::SampleDue() {
  // Moving a byte keeps the DSP busy for a moment, as writes do.
  busy_until_ticks_ = Now() + kBusyTicks;
  bool moved = false;
  if (transfer_ == Transfer::Output) {
    std::uint8_t byte = 0;
    moved = dma_.ReadByte(kDmaChannel, byte);
    if (moved) SetDac(byte);
  } else if (transfer_ == Transfer::Input) {
    const float level = input_.AverageUntil(Now());
    // Maps -1..1 to 0..256, and the clamp turns 256 into 255: 0.0 gives 128.
    const long value = std::lround(static_cast<double>(level) * 128.0 + 128.0);
    moved = dma_.WriteByte(kDmaChannel, static_cast<std::uint8_t>(std::clamp(value, 0L, 255L)));
  }
  // A masked channel stalls the DSP: the byte waits for the next period.
  if (moved && --bytes_left_ == 0) {
    StopTransfer();
    // The transfer is stopped before the IRQ is raised. RaiseFromEvent does not stop the clock,
    // since the requests are looked at after every fired event.
    if (config_) pic_.RaiseFromEvent(config_->irq);
    return;
  }
  ++sample_number_;
  // Re-armed for the next period, also after a stalled byte, which is then tried again.
  scheduler_.Arm(sample_event_, SampleTime(sample_number_));
}

}  // namespace pc
