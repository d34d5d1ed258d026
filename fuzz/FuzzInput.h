#pragma once
// The fuzzer's bytes read as the choices of a structured input: each call takes
// what it needs from the front; past the end every choice is 0, so any input,
// however short, is a valid one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Bytes.h"

namespace kx5::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t remaining() const { return size_ - at_; }

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool flag() { return byte() & 1; }
  // A number from 0 to max, both included.
  std::size_t upTo(std::size_t max) {
    if (max == 0) return 0;
    std::size_t value = byte();
    if (max > 255) value = value << 8 | byte();
    return value % (max + 1);
  }
  Bytes bytes(std::size_t count) {
    Bytes out;
    while (count-- > 0 && !empty()) out.push_back(byte());
    return out;
  }
  // Everything not yet taken.
  Bytes rest() { return bytes(remaining()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken invariant: says which and stops, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what.c_str());
  std::abort();
}

inline void Check(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

}  // namespace kx5::fuzz
