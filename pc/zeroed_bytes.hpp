#pragma once
// A block of bytes that starts zeroed without anything being written to it:
// the block comes straight from the system, which supplies zero pages on
// first touch, so the parts a run never uses cost neither time nor memory.
// (A large calloc is such a fresh mapping; it is not cleared again.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace pc {

class ZeroedBytes {
 public:
  explicit ZeroedBytes(std::size_t size)
      : data_(static_cast<std::uint8_t*>(std::calloc(size, 1))), size_(size) {
    if (!data_) throw std::bad_alloc();
  }

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  std::uint8_t operator[](std::size_t i) const { return data_[i]; }
  std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], Free> data_;
  std::size_t size_;
};

}  // namespace pc
