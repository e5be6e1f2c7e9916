#include "screen_out.hpp"

#include "host/screen_image.hpp"
#include "host/text_dump.hpp"

namespace host {

bool WriteScreenFile(pc::Pc& pc, ScreenKind kind, const std::string& path, std::string& error) {
  if (kind == ScreenKind::kText) return WriteTextDump(path, pc.video_bios().text_screen().Snapshot(), error);
  return WritePng(path, CaptureScreen(pc), error);
}

bool ScreenOut::Write(pc::Pc& pc, std::string& error) {
  if (path_.empty()) return true;
  return WriteScreenFile(pc, kind_, path_, error);
}

bool ScreenOut::BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode, std::string& error) {
  const bool graphics = pc::VideoBios::IsGraphicsMode(new_mode);
  const bool leaving_graphics = in_graphics_ && !graphics;
  // Set first: a screen file that fails ends the program, and the end must
  // not try (and report) the same file again.
  in_graphics_ = graphics;
  was_in_graphics_ = was_in_graphics_ || graphics;
  if (leaving_graphics && kind_ == ScreenKind::kGraphics) return Write(pc, error);
  return true;
}

bool ScreenOut::AtProgramEnd(pc::Pc& pc, std::string& error) {
  if (ended_) return true;
  ended_ = true;
  const bool write = kind_ == ScreenKind::kText || in_graphics_ || !was_in_graphics_;
  in_graphics_ = false;
  return write ? Write(pc, error) : true;
}

}  // namespace host
