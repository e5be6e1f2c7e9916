#pragma once
// The screen file of a host (<P>SCREEN_OUT and the key script's shot:FILE):
// one helper for every host and both kinds of program.
#include <cstdint>
#include <string>

#include "pc/pc.hpp"

namespace host {

enum class ScreenKind {
  kGraphics,  // shown in a window (SDL); screen files are PNG images
  kText,      // shown on the terminal (ncursesw); screen files are text dumps
};

// Writes what the display shows now: for a text program the text dump of
// the text screen (text_dump.hpp); for a graphics program a PNG of the
// picture (screen_image.hpp: the graphics planes in a graphics mode, the
// text screen drawn with the 8x8 font in text mode). False, with `error`
// set, when the file cannot be written.
bool WriteScreenFile(pc::Pc& pc, ScreenKind kind, const std::string& path, std::string& error);

// When the screen file named by <P>SCREEN_OUT is written:
// * a graphics program: each time it leaves a graphics mode (the last
//   graphics picture), and at its end if it is in a graphics mode then or
//   never was in one (then its text screen);
// * a text program: at its end (the last text screen).
class ScreenOut {
 public:
  ScreenOut(ScreenKind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

  // Call before a mode set, while the screen still shows the old mode.
  bool BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode, std::string& error);
  // Call once at the program's end.
  bool AtProgramEnd(pc::Pc& pc, std::string& error);
  bool in_graphics() const { return in_graphics_; }

 private:
  bool Write(pc::Pc& pc, std::string& error);

  ScreenKind kind_;
  std::string path_;
  bool in_graphics_ = false;
  bool was_in_graphics_ = false;
  bool ended_ = false;
};

}  // namespace host
