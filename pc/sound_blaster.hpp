#pragma once
// The Sound Blaster's DSP at its base port (reset +06h, read data +0Ah,
// command / write status +0Ch, read status +0Eh), its 8-bit DAC and its
// line in, with DMA on channel 1 and an interrupt line of the master
// controller.
//
// The DSP answers reset with AAh, E0h with the inverted byte and E1h with
// version 2.01. 10h sets the DAC directly; 40h sets the time constant
// (sampling rate = 1,000,000 / (256 - constant) Hz); 14h and 24h move
// length + 1 bytes by DMA from memory to the DAC or from the line in to
// memory, one byte per sample period, and raise the card's interrupt after
// the last one; D0h halts such a transfer; D1h and D3h switch the speaker
// (the DAC's output) on and off. Bit 7 of +0Ch is set for a short time after
// every write and every byte a transfer moves (the DSP is busy); bit 7 of +0Eh is set while an answer waits,
// and reading +0Eh also acknowledges the card's interrupt. Ports of the card
// that are not modelled (mixer, FM) read FFh.
//
// Its address and IRQ come from the BLASTER variable ("A220 I7"); no card
// answers anywhere else.
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "audio_mixer.hpp"
#include "port_bus.hpp"
#include "scheduler.hpp"

namespace pc {

class Dma;
class Pic;

// Where the card's line in comes from: a level -1.0 .. +1.0 for each sample
// period. Start and Stop bracket one input transfer.
class AudioInputSource {
 public:
  virtual ~AudioInputSource() = default;
  virtual void Start(std::uint64_t now_ticks) = 0;
  // The input averaged from the previous call (or Start) up to `now_ticks`.
  virtual float AverageUntil(std::uint64_t now_ticks) = 0;
  virtual void Stop() = 0;
};

struct SoundBlasterConfig {
  std::uint16_t base_port = 0x220;
  std::uint8_t irq = 7;
  friend bool operator==(const SoundBlasterConfig&, const SoundBlasterConfig&) = default;
};

// Reads "A<hex port> I<irq>" (other fields such as D1 or T3 are ignored). A
// field that is missing or unreadable keeps its default (A220, I7).
SoundBlasterConfig ParseBlasterVariable(std::string_view text);

class SoundBlaster final : public PortDevice {
 public:
  static constexpr int kDmaChannel = 1;
  static constexpr std::uint8_t kVersionMajor = 2;
  static constexpr std::uint8_t kVersionMinor = 1;
  // The DSP's write status stays busy this long after a write (about 2.5 us).
  static constexpr std::uint64_t kBusyTicks = 3;

  SoundBlaster(Scheduler& scheduler, Pic& pic, Dma& dma, AudioMixer& mixer, AudioInputSource& input);

  // Puts the card at `config` (releasing its old ports), or takes it out.
  void Attach(PortBus& bus, SoundBlasterConfig config);
  void Detach(PortBus& bus);
  const std::optional<SoundBlasterConfig>& config() const { return config_; }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  bool speaker_on() const { return speaker_on_; }
  std::uint8_t time_constant() const { return time_constant_; }
  bool transferring() const { return transfer_ != Transfer::None; }
  LevelChannel& dac() { return dac_; }

 private:
  enum class Transfer : std::uint8_t { None, Output, Input };
  void Reset();
  // The ports other than the write status (out of the polling path).
  [[gnu::noinline]] std::uint8_t ReadOtherPort(std::uint16_t port);
  void WriteCommandByte(std::uint8_t value);
  void WriteArgument(std::uint8_t value);
  void RunCommand();
  void StartTransfer(Transfer kind, std::uint16_t length_minus_one);
  void StopTransfer();
  void SampleDue();
  std::uint64_t SampleTime(std::uint64_t k) const;
  void SetDac(std::uint8_t value);
  std::uint64_t Now() const { return scheduler_.Now(); }

  Scheduler& scheduler_;
  Pic& pic_;
  Dma& dma_;
  AudioInputSource& input_;
  LevelChannel& dac_;
  Scheduler::EventId sample_event_;
  std::optional<SoundBlasterConfig> config_;
  // The command / write status port while attached; kNoPort matches no port.
  // Nearly every access of a playing program is to it.
  static constexpr std::uint32_t kNoPort = 0x10000;
  std::uint32_t write_port_ = kNoPort;

  bool in_reset_ = false;
  std::deque<std::uint8_t> answers_;
  std::uint8_t last_answer_ = 0xAA;
  std::uint8_t command_ = 0;
  std::uint8_t args_[2]{};
  int args_needed_ = 0;
  int args_have_ = 0;
  std::uint64_t busy_until_ticks_ = 0;

  std::uint8_t time_constant_ = 0;
  bool speaker_on_ = false;
  std::uint8_t dac_value_ = 0x80;

  Transfer transfer_ = Transfer::None;
  std::uint32_t bytes_left_ = 0;
  std::uint64_t transfer_start_ticks_ = 0;
  std::uint64_t transfer_period_us_ = 0;
  std::uint64_t sample_number_ = 0;
};

}  // namespace pc
