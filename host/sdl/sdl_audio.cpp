#include "sdl_audio.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "pc/pc.hpp"

namespace host {
namespace {

constexpr std::uint32_t kBytesPerSample = 2;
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

bool HasSound(std::span<const std::int16_t> samples) {
  return std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
}

// While it lives, standard error goes to /dev/null: the sound libraries under
// SDL write their own diagnostics there when no device answers, and the
// program says what matters in one line of its own.
class LibraryOutputHidden {
 public:
  LibraryOutputHidden() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~LibraryOutputHidden() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  LibraryOutputHidden(const LibraryOutputHidden&) = delete;
  LibraryOutputHidden& operator=(const LibraryOutputHidden&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlAudio::SdlAudio(std::string program_name) : program_name_(std::move(program_name)) {
  wall_start_ = std::chrono::steady_clock::now();
}

bool SdlAudio::StartAudio() {
  if (sdl_audio_) return true;
  if (no_device_said_) return false;
  const LibraryOutputHidden hidden;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl_audio_ = true;
  return true;
}

void SdlAudio::OpenOutput() {
  output_tried_ = true;
  if (StartAudio()) {
    const SDL_AudioSpec wanted = WantedSpec();
    SDL_AudioSpec obtained{};
    const LibraryOutputHidden hidden;
    // No changes allowed: SDL converts our format to the device's.
    output_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  }
  if (output_ == 0) {
    no_device_said_ = true;
    Warn(std::string("no sound device, going on without sound (") + SDL_GetError() + ")");
    return;
  }
  SDL_PauseAudioDevice(output_, 0);
}

SdlAudio::~SdlAudio() {
  CloseCapture();
  const LibraryOutputHidden hidden;
  if (output_ != 0) SDL_CloseAudioDevice(output_);
  if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Warn(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), what.c_str());
}

void SdlAudio::Play(std::span<const std::int16_t> samples) {
  if (!output_tried_ && HasSound(samples)) OpenOutput();
  if (output_ == 0) {
    PaceByWallClock(samples.size());
    return;
  }
  // In blocks, so that the queue stays within its bound however much
  // virtual time a single render covered.
  constexpr std::size_t kBlock = kMaxQueuedBytes / kBytesPerSample / 2;
  while (!samples.empty()) {
    const std::size_t n = std::min(kBlock, samples.size());
    while (SDL_GetQueuedAudioSize(output_) + n * kBytesPerSample > kMaxQueuedBytes) {
      std::this_thread::sleep_for(kPoll);
    }
    if (SDL_QueueAudio(output_, samples.data(), static_cast<Uint32>(n * kBytesPerSample)) != 0) {
      Warn(std::string("sound output failed: ") + SDL_GetError());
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
  if (capture_ != 0 || capture_failed_) return;
  if (StartAudio()) {
    const SDL_AudioSpec wanted = WantedSpec();
    SDL_AudioSpec obtained{};
    const LibraryOutputHidden hidden;
    capture_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  }
  if (capture_ == 0) {
    capture_failed_ = true;  // said once; the line in is silence from now on
    Warn(std::string("no recording device: the Sound Blaster records silence (") + SDL_GetError() + ")");
    return;
  }
  SDL_PauseAudioDevice(capture_, 0);
}

void SdlAudio::ReadCapture(std::span<std::int16_t> samples) {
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
  const LibraryOutputHidden hidden;
  SDL_CloseAudioDevice(capture_);
  capture_ = 0;
}

void SdlAudioHost::ProgramEnding(pc::Pc& pc, int exit_code) {
  pc.FlushAudio();
  audio_.Drain();
  inner_.ProgramEnding(pc, exit_code);
}

}  // namespace host
