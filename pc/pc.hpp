#pragma once
// The PC stand-in: one object per machine, owning its memory, I/O ports,
// virtual clock, interrupt controller, devices and firmware services.
//
// There is no emulated processor. The programs are C++ code that reads like
// the DOS original: it writes ports, installs interrupt handlers and walks far
// pointers. Time passes when the program touches a port, calls an idle
// service or does timed work; whenever the clock passes a device event the PC
// delivers the resulting interrupts by calling the handlers installed in the
// vector table, between two statements of the program.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "audio_input.hpp"
#include "audio_mixer.hpp"
#include "dma.hpp"
#include "dos.hpp"
#include "far_ptr.hpp"
#include "hardware.hpp"
#include "host_link.hpp"
#include "keyboard.hpp"
#include "memory.hpp"
#include "mouse.hpp"
#include "parallel_dac.hpp"
#include "pic.hpp"
#include "port_bus.hpp"
#include "scheduler.hpp"
#include "sound_blaster.hpp"
#include "text_screen.hpp"
#include "timer.hpp"
#include "video.hpp"

namespace pc {

// An ISA bus access takes about a microsecond.
inline constexpr std::uint64_t kPortAccessTicks = 1;
// A DOS or BIOS call costs some tens of microseconds.
inline constexpr std::uint64_t kDosCallTicks = 24;
// How often the host is given a turn, in virtual time (about 1 ms).
inline constexpr std::uint64_t kHostServiceTicks = kTimerClockHz / 1000;

// What the machine is fitted with at power-on.
struct PcOptions {
  DisplayAdapter adapter = DisplayAdapter::kEgaColour;
  // The DOS date and time at power-on; the Linux local time when not given.
  std::optional<CalendarTime> clock_start;
};

class Pc {
 public:
  explicit Pc(HostLink& host, const PcOptions& options = {});
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // Memory, ports and time.
  Memory& memory() { return memory_; }
  PortBus& ports() { return ports_; }
  Scheduler& scheduler() { return scheduler_; }
  std::uint64_t Now() const { return scheduler_.Now(); }

  // Port accesses as the processor makes them; each takes bus time.
  std::uint8_t In8(std::uint16_t port) {
    Elapse(kPortAccessTicks);
    BeepOverBefore(port);
    return ports_.In8(port);
  }
  void Out8(std::uint16_t port, std::uint8_t value) {
    Elapse(kPortAccessTicks);
    BeepOverBefore(port);
    ports_.Out8(port, value);
  }
  // The same to a port the program names as a constant: the interrupt
  // controller's ports reach it without the bus's dispatch while the bus
  // routes them to it (an interrupt handler's end of interrupt).
  template <std::uint16_t Port>
  void Out8(std::uint8_t value) {
    if constexpr (Port == Pic::kCommandPort || Port == Pic::kMaskPort) {
      Elapse(kPortAccessTicks);
      if (ports_.DeviceAt(Port) == &pic_) {
        pic_.Out8(Port, value);
        return;
      }
      ports_.Out8(Port, value);
    } else {
      Out8(Port, value);
    }
  }
  // A 16-bit OUT: low byte to `port`, high byte to `port + 1`.
  void Out16(std::uint16_t port, std::uint16_t value);

  // Lets `ticks` of virtual time pass (timed work of the program).
  void Elapse(std::uint64_t ticks) { AdvanceTo(Now() + ticks); }
  // A cheap poll (status read, buffer check): a little time passes and the
  // host gets its turn when due.
  void Poll() { Elapse(kPortAccessTicks); }
  // HLT: waits for the next device event (or host input) and delivers it;
  // returns after the first hardware interrupt or when the event is reached.
  void Halt();
  // The program waits for the outside world (DOS idle call).
  void Idle();
  // Moves the clock straight to `when` (hosts that run on virtual time).
  void JumpTo(std::uint64_t when);

  // A host asks for the program to end with `exit_code` (the first request
  // counts). The PC carries it out where the program waits for the outside
  // world (an idle call, HLT), by ending the program as the DOS terminate
  // service does; never in the middle of a port access or a file write, so
  // that no write and no change of the program is cut in half.
  void RequestExit(int exit_code);
  bool exit_requested() const { return exit_request_.has_value(); }
  std::optional<int> requested_exit_code() const { return exit_request_; }

  // Interrupt flag (CLI / STI). CLI leaves the clock's limit as it is (lower
  // than needed at worst).
  void Cli() { interrupts_enabled_ = false; }
  void Sti();
  bool InterruptsEnabled() const { return interrupts_enabled_; }

  // Interrupt handlers. A handler is C++ code reached through a far pointer
  // of its own, which is what the vector table holds.
  using Handler = std::function<void()>;
  FarPtr RegisterHandler(Handler handler);
  // The same as a plain call of `handler(context)`, for handlers that run
  // thousands of times a second (a playback's timer tick).
  using HandlerFunction = void (*)(void* context);
  FarPtr RegisterHandler(HandlerFunction handler, void* context);
  void UnregisterHandler(FarPtr address);
  FarPtr GetVector(std::uint8_t vector);
  void SetVector(std::uint8_t vector, FarPtr address);
  // Calls the handler the vector table names, with interrupts disabled, as
  // INT n does. A vector that names no handler returns at once.
  void Interrupt(std::uint8_t vector);

  // Devices and firmware.
  Pic& pic() { return pic_; }
  KeyboardController& keyboard_controller() { return keyboard_controller_; }
  BiosKeyboard& bios_keyboard() { return bios_keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  Dos& dos() { return dos_; }
  Ega& ega() { return ega_; }
  VideoBios& video_bios() { return video_bios_; }
  HostLink& host() { return host_; }

  // Sound hardware: the timer with the speaker, the DMA controller, the
  // parallel-port DACs and the Sound Blaster (at the BLASTER variable's
  // address and IRQ, A220 I7 when it is not set).
  Pit& pit() { return pit_; }
  Dma& dma() { return dma_; }
  SoundBlaster& sound_blaster() { return sound_blaster_; }
  // Moves the Sound Blaster (tests: a card elsewhere, or none).
  void AttachSoundBlaster(SoundBlasterConfig config) { sound_blaster_.Attach(ports_, config); }
  void DetachSoundBlaster() { sound_blaster_.Detach(ports_); }
  // The DAC on a printer port's data register, or nullptr.
  ParallelDac* parallel_dac(std::uint16_t data_port);
  AudioMixer& audio() { return mixer_; }
  // Renders the sound up to now and hands it to the host (when it wants it).
  void FlushAudio();
  // The BIOS beep: timer channel 2 as an 896 Hz square wave, gated to the
  // speaker for kBeepTicks. The BIOS waits for the beep to end before it
  // returns; here the call returns at once and a timed event closes the gate,
  // or, earlier, the program's next access to the speaker's ports (42h, 43h,
  // 61h) does, so the program always finds the beep over, as it would.
  void BiosBeep();
  static constexpr std::uint64_t kBeepTicks = kTimerClockHz / 8;

  // The BIOS printer port table at 0040:0008 (LPT1..LPT4): a DAC is on
  // LPT1 at 378h and LPT2 at 278h; LPT3 and LPT4 are absent (0).
  static constexpr std::uint32_t kPrinterPortTable = pc::kPrinterPortTable;
  static constexpr std::uint16_t kDefaultPrinterPorts[4] = {0x378, 0x278, 0, 0};

  // Lowest paragraph free for programs, and the top of conventional memory
  // (640 KB), as a well-tuned DOS machine would leave them.
  static constexpr std::uint16_t kFirstFreeParagraph = 0x0F00;  // 60 KB used by DOS and drivers
  static constexpr std::uint16_t kTopParagraph = 0xA000;

 private:
  // Takes the requests the controller lets through, while interrupts are on.
  void DeliverInterrupts() {
    if (interrupts_enabled_ && pic_.Requesting()) DeliverRequestedInterrupts();
  }
  void DeliverRequestedInterrupts();
  // Its body: inline in HLT's usual wait (where a tick's interrupt is taken),
  // out of line elsewhere.
  [[gnu::always_inline]] inline void DeliverRequested();
  // Most steps of the clock (a port access) reach no event, no interrupt and
  // no host turn: they only move the clock.
  // The scheduler's horizon says in one comparison whether a step reaches an
  // event or the host's turn, or whether an interrupt waits for delivery
  // (the limit is then 0): see RefreshClockLimit.
  void AdvanceTo(std::uint64_t target) {
    if (target < scheduler_.Horizon() && target >= Now()) {
      scheduler_.MoveTo(target);
      return;
    }
    AdvanceThroughEvents(target);
  }
  // The clock's limit: the host's next turn, or 0 while interrupts are on and
  // a request waits (the controller lowers it to 0 itself when a request
  // comes or the mask changes). Made again after anything that can turn
  // interrupts on; a stale lower limit only sends a step the long way.
  void RefreshClockLimit() {
    scheduler_.SetLimit(interrupts_enabled_ && pic_.Requesting() ? 0 : next_service_ticks_);
  }
  void AdvanceThroughEvents(std::uint64_t target);
  // HLT's wait for the event at `next` in steps, when a host turn or an
  // interrupt comes first (out of the usual wait's path).
  [[gnu::noinline]] void WaitInSteps(std::uint64_t next);
  // HLT when its usual wait does not apply: nothing scheduled ahead (the host
  // runs), or the stepped wait.
  [[gnu::noinline]] void WaitOtherwise(std::uint64_t next);
  // The host's turn (about once a virtual millisecond): out of the event
  // loop's path, which then keeps fewer registers.
  [[gnu::noinline]] void ServeHost();
  // The handler a vector names, or nullptr: looked up once per address the
  // vector holds, until a handler is registered or unregistered.
  struct RegisteredHandler {
    HandlerFunction call = nullptr;
    void* context = nullptr;
    Handler owned;  // what `context` points to when registered as a Handler
  };
  const RegisteredHandler* HandlerAt(std::uint8_t vector) {
    // The vector table lies in plain RAM (0000:0000..0000:03FF). The entry's
    // four bytes as they are stored name the handler as well as the address
    // they make, so the usual case (the same entry as last time) compares
    // them without forming the address.
    const std::span<const std::uint8_t, 4> entry = memory_.AllRam().subspan(std::size_t{vector} * 4).first<4>();
    const std::uint32_t stored = std::uint32_t{entry[0]} | (std::uint32_t{entry[1]} << 8) |
                                 (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[3]} << 24);
    const VectorLookup& lookup = vector_lookups_[vector];
    return lookup.entry == stored ? lookup.handler : FindHandler(vector, stored);
  }
  // Looks the handler up in the map and remembers it for the vector.
  [[gnu::noinline]] const RegisteredHandler* FindHandler(std::uint8_t vector, std::uint32_t stored);
  // Calls a handler (interrupts already off).
  void RunHandler(const RegisteredHandler& handler);
  // Frees the handlers unregistered during an interrupt (out of the delivery path).
  [[gnu::noinline]] void ReleaseRetiredHandlers();
  // Ends the program when a host asked for it.
  void HonourExitRequest();
  void InstallBiosHandlers();
  void InstallSoundHardware();
  void EndBeep();
  // Ends a sounding beep before the program touches `port`, if it is the speaker's.
  void BeepOverBefore(std::uint16_t port) {
    if (beep_sounding_ && (port == Pit::kChannel2Port || port == Pit::kControlPort || port == Pit::kPortB)) EndBeep();
  }

  HostLink& host_;
  Memory memory_;
  PortBus ports_;
  Scheduler scheduler_;
  Pic pic_;
  bool interrupts_enabled_ = true;
  int interrupt_depth_ = 0;
  std::uint64_t interrupts_delivered_ = 0;
  std::uint64_t next_service_ticks_ = 0;
  bool in_service_ = false;
  std::optional<int> exit_request_;

  std::map<std::uint32_t, RegisteredHandler> handlers_;  // by linear address of the handler
  std::uint16_t next_handler_offset_ = 0;
  struct VectorLookup {
    std::uint64_t entry = kUnknownEntry;  // the vector's four bytes when `handler` was found
    const RegisteredHandler* handler = nullptr;
  };
  static constexpr std::uint64_t kUnknownEntry = std::uint64_t{1} << 32;  // matches no four bytes
  std::array<VectorLookup, 256> vector_lookups_{};
  // Handlers unregistered while an interrupt runs (perhaps themselves): kept
  // alive until the outermost interrupt returns.
  std::vector<std::map<std::uint32_t, RegisteredHandler>::node_type> retired_handlers_;

  KeyboardController keyboard_controller_;
  BiosKeyboard bios_keyboard_;
  MouseDriver mouse_;
  Dos dos_;
  Ega ega_;
  VideoBios video_bios_;

  AudioMixer mixer_;
  std::vector<std::int16_t> rendered_;
  Pit pit_;
  Dma dma_;
  std::vector<std::unique_ptr<ParallelDac>> parallel_dacs_;
  HostAudioInput audio_input_;
  SoundBlaster sound_blaster_;
  Scheduler::EventId beep_off_event_;
  bool beep_sounding_ = false;
};

}  // namespace pc
