#pragma once
// Real sound through SDL2: the PC's rendered output (16-bit mono, 44100 Hz)
// goes to the default playback device through a bounded queue, and the
// default recording device is the Sound Blaster's line in.
//
// The queue paces virtual time: Play blocks while more than kMaxQueuedMs of
// sound waits to be heard, so the program runs at the speed of the sound
// card; blocks are never dropped and the queue never grows beyond that
// bound. Without a playback device (or when it cannot be opened) a clear
// message goes to standard error once, the sound is dropped, and the wall
// clock paces instead. Capture blocks until the device has delivered the
// samples asked for; without a recording device the line in is silence.
//
// SDL's own "disk" driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE,
// SDL_DISKAUDIOFILEIN) runs this path without a sound card.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "pc/host_link.hpp"

namespace host {

class SdlAudio {
 public:
  // Short enough that a key silences playback within about 30 ms, long
  // enough that a loaded machine plays without gaps (bench/key_to_silence.py).
  static constexpr int kMaxQueuedMs = 25;

  // `program_name` prefixes the messages on standard error.
  explicit SdlAudio(std::string program_name);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool has_output() const { return output_ != 0; }
  void Play(std::span<const std::int16_t> samples);
  // Waits until everything queued has been heard.
  void Drain();

  void OpenCapture();
  void ReadCapture(std::span<std::int16_t> samples);
  void CloseCapture();

 private:
  void PaceByWallClock(std::size_t samples);
  void Warn(const std::string& what);

  std::string program_name_;
  bool sdl_audio_ = false;
  SDL_AudioDeviceID output_ = 0;
  SDL_AudioDeviceID capture_ = 0;
  bool capture_failed_ = false;
  std::chrono::steady_clock::time_point wall_start_{};
  std::uint64_t wall_samples_ = 0;
};

// A host that adds real-time sound to another host (for a program that opens
// no window, such as tov's player mode): everything else is the inner host's.
class SdlAudioHost final : public pc::HostLink {
 public:
  SdlAudioHost(pc::HostLink& inner, SdlAudio& audio) : inner_(inner), audio_(audio) {}
  void Service(pc::Pc& pc) override { inner_.Service(pc); }
  void Idle(pc::Pc& pc) override { inner_.Idle(pc); }
  bool ConsoleOut(std::span<const std::uint8_t> cp437) override { return inner_.ConsoleOut(cp437); }
  void Beep(pc::Pc& pc) override { inner_.Beep(pc); }
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t mode) override { inner_.BeforeVideoModeSet(pc, mode); }
  // Plays what is left and waits until it has been heard.
  void ProgramEnding(pc::Pc& pc, int exit_code) override;
  bool WantsAudio() const override { return true; }
  void AudioOut(pc::Pc&, std::span<const std::int16_t> samples) override { audio_.Play(samples); }
  void OpenAudioInput(pc::Pc&) override { audio_.OpenCapture(); }
  void ReadAudioInput(pc::Pc&, std::span<std::int16_t> samples) override { audio_.ReadCapture(samples); }
  void CloseAudioInput(pc::Pc&) override { audio_.CloseCapture(); }

 private:
  pc::HostLink& inner_;
  SdlAudio& audio_;
};

}  // namespace host
