// Drawing speed of the EGA primitives on the PC stand-in: a waveform window,
// a full redraw of the fixed bands, and a line of text. The editor redraws a
// window on every view change, so one window should take well under a frame
// (16 ms).
#include <benchmark/benchmark.h>

#include "editor/platform/ega.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

struct Screen {
  Screen() {
    for (std::uint32_t i = 0; i < 0x10000; ++i) machine.memory().Write8(0x20000 + i, static_cast<std::uint8_t>(i * 37));
    screen.SetVideoMode(pc::kVideoModeEgaColour, 8);
  }
  testing_support::TestHost host;
  pc::Pc machine{host};
  tov::EgaScreen screen{machine};
};

void BM_WaveWindow(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.screen.ClearWaveArea(0, 1);
    s.screen.PlotWaveColumns(pc::FarPtr{0x2000, 0}, 64, 0, 0, 14);
  }
  state.SetItemsProcessed(state.iterations() * 640);  // columns
}
BENCHMARK(BM_WaveWindow)->Unit(benchmark::kMillisecond);

void BM_Bands(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.screen.PaintBands({1, 7, 3, 3, 7});
}
BENCHMARK(BM_Bands)->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
  Screen s;
  const std::string line(80, 'W');
  for (auto _ : state) s.screen.DrawText(line, 339, 0, 15);
  state.SetItemsProcessed(state.iterations() * 80);  // characters
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
