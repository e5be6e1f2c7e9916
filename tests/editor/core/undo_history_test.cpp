// UndoHistory on a sample heap of its own: each kind of reported change and
// the image of the used memory are undone to the bytes and layout before the
// command and redone to those after it; the budget drops the oldest steps;
// a new step clears redo; brackets that change nothing leave no step.
#include "editor/core/undo_history.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "editor/edit/buffer_ops.hpp"
#include "editor/edit/mix_ops.hpp"
#include "tests/editor/edit/heap_layout_fixture.hpp"

namespace {

using edit_testing::Bytes;
using edit_testing::Ramp;
using edit_testing::Text;

// Everything a step must bring back: the bytes of both samples and of the
// paste buffer, the slots' records, the buffer's record and the views.
struct Picture {
  // Bytes of the upper sample, the lower sample and the paste buffer, read through the fixture
  // after each step.
  Bytes upper, lower, clip;
  // One tuple per slot: length, segment, rate, flags, loop_begin, loop_end.
  std::vector<std::tuple<std::int32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t>> slots;
  std::uint32_t clip_start = 0;
  std::int32_t clip_length = 0;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> views;
  // The defaulted equality compares every field, so any difference in bytes, records or views
  // fails a comparison.
  bool operator==(const Picture&) const = default;
};

struct UndoHistoryTest : edit_testing::HeapLayoutFixture {
  // Upper sample of 300 ramp bytes, lower of 18 text bytes, buffer "clip". The fixture's views are
  // copied into state because the history is handed state, not views.
  void SetUp() override {
    Place(Ramp(300), Text("lower sample bytes"), Text("clip"));
    state.view = views;
  }
  // Reads every part a step must restore, including the views kept in state.
  Picture Take() {
    Picture p{Slot(0), Slot(1), Clip(), {}, heap->clip_start(), heap->clip().length, {}};
    for (const auto& s : heap->slots()) p.slots.emplace_back(s.length, s.segment, s.rate, s.flags, s.loop_begin, s.loop_end);
    for (const auto& v : state.view) p.views.emplace_back(v.view_start, v.zoom);
    return p;
  }
  // Absolute address of a byte offset inside a slot's data.
  std::uint32_t At(int slot, std::uint32_t offset) const { return heap->slot(slot).DataStart() + offset; }

  tov::EditorState state;
  tov::UndoHistory history;
};

using Change = std::function<void(UndoHistoryTest&)>;

// A command's change together with the bracket kind it is recorded under.
struct ChangeCase {
  const char* name;
  tov::UndoKind kind;
  Change change;
};

// Each change as its command makes and reports it.
const ChangeCase kChanges[] = {
    {"reversed", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       // NoteReversed is given no heap, so the step keeps only the range; it is reported after the
       // bytes have been reversed.
       tov::ReverseBytes(t.heap->Range(t.At(0, 10), 200));
       t.history.NoteReversed(t.At(0, 10), 200);
     }},
    {"silence inserted into both", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       for (int s = 0; s < 2; ++s) {
         const std::uint32_t at = t.At(s, 5);
         ASSERT_TRUE(tov::InsertSilence(*t.heap, s, at, 40, t.state.view));
         // The fill is reported by value, the silence byte matching the slot's sign, rather than
         // as saved bytes.
         t.history.NoteInsertedFill(s, at, 40, tov::SilenceByte(t.heap->slot(s).SignValue()));
       }
     }},
    {"pasted", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       const std::uint32_t at = t.At(1, 3);
       ASSERT_TRUE(tov::PastePart(*t.heap, 1, at, 0, 4, t.state.view));
       // Reported after the paste and given the heap, so it can read the four inserted bytes.
       t.history.NoteInsertedBytes(*t.heap, 1, at, 4);
     }},
    {"removed from both", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       for (int s = 0; s < 2; ++s) {
         const tov::ByteRange range{t.At(s, 2), s == 0 ? 250u : 7u};
         // Reported before DeleteRange, while the bytes are still in memory: 250 of the upper's
         // 300 and 7 of the lower's 18.
         t.history.NoteRemoving(*t.heap, s, range.first, range.length);
         tov::DeleteRange(*t.heap, s, range, t.state.view);
       }
     }},
    {"cut: copied, then removed", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       const tov::ClipBuffer before = t.heap->clip();
       const tov::ByteRange range{t.At(0, 20), 30};
       // A cut reports in this order: the buffer bytes about to be overwritten, the buffer record
       // before and after the copy, then the bytes about to be removed.
       t.history.NoteOverwriting(*t.heap, t.heap->clip_start(), range.length);
       ASSERT_TRUE(tov::CopyToClip(*t.heap, range, tov::ByteRange{}, false));
       t.history.NoteClipRecord(before, t.heap->clip());
       t.history.NoteRemoving(*t.heap, 0, range.first, range.length);
       tov::DeleteRange(*t.heap, 0, range, t.state.view);
     }},
    {"overwritten", tov::UndoKind::Edits,
     [](UndoHistoryTest& t) {
       // Reported before the 150 bytes are silenced, so their old values can still be read.
       t.history.NoteOverwriting(*t.heap, t.At(0, 100), 150);
       tov::SilenceBytes(t.heap->Range(t.At(0, 100), 150), 0);
     }},
    {"frame of a rate and a loop flag", tov::UndoKind::Frame,
     [](UndoHistoryTest& t) {
       // A Frame change touches only slot records, here a rate and a loop flag, with no reports.
       t.heap->slot(1).rate = 11025;
       t.heap->slot(0).flags ^= tov::kLoopOn;
     }},
    {"image of a mix", tov::UndoKind::Image,
     [](UndoHistoryTest& t) { tov::MixShorterIntoLonger(*t.heap); }},
    {"image of a rate and a length", tov::UndoKind::Image,
     [](UndoHistoryTest& t) {
       t.heap->slot(1).rate = 11025;
       // Shortening slot 0 to 100 bytes moves slot 1 and the buffer down, so the image must bring
       // back the layout too.
       t.heap->Resize(0, 100, t.state.view);
     }},
};

// Each case starts from a fresh SetUp and an empty history. ASSERT_NE ensures the change was real
// before undo and redo are checked twice each way.
TEST_F(UndoHistoryTest, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
  for (const ChangeCase& c : kChanges) {
    SCOPED_TRACE(c.name);
    SetUp();
    history = tov::UndoHistory{};
    const Picture before = Take();
    history.BeginCommand(c.kind, *heap, state);
    c.change(*this);
    ASSERT_TRUE(history.EndCommand(*heap));
    const Picture after = Take();
    ASSERT_NE(after, before);
    ExpectLayout();

    ASSERT_TRUE(history.Undo(*heap, state));
    EXPECT_EQ(Take(), before);
    ASSERT_TRUE(history.Redo(*heap, state));
    EXPECT_EQ(Take(), after);
    ASSERT_TRUE(history.Undo(*heap, state));  // and once more each way
    EXPECT_EQ(Take(), before);
    ASSERT_TRUE(history.Redo(*heap, state));
    EXPECT_EQ(Take(), after);
    EXPECT_EQ(history.undo_depth(), 1u);
    EXPECT_EQ(history.redo_depth(), 0u);
  }
}

// All nine changes are stacked as nine steps. Undo walks the pictures backwards to the first, redo
// walks them forwards again, and each direction reports false once it runs out.
TEST_F(UndoHistoryTest, StepsOfSeveralCommandsComeBackInTurn) {
  std::vector<Picture> pictures{Take()};
  for (const ChangeCase& c : kChanges) {
    history.BeginCommand(c.kind, *heap, state);
    c.change(*this);
    ASSERT_TRUE(history.EndCommand(*heap)) << c.name;
    pictures.push_back(Take());
  }
  for (std::size_t n = pictures.size() - 1; n > 0; --n) {
    ASSERT_TRUE(history.Undo(*heap, state));
    EXPECT_EQ(Take(), pictures[n - 1]) << n;
  }
  EXPECT_FALSE(history.Undo(*heap, state));
  for (std::size_t n = 1; n < pictures.size(); ++n) {
    ASSERT_TRUE(history.Redo(*heap, state));
    EXPECT_EQ(Take(), pictures[n]) << n;
  }
  EXPECT_FALSE(history.Redo(*heap, state));
}

TEST_F(UndoHistoryTest, BracketsThatChangeNothingLeaveNoStep) {
  history.BeginCommand(tov::UndoKind::Image, *heap, state);
  // A view differs from its Picture, yet changing only a view does not count as a change.
  state.view[0].zoom = 3;  // a view alone is no change
  EXPECT_FALSE(history.EndCommand(*heap));
  history.BeginCommand(tov::UndoKind::Frame, *heap, state);
  state.view[1].zoom = 3;
  EXPECT_FALSE(history.EndCommand(*heap));
  history.BeginCommand(tov::UndoKind::Edits, *heap, state);
  // Reversing one byte and overwriting zero bytes change nothing, so the Edits bracket ends with
  // no step.
  history.NoteReversed(At(0, 0), 1);  // one byte reads the same backwards
  history.NoteOverwriting(*heap, At(0, 0), 0);
  EXPECT_FALSE(history.EndCommand(*heap));
  history.NoteReversed(At(0, 0), 100);  // outside a bracket: not recorded
  history.BeginCommand(tov::UndoKind::Image, *heap, state);
  history.NoteReversed(At(0, 0), 100);  // an image bracket takes no reports
  EXPECT_FALSE(history.EndCommand(*heap));
  EXPECT_EQ(history.undo_depth(), 0u);
  EXPECT_FALSE(history.Undo(*heap, state));
  EXPECT_FALSE(history.Redo(*heap, state));
}

// Two Image steps are made and one is undone, leaving one redo. The new Edits step clears redo, so
// the undo depth is the remaining first step plus the new one.
TEST_F(UndoHistoryTest, ANewStepClearsRedo) {
  for (int n = 0; n < 2; ++n) {
    history.BeginCommand(tov::UndoKind::Image, *heap, state);
    heap->slot(0).rate = static_cast<std::uint16_t>(1000 + n);
    ASSERT_TRUE(history.EndCommand(*heap));
  }
  ASSERT_TRUE(history.Undo(*heap, state));
  EXPECT_EQ(history.redo_depth(), 1u);
  history.BeginCommand(tov::UndoKind::Edits, *heap, state);
  tov::ReverseBytes(heap->Range(At(0, 0), 10));
  history.NoteReversed(At(0, 0), 10);
  ASSERT_TRUE(history.EndCommand(*heap));
  EXPECT_EQ(history.redo_depth(), 0u);
  EXPECT_EQ(history.undo_depth(), 2u);
  EXPECT_FALSE(history.Redo(*heap, state));
}

TEST_F(UndoHistoryTest, TheBudgetDropsTheOldestStepsButKeepsTheNewest) {
  // Each step saves 100 overwritten bytes.
  const auto overwrite = [this](tov::UndoHistory& h, std::uint8_t value) {
    h.BeginCommand(tov::UndoKind::Edits, *heap, state);
    h.NoteOverwriting(*heap, At(0, 0), 100);
    std::ranges::fill(heap->Range(At(0, 0), 100), value);
    ASSERT_TRUE(h.EndCommand(*heap));
  };
  // The budget fits exactly ten steps, each a step record, an edit record and 100 saved bytes.
  history = tov::UndoHistory{10 * (sizeof(tov::UndoStep) + sizeof(tov::UndoEdit) + 100)};
  for (int n = 1; n <= 25; ++n) overwrite(history, static_cast<std::uint8_t>(n));
  EXPECT_EQ(history.undo_depth(), 10u);
  EXPECT_LE(history.footprint(), 10 * (sizeof(tov::UndoStep) + sizeof(tov::UndoEdit) + 100));
  // The newest are kept: undoing all ten gives the bytes of step 15.
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(history.Undo(*heap, state));
  EXPECT_FALSE(history.Undo(*heap, state));
  // Of 25 steps, 16 to 25 are kept; undoing all ten leaves the bytes written by step 15.
  EXPECT_EQ(heap->Range(At(0, 0), 100)[0], 15);

  // A budget of 1 is smaller than any step, yet the newest step is kept alone.
  tov::UndoHistory tiny(1);  // a step larger than the budget still stays
  overwrite(tiny, 1);
  overwrite(tiny, 2);
  EXPECT_EQ(tiny.undo_depth(), 1u);
}

}  // namespace
