// Reads a fuzz input from the front: little-endian numbers and byte runs,
// zeros once the input is used up.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zqlfuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }
  std::size_t remaining() const { return empty() ? 0 : size_ - position_; }

  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }

  template <typename T>
  T number() {
    static_assert(sizeof(T) <= 8);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{byte()} << (8 * i);
    T value{};
    std::memcpy(&value, &bits, sizeof(T));
    return value;
  }

  // Fills an object from the next bytes, with zeros past the end of the input.
  template <typename T>
  void fill(T& object) {
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::uint8_t& b : bytes) b = byte();
    std::memcpy(&object, bytes, sizeof(T));
  }

  std::vector<std::uint8_t> bytes(std::size_t count) {
    const std::size_t taken = count < remaining() ? count : remaining();
    std::vector<std::uint8_t> out(data_ + position_, data_ + position_ + taken);
    position_ += taken;
    return out;
  }
  std::vector<std::uint8_t> rest() { return bytes(remaining()); }

  // A run whose length is the next byte.
  std::vector<std::uint8_t> shortRun() { return bytes(byte()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace zqlfuzz
