#pragma once
// A block that starts zeroed without anything being written to it: it comes
// straight from the system, which supplies zero pages on first touch, so the
// parts a run never uses cost neither time nor memory. (A large calloc is
// such a fresh mapping; it is not cleared again.)
//
// For scalar elements only (bytes, pointers): their all-zero bits are 0 and
// the null pointer on the platforms the PC runs on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace pc {

template <typename T>
  requires std::is_scalar_v<T>
class ZeroedArray {
 public:
  explicit ZeroedArray(std::size_t size) : data_(static_cast<T*>(std::calloc(size, sizeof(T)))), size_(size) {
    if (!data_) throw std::bad_alloc();
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::span<T> elements() { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T[], Free> data_;
  std::size_t size_;
};

using ZeroedBytes = ZeroedArray<std::uint8_t>;

}  // namespace pc
