#include "pc.hpp"

namespace pc {
namespace {
// Handlers registered with the PC live at addresses in this segment (the
// adapter ROM area); nothing else is there.
constexpr std::uint16_t kHandlerSegment = 0xC800;
constexpr std::uint32_t kBiosTickCount = 0x46C;
}  // namespace

Pc::Pc(HostLink& host, const PcOptions& options)
    : host_(host),
      keyboard_controller_(*this),
      bios_keyboard_(*this),
      dos_(*this, options.clock_start ? *options.clock_start : LocalTimeNow()),
      video_bios_(*this, options.adapter),
      pit_(scheduler_, pic_, mixer_),
      dma_(memory_),
      audio_input_(*this, host),
      sound_blaster_(scheduler_, pic_, dma_, mixer_, audio_input_),
      beep_off_event_(scheduler_.AddEvent<&Pc::EndBeep>(*this)) {
  ports_.Claim(Pic::kCommandPort, 2, &pic_);
  ports_.Claim(KeyboardController::kDataPort, 1, &keyboard_controller_);
  ports_.Claim(Ega::kSequencerIndexPort, 2, &ega_);
  ports_.Claim(Ega::kGraphicsIndexPort, 2, &ega_);
  memory_.MapGraphicsWindow(&ega_);
  bios_keyboard_.Reset();
  InstallBiosHandlers();
  InstallSoundHardware();
  next_service_ticks_ = kHostServiceTicks;
  pic_.StopClockOnRequests(scheduler_);
  RefreshClockLimit();
}

void Pc::InstallSoundHardware() {
  ports_.Claim(Pit::kChannel0Port, 4, &pit_);
  ports_.Claim(Pit::kPortB, 1, &pit_);
  dma_.ClaimPorts(ports_);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint16_t port = kDefaultPrinterPorts[i];
    memory_.Write16(kPrinterPortTable + 2 * static_cast<std::uint32_t>(i), port);
    if (port == 0) continue;
    parallel_dacs_.push_back(std::make_unique<ParallelDac>(scheduler_, mixer_, port));
    ports_.Claim(port, 1, parallel_dacs_.back().get());
  }
  sound_blaster_.Attach(ports_, ParseBlasterVariable(dos_.Environment("BLASTER")));
  // The BIOS starts the time-of-day tick: channel 0, mode 3, count 65536.
  pit_.Out8(Pit::kControlPort, 0x36);
  pit_.Out8(Pit::kChannel0Port, 0x00);
  pit_.Out8(Pit::kChannel0Port, 0x00);
}

ParallelDac* Pc::parallel_dac(std::uint16_t data_port) {
  for (auto& dac : parallel_dacs_) {
    if (dac->data_port() == data_port) return dac.get();
  }
  return nullptr;
}

void Pc::FlushAudio() {
  if (!host_.WantsAudio()) return;
  mixer_.Render(Now(), rendered_);
  if (!rendered_.empty()) host_.AudioOut(*this, rendered_);
}

void Pc::BiosBeep() {
  Out8(Pit::kControlPort, 0xB6);  // channel 2, low then high byte, mode 3
  Out8(Pit::kChannel2Port, 0x33);  // 1331: 896 Hz
  Out8(Pit::kChannel2Port, 0x05);
  Out8(Pit::kPortB, static_cast<std::uint8_t>(In8(Pit::kPortB) | 0x03));
  beep_sounding_ = true;
  scheduler_.Arm(beep_off_event_, Now() + kBeepTicks);
}

void Pc::EndBeep() {
  if (!beep_sounding_) return;
  beep_sounding_ = false;
  scheduler_.Disarm(beep_off_event_);
  pit_.Out8(Pit::kPortB, static_cast<std::uint8_t>(pit_.In8(Pit::kPortB) & ~0x03));
}


Pc::~Pc() = default;

void Pc::InstallBiosHandlers() {
  // Every vector starts at a handler that only returns.
  const FarPtr iret = RegisterHandler([] {});
  for (unsigned v = 0; v < 256; ++v) SetVector(static_cast<std::uint8_t>(v), iret);
  // INT 08h: the time-of-day tick, then the user hook INT 1Ch.
  SetVector(0x08, RegisterHandler([this] {
              memory_.Write16(kBiosTickCount, static_cast<std::uint16_t>(memory_.Read16(kBiosTickCount) + 1));
              Interrupt(0x1C);
              Out8<Pic::kCommandPort>(0x20);
            }));
  // INT 09h: the keyboard.
  SetVector(0x09, RegisterHandler([this] { bios_keyboard_.HardwareInterrupt(); }));
  // Other hardware lines end their interrupt at the controller.
  const FarPtr eoi = RegisterHandler([this] { Out8<Pic::kCommandPort>(0x20); });
  for (std::uint8_t v = 0x0A; v <= 0x0F; ++v) SetVector(v, eoi);
}

FarPtr Pc::RegisterHandler(Handler handler) {
  const FarPtr address = RegisterHandler(nullptr, nullptr);
  // The map's node stays where it is, so its Handler has a fixed address.
  RegisteredHandler& registered = handlers_[LinearAddress(address)];
  registered.owned = std::move(handler);
  registered.context = &registered.owned;
  registered.call = [](void* owned) { (*static_cast<Handler*>(owned))(); };
  return address;
}

FarPtr Pc::RegisterHandler(HandlerFunction handler, void* context) {
  // Addresses of unregistered handlers are used again once the offsets wrap.
  while (handlers_.contains(LinearAddress(FarPtr{kHandlerSegment, next_handler_offset_}))) ++next_handler_offset_;
  const FarPtr address{kHandlerSegment, next_handler_offset_};
  ++next_handler_offset_;
  handlers_[LinearAddress(address)] = RegisteredHandler{handler, context, {}};
  vector_lookups_.fill(VectorLookup{});
  return address;
}

void Pc::UnregisterHandler(FarPtr address) {
  auto node = handlers_.extract(LinearAddress(address));
  vector_lookups_.fill(VectorLookup{});
  if (node && interrupt_depth_ > 0) retired_handlers_.push_back(std::move(node));
}

FarPtr Pc::GetVector(std::uint8_t vector) { return memory_.ReadFarPtr(std::uint32_t{vector} * 4); }

void Pc::SetVector(std::uint8_t vector, FarPtr address) {
  memory_.WriteFarPtr(std::uint32_t{vector} * 4, address);
}

const Pc::RegisteredHandler* Pc::FindHandler(std::uint8_t vector, std::uint32_t stored) {
  const FarPtr address{static_cast<std::uint16_t>(stored >> 16), static_cast<std::uint16_t>(stored & 0xFFFF)};
  const auto it = handlers_.find(LinearAddress(address));
  vector_lookups_[vector] = VectorLookup{stored, it == handlers_.end() ? nullptr : &it->second};
  return vector_lookups_[vector].handler;
}

void Pc::ReleaseRetiredHandlers() { retired_handlers_.clear(); }

void Pc::Interrupt(std::uint8_t vector) {
  const RegisteredHandler* handler = HandlerAt(vector);
  if (handler == nullptr) return;
  const bool was_enabled = interrupts_enabled_;
  interrupts_enabled_ = false;
  RunHandler(*handler);
  interrupts_enabled_ = was_enabled;
  RefreshClockLimit();
}

void Pc::RunHandler(const RegisteredHandler& handler) {
  ++interrupt_depth_;
  // The handler may unregister itself: it then lives on in
  // retired_handlers_ until no interrupt runs.
  handler.call(handler.context);
  --interrupt_depth_;
  if (interrupt_depth_ == 0 && !retired_handlers_.empty()) ReleaseRetiredHandlers();
}

inline void Pc::DeliverRequested() {
  // Interrupts are on and an unmasked request waits (DeliverInterrupts
  // tested both); after each handler the test is made again.
  do {
    const int irq = pic_.AcknowledgePending();
    if (irq < 0) {
      // Blocked by an interrupt in service: every step of the clock looks
      // again (the end of interrupt lets it through).
      scheduler_.SetLimit(0);
      return;
    }
    ++interrupts_delivered_;
    const RegisteredHandler* handler = HandlerAt(static_cast<std::uint8_t>(Pic::kVectorBase + irq));
    if (handler == nullptr) continue;
    interrupts_enabled_ = false;
    RunHandler(*handler);
    interrupts_enabled_ = true;
  } while (pic_.Requesting());
}

void Pc::DeliverRequestedInterrupts() { DeliverRequested(); }

void Pc::Sti() {
  interrupts_enabled_ = true;
  DeliverInterrupts();
  RefreshClockLimit();
}

void Pc::AdvanceThroughEvents(std::uint64_t target) {
  // Requests raised outside a timed event (a key the host pressed) are taken
  // now, before the clock moves on.
  DeliverInterrupts();
  while (scheduler_.FireNextDue(target)) DeliverInterrupts();
  // Each delivery ends with nothing left to deliver, and moving the clock
  // raises nothing: no delivery is due here.
  scheduler_.MoveTo(target);
  if (!in_service_ && Now() >= next_service_ticks_) ServeHost();
  RefreshClockLimit();
}

void Pc::ServeHost() {
  in_service_ = true;
  next_service_ticks_ = Now() + kHostServiceTicks;
  FlushAudio();
  host_.Service(*this);
  in_service_ = false;
  DeliverInterrupts();
}

void Pc::JumpTo(std::uint64_t when) {
  if (when > Now()) AdvanceTo(when);
}


void Pc::Out16(std::uint16_t port, std::uint16_t value) {
  Elapse(kPortAccessTicks);
  ports_.Out8(port, static_cast<std::uint8_t>(value & 0xFF));
  ports_.Out8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

void Pc::RequestExit(int exit_code) {
  if (!exit_request_) exit_request_ = exit_code;
}

void Pc::HonourExitRequest() {
  if (exit_request_) throw ProgramExit{*exit_request_};
}

void Pc::Halt() {
  HonourExitRequest();
  const std::uint64_t next = scheduler_.NextEventTime();
  if (next >= scheduler_.Limit() || next <= Now()) {
    WaitOtherwise(next);
    return;
  }
  // The usual wait: the next event comes before the host's turn and no
  // interrupt waits (the clock's limit is below both, see
  // RefreshClockLimit), so the wait is one step to the event (WaitInSteps
  // would make the same single step).
  while (scheduler_.FireNextDue(next)) {
    if (interrupts_enabled_ && pic_.Requesting()) DeliverRequested();  // DeliverInterrupts, inline
  }
  scheduler_.MoveTo(next);
  if (!in_service_ && Now() >= next_service_ticks_) ServeHost();
  HonourExitRequest();
}

void Pc::WaitOtherwise(std::uint64_t next) {
  if (next == kNever || next <= Now()) {
    // Nothing is scheduled: let the host run (it may deliver input).
    Idle();
    return;
  }
  WaitInSteps(next);
}

void Pc::WaitInSteps(std::uint64_t next) {
  // Give the host its turns on the way, so real-time hosts can pace. An
  // interrupt on the way (host input) ends the wait, as it ends HLT.
  const std::uint64_t delivered = interrupts_delivered_;
  while (Now() < next && interrupts_delivered_ == delivered) {
    // Each step reaches an event or a host turn: AdvanceTo's shortcut for
    // steps that reach neither would never apply.
    const std::uint64_t step = std::min(next, next_service_ticks_);
    AdvanceThroughEvents(step > Now() ? step : Now() + 1);
  }
  HonourExitRequest();
}

void Pc::Idle() {
  Elapse(kDosCallTicks);
  if (!in_service_) {
    in_service_ = true;
    host_.Idle(*this);
    in_service_ = false;
  }
  DeliverInterrupts();
  HonourExitRequest();
}

}  // namespace pc
