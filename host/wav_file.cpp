/*
 * Writes 16-bit mono PCM WAV files through a buffered writer and reads any WAV file through SDL.
 * Create writes a header with a zero data size, Append gathers samples in a 64 KB buffer or writes
 * large blocks directly and counts them, and Finish writes what is left and rewrites the header
 * with the real sizes, so the sizes are right only after Finish. ReadWavAsMono16 loads the file
 * with SDL and converts it through an SDL audio stream.
 */
#include "wav_file.hpp"

#include <SDL.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

// Stores the low `bytes` bytes of value, least significant first: 44100 (0xAC44) over 4 bytes
// gives 0x44, 0xAC, 0x00, 0x00.
void PutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// It reads errno, so it must be called right after the failing C call.
std::string SystemError(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::optional<WavWriter> WavWriter::Create(const std::string& path, std::uint32_t rate_hz, std::string& error) {
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = SystemError(path);
    return std::nullopt;
  }
  // The writer gathers its own blocks; the stream passes them straight on.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  WavWriter writer(std::move(file), path, rate_hz);
  // The header is written first so that the samples follow its 44 bytes; Finish writes over it.
  if (!writer.WriteHeader(0)) {
    error = SystemError(path);
    return std::nullopt;
  }
  return writer;
}

// Seeks to the start each time so that Finish overwrites the first header. The RIFF size is 36 +
// data bytes, the 44 header bytes less the 8 of "RIFF" and the size field; at 44100 Hz the byte
// rate is 88200.
bool WavWriter::WriteHeader(std::uint32_t data_bytes) {
  std::array<std::uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  PutLe(&h[4], 36 + data_bytes, 4);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  PutLe(&h[16], 16, 4);            // format chunk size
  PutLe(&h[20], 1, 2);             // PCM
  PutLe(&h[22], 1, 2);             // mono
  PutLe(&h[24], rate_hz_, 4);
  PutLe(&h[28], rate_hz_ * 2, 4);  // bytes per second
  PutLe(&h[32], 2, 2);             // block align
  PutLe(&h[34], 16, 2);            // bits per sample
  std::memcpy(&h[36], "data", 4);
  PutLe(&h[40], data_bytes, 4);
  return std::fseek(file_.get(), 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_.get()) == h.size();
}

bool WavWriter::Append(std::span<const std::int16_t> samples, std::string& error) {
  const std::span<const std::byte> bytes = LittleEndianBytes(samples);
  // What is gathered goes out first whenever the new bytes would not fit, so that the file keeps
  // the samples in order: 60000 pending plus 8000 new exceeds 65536, so the 60000 are written and
  // the 8000 start a fresh buffer.
  if (pending_bytes_ + bytes.size() > kWriteBufferBytes && !WritePending()) {
    error = SystemError(path_);
    return false;
  }
  if (bytes.size() >= kWriteBufferBytes) {
    // A block as large as the buffer goes straight to the file.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
      error = SystemError(path_);
      return false;
    }
  } else {
    std::memcpy(pending_.get() + pending_bytes_, bytes.data(), bytes.size());
    pending_bytes_ += bytes.size();
  }
  samples_ += samples.size();
  return true;
}

bool WavWriter::WritePending() {
  const bool ok = std::fwrite(pending_.get(), 1, pending_bytes_, file_.get()) == pending_bytes_;
  // The count is cleared whether or not the write succeeded.
  pending_bytes_ = 0;
  return ok;
}

std::span<const std::byte> WavWriter::LittleEndianBytes(std::span<const std::int16_t> samples) {
  // On a little-endian machine the samples in memory are already the file's bytes.
  if constexpr (std::endian::native == std::endian::little) {
    return std::as_bytes(samples);
  } else {
    // The bytes live in bytes_, so the returned span holds only until the next Append.
    bytes_.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto sample = static_cast<std::uint16_t>(samples[i]);
      bytes_[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
      bytes_[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    return std::as_bytes(std::span<const std::uint8_t>(bytes_));
  }
}

bool WavWriter::Finish(std::string& error) {
  if (!file_) return true;
  // A WAV file holds at most 4 GB of data.
  const auto data_bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples_ * 2, 0xFFFFFFFFu - 36));
  const bool ok = WritePending() && WriteHeader(data_bytes) && std::fflush(file_.get()) == 0;
  if (!ok) error = SystemError(path_);
  // With the file closed, a second Finish returns true at once.
  file_.reset();
  return ok;
}

std::optional<std::vector<std::int16_t>> ReadWavAsMono16(const std::string& path, int rate_hz, std::string& error) {
  SDL_AudioSpec layout{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &layout, &buffer, &length) == nullptr) {
    error = path + ": " + SDL_GetError();
    return std::nullopt;
  }
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  // Converts from the file's format, channel count and rate to native-endian signed 16-bit mono at
  // rate_hz; the flush pushes out samples the resampler still holds.
  std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
      SDL_NewAudioStream(layout.format, layout.channels, layout.freq, AUDIO_S16SYS, 1, rate_hz), &SDL_FreeAudioStream);
  if (!stream || SDL_AudioStreamPut(stream.get(), buffer, static_cast<int>(length)) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0) {
    error = path + ": " + SDL_GetError();
    return std::nullopt;
  }
  std::vector<std::int16_t> samples(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())) / 2);
  const int got = SDL_AudioStreamGet(stream.get(), samples.data(), static_cast<int>(samples.size() * 2));
  if (got < 0) {
    error = path + ": " + SDL_GetError();
    return std::nullopt;
  }
  // Fewer bytes than were available may come back, so the vector is trimmed to the samples
  // actually returned.
  samples.resize(static_cast<std::size_t>(got) / 2);
  return samples;
}

}  // namespace host
