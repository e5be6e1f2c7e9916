#pragma once
// The playback engine: the volume table and playing a range of sample bytes
// through the internal speaker, a parallel-port DAC or the Sound Blaster.
//
// For one playback the engine takes over the timer interrupt (INT 08h) and
// the keyboard interrupt (INT 09h). Timer channel 0 runs at the sample rate
// (twice the rate for the speaker at 14000 Hz and below) and its handler steps
// through the bytes; the keyboard handler only counts key presses, which stop
// playback or leave a loop, and never passes them to the BIOS.
//
// Choices for cases the engine was never asked to handle:
// * A count of 0, or a rate of 0, plays nothing and returns at once.
// * A loop is played only when it lies inside the range: the loop end is
//   taken as at most the end of the range (within the first 64 KB), and a
//   loop whose begin is not below that end, or lies before the range's first
//   byte, is not looped: the range plays once. So playback never reads past
//   the range while looping and always ends by itself.
// * The speaker's very first pulse, sent before any byte has been fetched, is
//   the pulse of silence (byte 80h), so playback starts without a click.
// * The Sound Blaster loop waits for the DSP only while playback runs: with
//   no card at the port (status always busy), the range still ends on time or
//   at a key, silently.
// * SetOutputPort with port 0 (a printer port that the BIOS table lists as
//   absent) selects the internal speaker instead.
#include <array>
#include <cstdint>

#include "editor/core/model.hpp"
#include "pc/far_ptr.hpp"
#include "pc/hardware.hpp"

namespace pc {
class Pc;
}

namespace tov {

enum class OutputClass : std::uint8_t { Speaker = 0, ParallelDac = 1, SoundBlaster = 2 };

inline constexpr std::uint16_t kSpeakerPort = pc::kTimerChannel2Port;
inline constexpr std::uint16_t kSoundBlasterPort = 0xFFFF;

// The engine's settings that last between playbacks.
struct SoundEngine {
  std::array<std::uint8_t, 256> volume_table{};
  std::uint8_t volume = 100;
  OutputClass output_class = OutputClass::Speaker;
  std::uint16_t output_port = kSpeakerPort;
  std::uint16_t card_base_port = 0x220;
};

// Stores the volume (1..250) and builds the table from it.
void BuildVolumeTable(SoundEngine& engine, std::uint8_t volume);
// 42h: speaker; FFFFh: Sound Blaster; 0: speaker (no such printer port); any
// other value: a parallel DAC's data port.
void SetOutputPort(SoundEngine& engine, std::uint16_t port);
// The data port of printer port LPT1..LPT4 from the BIOS table (0: none).
std::uint16_t PrinterPort(pc::Pc& pc, int lpt_number);

// Timer setting for one playback: the divisor of channel 0 and the timer
// periods each byte lasts (2 for the speaker at 14000 Hz and below).
struct TimerSetting {
  std::uint16_t divisor = 0;
  std::uint8_t ticks_per_sample = 1;
};
TimerSetting TimerSettingFor(OutputClass output, std::uint16_t rate_hz);

// What to play: `count` bytes from `start` at `rate_hz`, looping when `loop`.
struct PlayRange {
  pc::FarPtr start{};
  std::uint32_t count = 0;
  std::uint16_t rate_hz = 0;
  bool loop = false;
};

// Plays the range with the sign and loop points of `slot` (the sample the
// range lies in); returns when the range has ended or a key stopped it.
void PlaySample(pc::Pc& pc, const SoundEngine& engine, const SampleSlot& slot, const PlayRange& range);

struct BlockRequest {
  pc::FarPtr start{};
  std::uint32_t count = 0;
  TimerSetting timer{};
  std::uint8_t sign_value = 0;  // 00h or 80h
  bool loop = false;
  std::uint16_t loop_begin = 0;
  std::uint16_t loop_end = 0;
};
void PlayBlock(pc::Pc& pc, const SoundEngine& engine, const BlockRequest& request);

}  // namespace tov
