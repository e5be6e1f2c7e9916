// The cost that undo adds to a command on a 512 KB upper sample, set against
// the command alone: `undo_ratio` = (command with undo) / (command alone).
// The commands run as their handlers run them, with the editor's bracket
// (UndoHistory::BeginCommand / EndCommand) and the reports they make:
//   Back              the bytes reversed in place (reported, nothing copied)
//   AddSpaceDelete    one byte of silence inserted at the first byte, then
//                     that byte deleted again: two commands, two steps
//   Zero              the bytes silenced (the old bytes are saved)
//   Two2one           the longer sample mixed in place (its old bytes saved)
//   Copy              64 KB copied into the paste buffer (the buffer's old
//                     bytes saved)

// Goal: undo_ratio <= 1.5.
//
// Both loops are timed in this thread's CPU time, so other work on a shared
// machine does not tilt the ratio. The history gets a 64 MB budget here, so
// that the oldest steps are being dropped as in a long session.
#include <benchmark/benchmark.h>

#include <functional>
#include <span>

#include "bench/bench_timing.hpp"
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

using bench_support::ThreadSeconds;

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

// A command: what its handler does, with the reports it makes while a
// bracket is open.
struct Command {
  tov::UndoKind kind;
  std::function<void(Workshop&)> run;
};

// Runs `commands` in turn `runs` times, with the editor's undo bracket around
// each when `with_undo`; returns the mean CPU seconds of one turn.
double SecondsPerRun(Workshop& w, std::span<const Command> commands, bool with_undo, int runs) {
  const double start = ThreadSeconds();
  for (int run = 0; run < runs; ++run) {
    for (const Command& command : commands) {
      if (with_undo) w.history.BeginCommand(command.kind, w.heap, w.state);
      command.run(w);
      if (with_undo) w.history.EndCommand(w.heap);
      benchmark::ClobberMemory();
    }
  }
  return (ThreadSeconds() - start) / runs;
}

void RatioBenchmark(benchmark::State& state, std::span<const Command> commands) {
  Workshop w;
  constexpr int kRuns = 50;
  double alone = 0, with_undo = 0;
  for (auto _ : state) {
    alone += SecondsPerRun(w, commands, false, kRuns);
    with_undo += SecondsPerRun(w, commands, true, kRuns);
  }
  state.counters["command_us"] = 1e6 * alone / static_cast<double>(state.iterations());
  state.counters["with_undo_us"] = 1e6 * with_undo / static_cast<double>(state.iterations());
  state.counters["undo_ratio"] = with_undo / alone;
}

std::uint32_t UpperStart(Workshop& w) { return w.heap.slot(0).DataStart(); }

void BM_UndoCostBack512K(benchmark::State& state) {
  const Command back{tov::UndoKind::Edits, [](Workshop& w) {
                       tov::ReverseBytes(w.heap.Bytes(0));
                       w.history.NoteReversed(UpperStart(w), kUpperBytes);
                     }};
  RatioBenchmark(state, {&back, 1});
}
BENCHMARK(BM_UndoCostBack512K)->Unit(benchmark::kMillisecond);

// The sample keeps its length from turn to turn.
void BM_UndoCostAddSpaceDelete512K(benchmark::State& state) {
  const Command commands[] = {
      {tov::UndoKind::Edits,
       [](Workshop& w) {
         if (tov::InsertSilence(w.heap, 0, UpperStart(w), 1, w.state.view)) {
           w.history.NoteInsertedFill(0, UpperStart(w), 1, tov::SilenceByte(w.heap.slot(0).SignValue()));
         }
       }},
      {tov::UndoKind::Edits,
       [](Workshop& w) {
         w.history.NoteRemoving(w.heap, 0, UpperStart(w), 1);
         tov::DeleteRange(w.heap, 0, tov::ByteRange{UpperStart(w), 1}, w.state.view);
       }},
  };
  RatioBenchmark(state, commands);
}
BENCHMARK(BM_UndoCostAddSpaceDelete512K)->Unit(benchmark::kMillisecond);

void BM_UndoCostZero512K(benchmark::State& state) {
  const Command zero{tov::UndoKind::Edits, [](Workshop& w) {
                       w.history.NoteOverwriting(w.heap, UpperStart(w), kUpperBytes);
                       tov::SilenceBytes(w.heap.Bytes(0), w.heap.slot(0).SignValue());
                     }};
  RatioBenchmark(state, {&zero, 1});
}
BENCHMARK(BM_UndoCostZero512K)->Unit(benchmark::kMillisecond);

void BM_UndoCostTwo2one512K(benchmark::State& state) {
  const Command two2one{tov::UndoKind::Edits, [](Workshop& w) {
                          const tov::SampleSlot& longer = w.heap.slot(tov::MixDestination(w.heap));
                          w.history.NoteOverwriting(w.heap, longer.DataStart(), static_cast<std::uint32_t>(longer.length));
                          tov::MixShorterIntoLonger(w.heap);
                        }};
  RatioBenchmark(state, {&two2one, 1});
}
BENCHMARK(BM_UndoCostTwo2one512K)->Unit(benchmark::kMillisecond);

void BM_UndoCostCopy512K(benchmark::State& state) {
  const Command copy{tov::UndoKind::Edits, [](Workshop& w) {
                       constexpr std::uint32_t kCopyBytes = 64 * 1024;
                       w.history.NoteOverwriting(w.heap, w.heap.clip_start(), kCopyBytes);
                       tov::CopyToClip(w.heap, tov::ByteRange{UpperStart(w), kCopyBytes}, tov::ByteRange{}, false);
                     }};
  RatioBenchmark(state, {&copy, 1});
}
BENCHMARK(BM_UndoCostCopy512K)->Unit(benchmark::kMillisecond);

}  // namespace
