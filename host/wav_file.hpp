#pragma once
// WAV files for the hosts: the PC's sound written as 16-bit mono PCM at
// 44100 Hz, and a recording source read from any WAV that SDL understands
// (8/16/24/32-bit PCM, float, mono or stereo, any rate), converted to
// 16-bit mono at 44100 Hz.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

class WavWriter {
 public:
  // Creates the file; an empty optional and `error` when it cannot.
  static std::optional<WavWriter> Create(const std::string& path, std::uint32_t rate_hz, std::string& error);
  // Appends samples; false (and `error`) when the disk refuses them.
  bool Append(std::span<const std::int16_t> samples, std::string& error);
  // Writes the final sizes into the header and closes the file.
  bool Finish(std::string& error);
  std::uint64_t samples_written() const { return samples_; }

 private:
  // Samples are gathered here and written in blocks of this size: a 20 s
  // file (1.7 MB) takes some 28 writes, and a host that hands over a
  // millisecond of sound at a time pays only a copy per call.
  static constexpr std::size_t kWriteBufferBytes = 64 * 1024;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  WavWriter(std::unique_ptr<std::FILE, Closer> file, std::string path, std::uint32_t rate_hz)
      : file_(std::move(file)),
        path_(std::move(path)),
        rate_hz_(rate_hz),
        pending_(std::make_unique_for_overwrite<std::byte[]>(kWriteBufferBytes)) {}
  bool WriteHeader(std::uint32_t data_bytes);
  // Writes the gathered samples to the file.
  bool WritePending();
  // The samples as the file stores them (16-bit little-endian).
  std::span<const std::byte> LittleEndianBytes(std::span<const std::int16_t> samples);

  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  std::uint32_t rate_hz_;
  std::uint64_t samples_ = 0;
  std::vector<std::uint8_t> bytes_;  // a big-endian machine's bytes of one Append, kept for the next
  std::unique_ptr<std::byte[]> pending_;  // kWriteBufferBytes: samples not yet written (file byte order)
  std::size_t pending_bytes_ = 0;
};

// Reads a WAV file as 16-bit mono samples at `rate_hz`.
std::optional<std::vector<std::int16_t>> ReadWavAsMono16(const std::string& path, int rate_hz, std::string& error);

}  // namespace host
