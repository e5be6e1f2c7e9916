#pragma once
// The window host: the EGA screen in an SDL2 window, keys and mouse from it,
// virtual time kept in step with the wall clock.
//
// The window opens at the first graphics mode set, so a program that never
// leaves text mode (tov /P) opens none. It is resizable and shows the
// 640x350 screen at a 4:3 aspect, letterboxed, with sharp pixels. The system
// cursor is hidden over it; horizontal mouse motion reaches the mouse driver
// as one mickey per screen pixel (of the 640-pixel-wide screen) moved.
//
// Closing the window: the host types the program's close keys (for the
// editor Esc, F1 and E, which leave any question box and then choose
// File > Exit), so the program ends as the user would end it; if it has not
// ended two seconds later, or when it has no close keys, the program ends at
// once with exit code 0.
//
// Environment: TOV_SCREEN_OUT=FILE (screen_out.hpp) writes the last frame
// shown in graphics mode as PNG, when the program leaves graphics mode or
// ends, or its text screen at the end when it never showed graphics.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/png_writer.hpp"
#include "host/screen_out.hpp"
#include "host/sdl/pacer.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "pc/host_link.hpp"
#include "pc/keyboard.hpp"

namespace host {

struct SdlOptions {
  std::string program_name = "tov";
  std::string screen_out;  // TOV_SCREEN_OUT
  std::vector<pc::KeyStroke> close_keys;  // typed when the window is closed
};

class SdlHost : public pc::HostLink {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kPumpInterval = std::chrono::milliseconds(4);
  static constexpr Clock::duration kFrameInterval = std::chrono::microseconds(16'667);
  static constexpr Clock::duration kCloseGrace = std::chrono::seconds(2);

  // The window title `program_name`, TOV_SCREEN_OUT, no close keys.
  static SdlOptions OptionsFromEnvironment(std::string program_name);
  explicit SdlHost(SdlOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void Service(pc::Pc& pc) override;
  void Idle(pc::Pc& pc) override;
  bool ConsoleOut(std::span<const std::uint8_t> cp437) override;
  void Beep(pc::Pc& pc) override;

  // When a sound output paces virtual time (its bounded queue blocks), the
  // host stops pacing by the wall clock itself: two pacers would keep the
  // sound queue too short to play without gaps.
  void SetPacedBySound(bool paced) { paced_by_sound_ = paced; }
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) override;
  void ProgramEnding(pc::Pc& pc, int exit_code) override;

  bool window_open() const { return window_ != nullptr; }
  int beep_count() const { return beeps_; }
  // The frame shown last (black before the first).
  const RgbImage& shown_frame() const { return shown_; }

  // Handles one event as if it came from the window (also used by tests).
  void HandleEvent(pc::Pc& pc, const SDL_Event& event);

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  void OpenWindow();
  void CloseWindow();
  void PumpEvents(pc::Pc& pc);
  void Press(pc::Pc& pc, const pc::KeyStroke& stroke);
  void MoveMouse(pc::Pc& pc, int window_dx);
  void RequestClose(pc::Pc& pc);
  void RunCloseSequence(pc::Pc& pc, Clock::time_point now);
  void Present(pc::Pc& pc, bool capture);
  void PresentIfDue(pc::Pc& pc, Clock::time_point now);
  SDL_Rect ScreenRect() const;
  // The one place where virtual time is held back to the wall clock.
  void PaceVirtualTime(pc::Pc& pc, Clock::time_point now);
  bool paced_by_sound_ = false;
  // Without a window, keys come from the terminal (if there is one).
  void PollTerminal(pc::Pc& pc);
  TerminalKeys terminal_keys_;
  bool terminal_tried_ = false;
  void WriteScreenOut(pc::Pc& pc, bool at_end, std::uint8_t new_mode);

  SdlOptions options_;
  bool video_started_ = false;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  RgbImage shown_;
  std::uint64_t shown_change_count_ = 0;
  ScreenOut screen_out_;

  WallClockPacer pacer_;
  Clock::time_point next_pump_{};
  Clock::time_point next_frame_{};

  bool text_belongs_to_last_key_ = false;  // the last key press was translated itself
  int mouse_remainder_ = 0;                // motion not yet worth a whole mickey

  bool close_requested_ = false;
  Clock::time_point close_deadline_{};
  std::deque<pc::KeyStroke> close_keys_;
  int beeps_ = 0;
};

}  // namespace host
