// text_demo: a small text-mode program for the text hosts' tests. It draws a
// frame of box-drawing characters, a title, the adapter kind, the running
// DOS clock, the Insert state and the last key read (its BIOS word in hex),
// with the cursor shaped by the Insert state, until Esc. Keys:
//   Esc  ends with exit code 0
//   Q    ends with exit code 3
//   R    runs the program named by TEXT_DEMO_CHILD (no arguments, output kept)
//        and shows its exit code
// "text_demo --console" only prints a line through DOS and ends, without
// touching the screen. Its variables start with TEXT_DEMO_ (TEXT_DEMO_HOST,
// TEXT_DEMO_KEYS, ...).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/program.hpp"
#include "pc/pc.hpp"

namespace {

constexpr std::uint8_t kFrameAttribute = 0x17;
constexpr std::uint8_t kTextAttribute = 0x1E;

void Write(pc::Pc& pc, int column, int row, const std::string& text, std::uint8_t attribute) {
  pc::TextScreen screen = pc.video_bios().text_screen();
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < pc::TextScreen::kColumns; ++i) {
    screen.Put(column + static_cast<int>(i), row, pc::TextCell{static_cast<std::uint8_t>(text[i]), attribute});
  }
}

void DrawFrame(pc::Pc& pc) {
  pc::TextScreen screen = pc.video_bios().text_screen();
  screen.Clear(kTextAttribute);
  const int right = pc::TextScreen::kColumns - 1;
  const int bottom = pc::TextScreen::kRows - 1;
  for (int x = 1; x < right; ++x) {
    screen.Put(x, 0, {0xC4, kFrameAttribute});
    screen.Put(x, bottom, {0xC4, kFrameAttribute});
  }
  for (int y = 1; y < bottom; ++y) {
    screen.Put(0, y, {0xB3, kFrameAttribute});
    screen.Put(right, y, {0xB3, kFrameAttribute});
  }
  screen.Put(0, 0, {0xDA, kFrameAttribute});
  screen.Put(right, 0, {0xBF, kFrameAttribute});
  screen.Put(0, bottom, {0xC0, kFrameAttribute});
  screen.Put(right, bottom, {0xD9, kFrameAttribute});
  Write(pc, 30, 1, "TEXT DEMO \x18\x19\x1B\x1A \xB0\xB1\xB2", 0x13);
  Write(pc, 2, 2, pc.video_bios().adapter() == pc::DisplayAdapter::kHerculesMono ? "Adapter: mono" : "Adapter: colour",
        kTextAttribute);
  const std::string& self = pc.dos().ProgramPath();
  Write(pc, 2, 7, "Program: " + self.substr(self.rfind('/') + 1), kTextAttribute);
}

std::string TwoDigits(int v) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", v % 100);
  return text;
}

void ShowClock(pc::Pc& pc) {
  const pc::DosDate d = pc.dos().GetDate();
  const pc::DosTime t = pc.dos().GetTime();
  const std::string text = std::to_string(d.year) + "-" + TwoDigits(d.month) + "-" + TwoDigits(d.day) + " day " +
                           std::to_string(d.day_of_week) + " " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" +
                           TwoDigits(t.second) + "." + TwoDigits(t.hundredths);
  Write(pc, 2, 3, "Clock: " + text, kTextAttribute);
}

void ShowState(pc::Pc& pc, std::uint16_t last_key, const std::string& note) {
  char key[16];
  std::snprintf(key, sizeof key, "%04X", last_key);
  Write(pc, 2, 4, std::string("Key: ") + key, kTextAttribute);
  const bool insert = pc.bios_keyboard().InsertActive();
  Write(pc, 2, 5, insert ? "Insert: on " : "Insert: off", kTextAttribute);
  Write(pc, 2, 6, note + std::string(40 - std::min<std::size_t>(40, note.size()), ' '), kTextAttribute);
  pc.video_bios().SetCursorShape(insert ? pc::CursorShape{0, 7} : pc.video_bios().NormalCursorShape());
  pc.video_bios().SetCursorPosition({static_cast<std::uint8_t>(9), static_cast<std::uint8_t>(4)});
}

void RunDemo(pc::Pc& pc, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "--console") {
    pc.dos().PrintDollarString("\r\nA line on the console, \x81" "ber no screen.\r\n$");
    return;
  }
  DrawFrame(pc);
  std::uint16_t last_key = 0;
  std::string note;
  for (;;) {
    ShowState(pc, last_key, note);
    std::uint16_t waiting = 0;
    while (!pc.bios_keyboard().Peek(waiting)) {
      ShowClock(pc);
      pc.dos().IdleCall();
    }
    last_key = pc.bios_keyboard().Read();
    const auto character = static_cast<char>(last_key & 0xFF);
    if (character == 0x1B) return;
    if (character == 'q' || character == 'Q') pc.dos().Terminate(3);
    if (character == 'r' || character == 'R') {
      const char* child = std::getenv("TEXT_DEMO_CHILD");
      const pc::DosResult r = pc.dos().Execute(pc::ChildProgram{child != nullptr ? child : "", {}, false});
      note = r.carry ? "Child not started: error " + std::to_string(r.value)
                     : "Child ended: code " + std::to_string(r.value & 0xFF);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const host::ProgramInfo program{"text_demo", "TEXT_DEMO_", host::ScreenKind::kText, ""};
  return host::RunProgram(program, argc, argv, RunDemo);
}
