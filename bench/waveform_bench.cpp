// Waveform drawing reads 641 bytes per window whatever the zoom, so a 1 KB
// and a 500 KB sample cost the same; a full redraw of the editor screen must
// stay far below one frame (1/60 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>

#include "editor/core/config_record.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/platform/ega.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/view/view_math.hpp"
#include "editor/view/waveform.hpp"
#include "host/quiet_host.hpp"
#include "pc/pc.hpp"

namespace {

using QuietHost = host::QuietHost;

constexpr std::uint16_t kSampleSegment = 0x1800;

// Twenty periods of a tone across the 640 columns of the whole-sample view,
// so that both sizes draw the same picture and differ only in the bytes
// behind it.
tov::SampleSlot FillSample(pc::Pc& machine, std::int32_t length) {
  tov::SampleSlot slot{"BENCH.SND   ", length, kSampleSegment, 11000, 0};
  auto ram = machine.memory().Ram(slot.DataStart(), static_cast<std::uint32_t>(length) + 1);
  const double shown_bytes = 640.0 * tov::WholeSampleZoom(slot);
  for (std::size_t i = 0; i < ram.size(); ++i) {
    const double phase = 2.0 * M_PI * 20.0 * static_cast<double>(i) / shown_bytes;
    ram[i] = static_cast<std::uint8_t>(128.0 + 100.0 * std::sin(phase));
  }
  return slot;
}

void BM_DrawWaveform(benchmark::State& bench) {
  QuietHost host;
  pc::Pc machine(host);
  const tov::ConfigRecord config = tov::LoadConfigRecord();
  tov::EgaScreen screen(machine);
  screen.SetVideoMode(pc::kVideoModeEgaColour, 0);
  const tov::SampleSlot slot = FillSample(machine, static_cast<std::int32_t>(bench.range(0)));
  tov::WindowView view;
  tov::ShowWholeSample(view, slot);
  for (auto _ : bench) {
    tov::DrawWaveform(screen, config, slot, view, 0);
    benchmark::ClobberMemory();
  }
  bench.counters["zoom"] = view.zoom;
}
BENCHMARK(BM_DrawWaveform)->Arg(1024)->Arg(500 * 1024)->Unit(benchmark::kMicrosecond);

// Everything RunEditor draws before it first waits for a key: mode set,
// bands, command bar, data and info lines, both waveforms with their marks.
void BM_FullScreenRedraw(benchmark::State& bench) {
  QuietHost host;
  pc::Pc machine(host);
  tov::Session session(machine);
  session.config = tov::LoadConfigRecord();
  session.heap.slot(0) = FillSample(machine, 500 * 1024);
  session.heap.slot(1) = session.heap.slot(0);
  tov::Editor editor(session);
  for (auto _ : bench) {
    editor.Start();
    session.state.marks_shown = true;
    editor.ServeRedraw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
