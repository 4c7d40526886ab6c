#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/format_error.h"

namespace tolvaran {

using Bytes = std::span<const std::uint8_t>;

// The bounds-checked cursor of every reader. Fields are little-endian and read
// byte by byte; an item is taken only when it lies wholly inside the data, else
// the read fails with Eof at the item's first byte and the item's size.
// Positions and sizes are 64-bit so no offset sum can wrap.
class ByteReader {
 public:
  explicit ByteReader(Bytes data, std::uint64_t pos = 0) : data_(data), pos_(pos) {}

  std::uint64_t pos() const { return pos_; }
  std::uint64_t size() const { return data_.size(); }
  std::uint64_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool has(std::uint64_t n) const { return n <= remaining(); }
  bool at_end() const { return remaining() == 0; }
  Bytes data() const { return data_; }

  // Moves to an absolute position; a position past the end makes every later
  // read fail at that position.
  void seek(std::uint64_t pos) { pos_ = pos; }

  FormatResult<std::uint8_t> u8() {
    if (!has(1)) return fail_eof(pos_, 1);
    return data_[pos_++];
  }
  FormatResult<std::uint16_t> u16() {
    if (!has(2)) return fail_eof(pos_, 2);
    auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  FormatResult<std::uint32_t> u32() {
    if (!has(4)) return fail_eof(pos_, 4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + static_cast<std::uint64_t>(i)];
    pos_ += 4;
    return v;
  }
  FormatResult<std::int16_t> i16() {
    return u16().map([](std::uint16_t v) { return static_cast<std::int16_t>(v); });
  }
  FormatResult<std::int32_t> i32() {
    return u32().map([](std::uint32_t v) { return static_cast<std::int32_t>(v); });
  }
  // Takes n bytes as one item.
  FormatResult<Bytes> bytes(std::uint64_t n) {
    if (!has(n)) return fail_eof(pos_, n);
    Bytes out = data_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(n));
    pos_ += n;
    return out;
  }
  FormatResult<void> skip(std::uint64_t n) {
    if (!has(n)) return fail_eof(pos_, n);
    pos_ += n;
    return {};
  }

 private:
  Bytes data_;
  std::uint64_t pos_;
};

// Little-endian loads from a span already known to be long enough.
inline std::uint16_t load_u16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t load_u32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace tolvaran
