// Fuzz target: the sample file loader on a PC stand-in, with the input as the
// sample file. Besides the sanitizers' checks it verifies that the loader
// never writes past the end of the memory it was given and that the slot it
// fills describes bytes inside that memory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "host/quiet_host.hpp"
#include "pc/pc.hpp"

namespace {

using QuietHost = host::QuietHost;

std::string InputPath() {
  const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  return (dir / ("tov_loader_fuzz_" + std::to_string(::getpid()) + ".snd")).string();
}

constexpr std::uint8_t kCanary = 0xA5;

// Loads the file with the memory ending just where the file fits (as tight as
// the memory test allows) and checks the bytes above that end.
void LoadTight(const std::string& path, std::uint32_t size) {
  QuietHost host;
  pc::Pc pc(host);
  const std::uint16_t segment = tov::kHeapOriginParagraph + tov::kDriverParagraphs;
  const std::uint32_t memory_top = (std::uint32_t{segment} + (size >> 4) + 2) << 4;
  if (memory_top + 4096 > tov::kMemoryTop) return;
  auto above = pc.memory().Ram(memory_top, 4096);
  std::fill(above.begin(), above.end(), kCanary);

  tov::SampleSlot s;
  const tov::LoadResult result = tov::LoadSampleFile(pc, path, segment, memory_top, s);
  for (std::uint8_t b : above) {
    if (b != kCanary) std::abort();  // written beyond the memory top
  }
  if (result != tov::LoadResult::Loaded) return;  // unknown flags: refused, as it should be
  if (s.length < 0 || s.segment != segment) std::abort();
  if (s.DataStart() + static_cast<std::uint32_t>(s.length) > memory_top) std::abort();
  if (s.name.size() != 12) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = InputPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  LoadTight(path, static_cast<std::uint32_t>(size));
  return 0;
}
