#pragma once
// A port device for tests that records every write with its virtual time and
// passes it on to the device that had the port before (if any).
#include <cstdint>
#include <vector>

#include "pc/pc.hpp"

namespace testing_support {

class PortSpy final : public pc::PortDevice {
 public:
  struct Write {
    std::uint64_t when_ticks;
    std::uint8_t value;
  };
  PortSpy(pc::Pc& machine, std::uint16_t port)
      : pc_(machine), port_(port), next_(machine.ports().DeviceAt(port)) {
    machine.ports().Claim(port, 1, this);
  }
  ~PortSpy() override { pc_.ports().Claim(port_, 1, next_); }
  PortSpy(const PortSpy&) = delete;
  PortSpy& operator=(const PortSpy&) = delete;
  std::uint8_t In8(std::uint16_t port) override { return next_ != nullptr ? next_->In8(port) : 0xFF; }
  void Out8(std::uint16_t port, std::uint8_t value) override {
    writes.push_back(Write{pc_.Now(), value});
    if (next_ != nullptr) next_->Out8(port, value);
  }
  // The written values with repeats of the same value folded into one.
  std::vector<std::uint8_t> Changes() const {
    std::vector<std::uint8_t> out;
    for (const Write& w : writes) {
      if (out.empty() || out.back() != w.value) out.push_back(w.value);
    }
    return out;
  }
  std::vector<Write> writes;

 private:
  pc::Pc& pc_;
  std::uint16_t port_;
  pc::PortDevice* next_;
};

}  // namespace testing_support
