// Digitize > Record at the edge of memory: the room behind the lower sample
// decides whether the card records at all.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor/core/state_dump.hpp"
#include "editor_fixture.hpp"

namespace {

using editor_testing::ScriptHost;

constexpr std::uint16_t kUpperSegment = editor_testing::kFirstSampleSegment;
constexpr std::uint16_t kLowerSegment = kUpperSegment + 0x10;

// An editor whose memory ends `room_bytes` + 32 bytes behind the lower
// sample's first byte, with the Sound Blaster as the output.
struct RecordAtTheTop {
  explicit RecordAtTheTop(std::uint32_t room_bytes)
      : session(machine, editor_testing::kHeapOrigin, kLowerSegment * 16u + 32u + room_bytes) {
    session.config = tov::LoadConfigRecord();
    session.heap.slot(0) = tov::SampleSlot{"UPPER.SND   ", 200, kUpperSegment, 11000, 0};
    session.heap.slot(1) = tov::SampleSlot{"LOWER.SND   ", 0, kLowerSegment, 8000, tov::kSigned};
    session.heap.PlaceEmptyClipBuffer();
    session.sb_driver.InstallDriver(machine, session.heap.driver_segment());
    EXPECT_EQ(session.sb_driver.StartCard(machine, session.engine, 0x220, 7), 0);
    tov::SetOutputPort(session.engine, tov::kSoundBlasterPort);
  }
  void Run(const std::string& script) {
    host.SetScript(script);
    tov::RunEditor(session);
  }
  ScriptHost host;
  pc::Pc machine{host};
  tov::Session session;
};

TEST(RecordCommand, LessThanEightBytesOfRoomIsNoRoom) {
  struct Case {
    std::uint32_t room_bytes;
    bool records;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{7, false}, Case{8, true}}) {
    SCOPED_TRACE(c.room_bytes);
    RecordAtTheTop editor(c.room_bytes);
    editor.Run(c.records ? "D R Enter Y Esc F E" : "D R Esc F E");
    const tov::SampleSlot& lower = editor.session.heap.slot(1);
    EXPECT_EQ(editor.host.beeps, c.records ? 0 : 1);
    // Eight bytes hold the block header, one recorded byte and the end mark.
    EXPECT_EQ(lower.length, c.records ? 1 : 0);
    EXPECT_EQ(lower.rate, c.records ? 10000 : 8000);
    EXPECT_EQ(lower.flags, c.records ? 0 : tov::kSigned);
    EXPECT_EQ(lower.name, "LOWER.SND   ");
  }
}

// The state dump without the counters of beeps and undo steps, and the
// bytes of both slots and the paste buffer.
std::string StateWithoutCounters(tov::Session& session) {
  std::istringstream lines(tov::StateJson(session));
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"beeps\"") == std::string::npos && line.find("Depth\"") == std::string::npos) kept += line + "\n";
  }
  for (int s = 0; s < 2; ++s) {
    const auto bytes = session.heap.Bytes(s);
    kept.append(bytes.begin(), bytes.end());
  }
  const auto clip = session.heap.ClipBytes();
  return kept.append(clip.begin(), clip.end());
}

std::string StateAfter(const std::string& script) {
  RecordAtTheTop editor(64);
  editor.Run(script + " F E");
  return StateWithoutCounters(editor.session);
}

TEST(RecordCommand, UndoGivesBackTheLowerSampleAndRedoTheRecording) {
  const std::string before = StateAfter("Esc");
  const std::string recorded = StateAfter("D R Enter Y Esc");
  ASSERT_NE(recorded, before);
  EXPECT_EQ(StateAfter("D R Enter Y Esc C-Z"), before);
  EXPECT_EQ(StateAfter("D R Enter Y Esc C-Z C-Y"), recorded);
}

}  // namespace
