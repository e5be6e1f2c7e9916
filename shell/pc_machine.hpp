#pragma once
// The shell's machine on the PC stand-in: the adapter's text buffer in PC
// memory, the video BIOS cursor, the BIOS keyboard, the DOS clock and idle
// call, the speaker through timer channel 2, and DOS program execution.
#include "pc/pc.hpp"
#include "shell/machine.hpp"

namespace vantov {

class PcMachine final : public Machine {
 public:
  explicit PcMachine(pc::Pc& pc) : pc_(pc) {}

  bool Monochrome() override;
  std::span<std::uint8_t, kScreenBytes> TextBuffer() override;
  void SetCursorPosition(int column, int row) override;
  int CursorRow() override;
  void SetCursorType(std::uint8_t start_line, std::uint8_t end_line) override;
  bool KeyWaiting() override;
  void Idle() override;
  std::uint16_t ReadKey() override;
  bool InsertOn() override;
  DosDateTime Now() override;
  void Tone(int frequency_hz, int duration_ms) override;
  void ConsoleOut(std::string_view text) override;
  void RunProgram(const ProgramLaunch& launch) override;

 private:
  pc::Pc& pc_;
};

}  // namespace vantov
