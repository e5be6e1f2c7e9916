/*
 * Plays the PC's rendered samples through SDL and reads the line in from a capture device. Play
 * queues the samples in blocks and waits while the queue is full, so callers run at the sound
 * card's rate. Without an output device, or after a queue failure closes it, sleeping against the
 * wall clock measured from construction takes over. Capture opens only on request, fills each read
 * with zeros first, and stops for good after a failed open or a stall. SdlAudioHost flushes and
 * drains the sound at program end before passing the end to its inner host.
 */
#include "sdl_audio.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "pc/pc.hpp"

namespace host {
namespace {

constexpr std::uint32_t kBytesPerSample = 2;
// For 16-bit mono this is bytes per second times kMaxQueuedMs. For example, at 44100 Hz and 25 ms
// it is 44100*2*25/1000 = 2205 bytes.
constexpr std::uint32_t kMaxQueuedBytes = pc::kAudioRateHz * kBytesPerSample * SdlAudio::kMaxQueuedMs / 1000;
// How long one wait for the devices lasts.
constexpr auto kPoll = std::chrono::milliseconds(2);
// A capture device that delivers nothing for this long is given up.
constexpr auto kCaptureTimeout = std::chrono::seconds(2);

SDL_AudioSpec WantedSpec() {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(pc::kAudioRateHz);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 256;  // about 6 ms a block
  return wanted;
}

}  // namespace

SdlAudio::SdlAudio(std::string program_name) : program_name_(std::move(program_name)) {
  // Set before SDL is tried, so the wall-clock fallback measures from construction even when no
  // device opens.
  wall_start_ = std::chrono::steady_clock::now();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Warn(std::string("no sound: ") + SDL_GetError());
    return;
  }
  // Records that the subsystem is up, so the destructor quits it and capture can still open when
  // no output device exists.
  sdl_audio_ = true;
  const SDL_AudioSpec wanted = WantedSpec();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts our format to the device's.
  output_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (output_ == 0) {
    Warn(std::string("no sound: no audio output device (") + SDL_GetError() + ")");
    return;
  }
  // SDL opens devices paused; unpausing starts playing whatever is queued.
  SDL_PauseAudioDevice(output_, 0);
}

SdlAudio::~SdlAudio() {
  CloseCapture();
  if (output_ != 0) SDL_CloseAudioDevice(output_);
  if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Warn(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), what.c_str());
}

void SdlAudio::Play(std::span<const std::int16_t> samples) {
  if (output_ == 0) {
    PaceByWallClock(samples.size());
    return;
  }
  // In blocks, so that the queue stays within its bound however much
  // virtual time a single render covered.
  constexpr std::size_t kBlock = kMaxQueuedBytes / kBytesPerSample / 2;
  while (!samples.empty()) {
    const std::size_t n = std::min(kBlock, samples.size());
    // No timeout: this waits as long as the device takes, polling every kPoll.
    while (SDL_GetQueuedAudioSize(output_) + n * kBytesPerSample > kMaxQueuedBytes) {
      std::this_thread::sleep_for(kPoll);
    }
    if (SDL_QueueAudio(output_, samples.data(), static_cast<Uint32>(n * kBytesPerSample)) != 0) {
      Warn(std::string("sound output failed: ") + SDL_GetError());
      // The device is given up, and the rest of this render and all later ones are paced by the
      // wall clock instead.
      SDL_CloseAudioDevice(output_);
      output_ = 0;
      PaceByWallClock(samples.size());
      return;
    }
    samples = samples.subspan(n);
  }
}

void SdlAudio::PaceByWallClock(std::size_t samples) {
  wall_samples_ += samples;
  // due = start + total samples / rate. After 44100 samples at 44100 Hz, due is 1 s after start.
  // Only the part ahead by more than kMaxQueuedMs is slept, matching the slack of the device
  // queue.
  const auto due = wall_start_ + std::chrono::microseconds(wall_samples_ * 1'000'000 / pc::kAudioRateHz);
  const auto ahead = due - std::chrono::steady_clock::now();
  if (ahead > std::chrono::milliseconds(kMaxQueuedMs)) {
    std::this_thread::sleep_for(ahead - std::chrono::milliseconds(kMaxQueuedMs));
  }
}

void SdlAudio::Drain() {
  if (output_ == 0) return;
  while (SDL_GetQueuedAudioSize(output_) > 0) std::this_thread::sleep_for(kPoll);
  // The device still holds the block it is playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void SdlAudio::OpenCapture() {
  // The early return for a failed earlier attempt keeps the warning to a single message.
  if (!sdl_audio_ || capture_ != 0 || capture_failed_) return;
  const SDL_AudioSpec wanted = WantedSpec();
  SDL_AudioSpec obtained{};
  capture_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (capture_ == 0) {
    capture_failed_ = true;  // said once; the line in is silence from now on
    Warn(std::string("no recording device: the Sound Blaster records silence (") + SDL_GetError() + ")");
    return;
  }
  SDL_PauseAudioDevice(capture_, 0);
}

void SdlAudio::ReadCapture(std::span<std::int16_t> samples) {
  // Zeroed first, so anything not filled (no device, or a stall) reads as silence.
  std::fill(samples.begin(), samples.end(), std::int16_t{0});
  if (capture_ == 0) return;
  auto bytes = std::as_writable_bytes(samples);
  std::size_t got = 0;
  auto last_progress = std::chrono::steady_clock::now();
  while (got < bytes.size()) {
    const Uint32 n = SDL_DequeueAudio(capture_, bytes.data() + got, static_cast<Uint32>(bytes.size() - got));
    got += n;
    const auto now = std::chrono::steady_clock::now();
    if (n > 0) {
      last_progress = now;
    } else if (now - last_progress > kCaptureTimeout) {
      Warn("the recording device stopped delivering sound");
      CloseCapture();
      capture_failed_ = true;
      return;
    } else {
      std::this_thread::sleep_for(kPoll);
    }
  }
}

void SdlAudio::CloseCapture() {
  if (capture_ == 0) return;
  SDL_CloseAudioDevice(capture_);
  capture_ = 0;
}

void SdlAudioHost::ProgramEnding(pc::Pc& pc, int exit_code) {
  // The PC's audio is flushed first, so its last samples are queued before Drain waits for the
  // queue to empty.
  pc.FlushAudio();
  audio_.Drain();
  inner_.ProgramEnding(pc, exit_code);
}

}  // namespace host
