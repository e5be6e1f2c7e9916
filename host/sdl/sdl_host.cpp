/*
 * Runs the window host. Service is called while the program runs. At most once per kPumpInterval
 * it reads window and terminal events, steps the close-key sequence and repaints when a frame is
 * due and the EGA change count has moved; on every call it then sleeps as the pacer says, unless
 * sound paces instead. Idle waits briefly for input and then moves the virtual clock on to wall
 * time. The window opens at the first graphics mode set and closes at program end. Failures of the
 * screen image or the window end the program with kExitNoDisplay.
 */
#include "sdl_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/console.hpp"
#include "host/headless/headless_host.hpp"
#include "host/keymap.hpp"
#include "host/screen_image.hpp"
#include "host/sdl/sdl_keys.hpp"
#include "pc/pc.hpp"

namespace host {
namespace {

// No window, or its screenshot could not be written: the same exit code as
// the headless host's automation errors.
constexpr int kExitNoDisplay = kExitAutomationError;
// The screen is shown 4:3, as on the monitors the program was made for.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kIdleWaitMilliseconds = 5;

// All-zero RGB at screen size, so shown_frame() is a valid image before the first capture.
RgbImage BlackScreen() {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3), 0);
  return image;
}

}  // namespace

SdlOptions SdlHost::OptionsFromEnvironment(std::string program_name) {
  SdlOptions o;
  o.program_name = std::move(program_name);
  if (const char* v = std::getenv("TOV_SCREEN_OUT")) o.screen_out = v;
  return o;
}

// options_ is declared before screen_out_, so it is already moved in when screen_out_ reads
// options_.screen_out.
SdlHost::SdlHost(SdlOptions options)
    : options_(std::move(options)), shown_(BlackScreen()), screen_out_(ScreenKind::kGraphics, options_.screen_out) {}

SdlHost::~SdlHost() { CloseWindow(); }

void SdlHost::OpenWindow() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C in the terminal ends the program as usual
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: cannot open a window (%s); set TOV_HOST=headless to run without a display\n",
                 options_.program_name.c_str(), SDL_GetError());
    throw pc::ProgramExit{kExitNoDisplay};
  }
  // Set at once so that CloseWindow quits the subsystem on the error paths below.
  video_started_ = true;
  // Without a display SDL falls back to drivers that draw nowhere; a user
  // would wait in front of nothing. They are used only when asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  // A driver chosen through the SDL_VIDEODRIVER hint or environment variable is kept, even one
  // that draws nowhere.
  const bool chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    std::fprintf(stderr, "%s: cannot open a window (no display); set TOV_HOST=headless to run without a display\n",
                 options_.program_name.c_str());
    CloseWindow();
    throw pc::ProgramExit{kExitNoDisplay};
  }
  // 1.5 times the 640x480 that a 4:3 monitor shows, unless the desktop is smaller.
  int width = 960;
  int height = 720;
  SDL_DisplayMode desktop{};
  // When the desktop mode cannot be read, 960x720 is kept.
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < width || desktop.h < height)) {
    width = 640;
    height = 480;
  }
  window_.reset(SDL_CreateWindow(options_.program_name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, SDL_WINDOW_RESIZABLE));
  // Each step runs only if the one before succeeded, so an empty texture covers a failure anywhere
  // in the chain.
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (renderer_) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight));
  }
  if (!texture_) {
    std::fprintf(stderr, "%s: cannot open a window (%s); set TOV_HOST=headless to run without a display\n",
                 options_.program_name.c_str(), SDL_GetError());
    CloseWindow();
    throw pc::ProgramExit{kExitNoDisplay};
  }
  SDL_ShowCursor(SDL_DISABLE);
  // Printable keys then arrive as SDL_TEXTINPUT events, which HandleEvent types as written.
  SDL_StartTextInput();
}

// Destroys in reverse order of creation. A second call does nothing more: the pointers are empty
// and video_started_ is false.
void SdlHost::CloseWindow() {
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started_ = false;
  }
}

SDL_Rect SdlHost::ScreenRect() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  SDL_Rect r{0, 0, w, h};
  // The largest centred 4:3 rectangle. For an output of 1920x1080, 5760 > 4320, so r.w = 1080*4/3
  // = 1440 and r.x = (1920-1440)/2 = 240, with bars left and right.
  if (w * kAspectHeight > h * kAspectWidth) {
    r.w = h * kAspectWidth / kAspectHeight;
    r.x = (w - r.w) / 2;
  } else {
    r.h = w * kAspectHeight / kAspectWidth;
    r.y = (h - r.h) / 2;
  }
  return r;
}

void SdlHost::Present(pc::Pc& pc, bool capture) {
  if (!window_) return;
  // Without capture, the texture from the last capture is shown again (on expose or resize)
  // without reading the EGA.
  if (capture) {
    shown_ = CaptureScreen(pc);
    shown_change_count_ = pc.ega().change_count();
    SDL_UpdateTexture(texture_.get(), nullptr, shown_.rgb.data(), shown_.width * 3);
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  const SDL_Rect target = ScreenRect();
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
}

void SdlHost::PresentIfDue(pc::Pc& pc, Clock::time_point now) {
  if (!window_ || now < next_frame_) return;
  // The next frame time moves on even when nothing changed, so an unchanged screen costs one
  // comparison per frame interval.
  next_frame_ = now + kFrameInterval;
  if (pc.ega().change_count() != shown_change_count_) Present(pc, true);
}

void SdlHost::Press(pc::Pc& pc, const pc::KeyStroke& stroke) { pc.keyboard_controller().Press(stroke); }

void SdlHost::MoveMouse(pc::Pc& pc, int window_dx) {
  // One mickey per pixel of the 640-pixel-wide screen, whatever the window's
  // size; fractions are carried over to the next motion.
  const int shown_width = renderer_ ? ScreenRect().w : kScreenWidth;
  // A zero-width output, such as a minimized window, would divide by zero below.
  if (shown_width <= 0) return;
  // Example: the screen is shown 1280 pixels wide and dx = 3. The remainder becomes 1920, which
  // gives 1 mickey, and 640 is carried to the next motion.
  mouse_remainder_ += window_dx * kScreenWidth;
  const int mickeys = mouse_remainder_ / shown_width;
  mouse_remainder_ -= mickeys * shown_width;
  if (mickeys != 0) pc.mouse().AddMotion(mickeys);
}

void SdlHost::RequestClose(pc::Pc& pc) {
  // A second request, for example SDL_QUIT after the window's close event, keeps the first
  // deadline and keys.
  if (close_requested_) return;
  close_requested_ = true;
  close_deadline_ = Clock::now() + kCloseGrace;
  if (options_.close_keys.empty()) {
    pc.RequestExit(0);  // a program without close keys ends where it next waits
    return;
  }
  close_keys_.assign(options_.close_keys.begin(), options_.close_keys.end());
}

void SdlHost::RunCloseSequence(pc::Pc& pc, Clock::time_point now) {
  if (!close_requested_) return;
  // The deadline is checked first, so it ends the program even while close keys remain untyped.
  if (now >= close_deadline_) {
    pc.RequestExit(0);
    return;
  }
  // One key at a time, each once the program has taken the one before.
  if (!close_keys_.empty() && !pc.keyboard_controller().Busy() && pc.bios_keyboard().Empty()) {
    Press(pc, close_keys_.front());
    close_keys_.pop_front();
  }
}

void SdlHost::HandleEvent(pc::Pc& pc, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const auto stroke = StrokeForSdlKey(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
      // Remembered so that the SDL_TEXTINPUT event for the same press is skipped once.
      text_belongs_to_last_key_ = stroke.has_value();
      if (stroke) Press(pc, *stroke);
      break;
    }
    case SDL_TEXTINPUT: {
      // Alt and Ctrl combinations were typed by their key press already.
      if (text_belongs_to_last_key_) {
        text_belongs_to_last_key_ = false;
        break;
      }
      if (const auto stroke = StrokeForSdlText(event.text.text)) Press(pc, *stroke);
      break;
    }
    case SDL_MOUSEMOTION: MoveMouse(pc, event.motion.xrel); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose(pc);
      // Redrawn without capture; ScreenRect recomputes the letterbox for the new size.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Present(pc, false);
      }
      break;
    case SDL_QUIT: RequestClose(pc); break;
    default: break;
  }
}

void SdlHost::PollTerminal(pc::Pc& pc) {
  if (window_) {
    terminal_keys_.Stop();  // the window has the keyboard now
    return;
  }
  if (!terminal_tried_) {
    // Start is attempted at most once per host.
    terminal_tried_ = true;
    terminal_keys_.Start();
  }
  for (const pc::KeyStroke& key : terminal_keys_.Poll()) Press(pc, key);
}

void SdlHost::PumpEvents(pc::Pc& pc) {
  PollTerminal(pc);
  if (!window_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(pc, event);
}

void SdlHost::PaceVirtualTime(pc::Pc& pc, Clock::time_point now) {
  // With the sound queue pacing, the wall clock adds no sleep.
  if (paced_by_sound_) return;
  const Clock::duration sleep = pacer_.SleepNeeded(pc.Now(), now);
  if (sleep > Clock::duration::zero()) std::this_thread::sleep_for(sleep);
}

void SdlHost::Service(pc::Pc& pc) {
  const Clock::time_point now = Clock::now();
  // Event handling, the close sequence and frames are throttled to kPumpInterval; pacing runs on
  // every call.
  if (now >= next_pump_) {
    next_pump_ = now + kPumpInterval;
    PumpEvents(pc);
    RunCloseSequence(pc, now);
    PresentIfDue(pc, now);
  }
  PaceVirtualTime(pc, now);
}

void SdlHost::Idle(pc::Pc& pc) {
  SDL_Event event;
  // With a window, this waits up to 5 ms for one event, then drains the rest and the terminal
  // through PumpEvents. Without one, it sleeps 5 ms and reads terminal keys.
  if (window_ && SDL_WaitEventTimeout(&event, kIdleWaitMilliseconds) != 0) {
    HandleEvent(pc, event);
    PumpEvents(pc);
  } else if (!window_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMilliseconds));
    PollTerminal(pc);
  }
  const Clock::time_point now = Clock::now();
  RunCloseSequence(pc, now);
  PresentIfDue(pc, now);
  // Instead of sleeping tick by tick, the clock jumps to wall time, so a waiting program sees time
  // pass at the real rate. TicksAt never returns less than pc.Now().
  pc.JumpTo(pacer_.TicksAt(pc.Now(), now));
}

bool SdlHost::ConsoleOut(std::span<const std::uint8_t> cp437) { return WriteConsole(cp437); }

// The tone itself is the sound output's business; the host only counts.
void SdlHost::Beep(pc::Pc&) { ++beeps_; }

void SdlHost::WriteScreenOut(pc::Pc& pc, bool at_end, std::uint8_t new_mode) {
  std::string error;
  const bool written = at_end ? screen_out_.AtProgramEnd(pc, error) : screen_out_.BeforeVideoModeSet(pc, new_mode, error);
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", options_.program_name.c_str(), error.c_str());
    // A failed screen image ends the program with the same code as a missing display.
    throw pc::ProgramExit{kExitNoDisplay};
  }
}

void SdlHost::BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) {
  const bool graphics = pc::IsGraphicsMode(new_mode);
  if (screen_out_.in_graphics() && !graphics) Present(pc, true);  // the last picture, before the mode set clears it
  WriteScreenOut(pc, false, new_mode);
  // Only the first graphics mode set opens the window. Later ones reuse it, and going back to text
  // mode leaves it open.
  if (graphics && !window_) OpenWindow();
}

void SdlHost::ProgramEnding(pc::Pc& pc, int) {
  // The last graphics frame is captured before the screen image is written and the window closes.
  if (screen_out_.in_graphics()) Present(pc, true);
  WriteScreenOut(pc, true, 0);
  CloseWindow();
}

}  // namespace host
