// Loading a 512 KB sample through the loader (2048-byte DOS reads straight
// into sample memory) against reading the same file with one read call.
// The loader should reach at least half the throughput of the single read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "host/quiet_host.hpp"
#include "pc/pc.hpp"

namespace {

constexpr std::size_t kSampleBytes = 512 * 1024;

using QuietHost = host::QuietHost;

// A 512 KB file of sample bytes, made once.
const std::string& SampleFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / ("tov_bench_" + std::to_string(::getpid()) + ".snd")).string();
    std::vector<char> bytes(kSampleBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::atexit([] { std::filesystem::remove(SampleFile()); });
    return p;
  }();
  return path;
}

void BM_LoadSampleFile512K(benchmark::State& state) {
  QuietHost host;
  pc::Pc pc(host);
  tov::SampleSlot slot;
  const std::string& path = SampleFile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tov::LoadSampleFile(pc, path, tov::kHeapOriginParagraph + tov::kDriverParagraphs, tov::kMemoryTop, slot));
    benchmark::DoNotOptimize(pc.memory().Read8(slot.DataStart()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSampleBytes));
}
BENCHMARK(BM_LoadSampleFile512K);

void BM_SingleRead512K(benchmark::State& state) {
  std::vector<char> buffer(kSampleBytes);
  const std::string& path = SampleFile();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSampleBytes));
}
BENCHMARK(BM_SingleRead512K);

}  // namespace
