#pragma once
// The master 8259 interrupt controller: IRQ 0..7 on vectors 08h..0Fh, the mask
// register at port 21h, non-specific end of interrupt through port 20h.
#include <bit>
#include <cstdint>

#include "hardware.hpp"

#include "port_bus.hpp"
#include "scheduler.hpp"

namespace pc {

class Pic final : public PortDevice {
 public:
  static constexpr std::uint16_t kCommandPort = kPicCommandPort;
  static constexpr std::uint16_t kMaskPort = kPicMaskPort;
  static constexpr std::uint8_t kVectorBase = kIrqVectorBase;

  // The clock whose steps must stop for a request that may have become
  // deliverable (a raised line, a new mask): its limit drops to 0, and the
  // owner's next step of the clock looks at the requests.
  void StopClockOnRequests(Scheduler& clock) { clock_ = &clock; }

  // Edge-triggered request line.
  void Raise(int irq) {
    RaiseFromEvent(irq);
    StopClock();
  }
  // The same from a device's timed event: the PC looks at the requests
  // after every event it fires, so the clock need not stop.
  void RaiseFromEvent(int irq) { request_ |= static_cast<std::uint8_t>(1u << irq); }
  void Lower(int irq) { request_ &= static_cast<std::uint8_t>(~(1u << irq)); }

  // The highest-priority request that is unmasked and not blocked by an
  // interrupt in service, or -1.
  int Pending() const {
    const auto asking = static_cast<std::uint8_t>(request_ & ~mask_);
    if (asking == 0) return -1;  // nothing unmasked is asking
    // Line 0 has the highest priority; a request waits behind any line of
    // equal or higher priority in service.
    const int irq = std::countr_zero(asking);
    return irq < std::countr_zero(in_service_) ? irq : -1;
  }
  // Pending and Acknowledge in one, with bit operations on the lowest
  // unmasked request: moves it into service and answers its line, or -1
  // when none is deliverable.
  int AcknowledgePending() {
    const unsigned asking = request_ & ~unsigned{mask_} & 0xFFu;
    const unsigned lowest = asking & (0u - asking);
    // Blocked by a line of equal or higher priority (a lower bit) in service.
    if (lowest == 0 || (in_service_ & (2 * lowest - 1)) != 0) return -1;
    request_ = static_cast<std::uint8_t>(request_ & ~lowest);
    in_service_ = static_cast<std::uint8_t>(in_service_ | lowest);
    return std::countr_zero(lowest);
  }
  // Whether any unmasked request waits (the cheap test before Pending).
  bool Requesting() const { return (request_ & ~mask_) != 0; }
  // Moves the request into service (the processor acknowledged it).
  void Acknowledge(int irq) {
    const auto bit = static_cast<std::uint8_t>(1u << irq);
    request_ &= static_cast<std::uint8_t>(~bit);
    in_service_ |= bit;
  }

  std::uint8_t Mask() const { return mask_; }
  std::uint8_t InService() const { return in_service_; }
  std::uint8_t Requests() const { return request_; }

  std::uint8_t In8(std::uint16_t port) override;
  // Inline, so that a write the PC routes here directly (an interrupt
  // handler's end of interrupt) is a few bit operations.
  void Out8(std::uint16_t port, std::uint8_t value) override {
    if (port == kMaskPort) {
      mask_ = value;
      StopClock();
      return;
    }
    if (value == 0x20) {  // non-specific EOI: clear the highest-priority bit in service
      in_service_ &= static_cast<std::uint8_t>(in_service_ - 1);
    }
  }

 private:
  void StopClock() {
    if (clock_ != nullptr) clock_->SetLimit(0);
  }

  Scheduler* clock_ = nullptr;
  // BIOS start-up value: timer, keyboard, cascade and the diskette enabled;
  // the printer and sound-card lines masked.
  std::uint8_t mask_ = 0xB8;
  std::uint8_t request_ = 0;
  std::uint8_t in_service_ = 0;
};

}  // namespace pc
