// The cost that undo adds to a command on a 512 KB upper sample: the
// snapshot before the command, the comparison after it and the step kept in
// the history, set against the command alone. Two commands: Back (the bytes
// reversed in place) and Add space of one byte at the first byte (every
// block above moves). Goal: undo_ratio = (command + undo) / command <= 1.5.
//
// Both loops are timed in this thread's CPU time, so other work on a shared
// machine does not tilt the ratio. The history gets a 64 MB budget here, so
// that the oldest steps are being dropped as in a long session.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

#include "editor/core/sample_heap.hpp"
#include "editor/core/undo_history.hpp"
#include "editor/edit/buffer_ops.hpp"
#include "editor/edit/mix_ops.hpp"
#include "pc/memory.hpp"

namespace {

constexpr std::int32_t kUpperBytes = 512 * 1024;
constexpr std::int32_t kLowerBytes = 1000;
constexpr std::int32_t kClipBytes = 1000;
constexpr std::size_t kBenchBudget = std::size_t{64} << 20;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Workshop {
  Workshop() {
    heap.slot(0) = tov::SampleSlot{"U", kUpperBytes, heap.first_sample_segment(), 8000, 0};
    heap.slot(1) = tov::SampleSlot{"L", kLowerBytes, tov::NextParagraph(heap.slot(0)), 8000, 0};
    heap.PlaceEmptyClipBuffer();
    heap.clip().length = kClipBytes;
    auto bytes = heap.Bytes(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  }
  pc::Memory memory;
  tov::SampleHeap heap{memory, 0x1000, tov::kMemoryTop};
  tov::EditorState state;
  tov::UndoHistory history{kBenchBudget};
};

using Command = std::function<void(Workshop&)>;

// Runs `command` `runs` times, with the editor's undo bracket around it when
// `with_undo`; returns the mean CPU seconds of one run.
double SecondsPerRun(Workshop& w, const Command& command, bool with_undo, int runs) {
  const double start = ThreadSeconds();
  for (int run = 0; run < runs; ++run) {
    if (with_undo) {
      tov::UndoSnapshot before = w.history.Snapshot(w.heap, w.state);
      command(w);
      if (tov::SamplesChangedSince(before, w.heap)) {
        w.history.Record(std::move(before));
      } else {
        w.history.Discard(std::move(before));
      }
    } else {
      command(w);
    }
    benchmark::ClobberMemory();
  }
  return (ThreadSeconds() - start) / runs;
}

void RatioBenchmark(benchmark::State& state, const Command& command) {
  Workshop w;
  constexpr int kRuns = 50;
  double alone = 0, with_undo = 0;
  for (auto _ : state) {
    alone += SecondsPerRun(w, command, false, kRuns);
    with_undo += SecondsPerRun(w, command, true, kRuns);
  }
  state.counters["command_us"] = 1e6 * alone / static_cast<double>(state.iterations());
  state.counters["with_undo_us"] = 1e6 * with_undo / static_cast<double>(state.iterations());
  state.counters["undo_ratio"] = with_undo / alone;
}

void BM_UndoCostBack512K(benchmark::State& state) {
  RatioBenchmark(state, [](Workshop& w) { tov::ReverseBytes(w.heap.Bytes(0)); });
}
BENCHMARK(BM_UndoCostBack512K)->Unit(benchmark::kMillisecond);

// One byte of silence at the first byte, then that byte taken away again, so
// the sample keeps its length from run to run. The two halves cancel, so no
// step is kept: this measures the snapshot and the full comparison.
void BM_UndoCostAddSpace512K(benchmark::State& state) {
  RatioBenchmark(state, [](Workshop& w) {
    const std::uint32_t start = w.heap.slot(0).DataStart();
    tov::InsertSilence(w.heap, 0, start, 1, w.state.view);
    w.heap.Erase(0, start, 1, w.state.view);
  });
}
BENCHMARK(BM_UndoCostAddSpace512K)->Unit(benchmark::kMillisecond);

}  // namespace
