/*
 * Reads numbers, counts and strings in one forward pass over bytes it does not own, which must
 * outlive the cursor. Each read checks what remains before touching the data, so the position
 * never passes the end and remaining() cannot wrap around. The `what` argument names the item in
 * error messages.
 */
#pragma once
// Bounds-checked little-endian reads over a stream's bytes; every fault is a SerialError with
// the offset where it was found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/serial/serial_error.h"
#include "engine/serial/utf8.h"

namespace engine::nrbf {

// Shows the low eight bits only: 0x123 becomes "0x23".
inline std::string Hex(unsigned value) {
  static const char* digits = "0123456789abcdef";
  std::string s = "0x";
  s += digits[(value >> 4) & 0xF];
  s += digits[value & 0xF];
  return s;
}

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : data_(bytes) {}

  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }

  [[noreturn]] void Fail(const std::string& what, std::size_t at) const { throw SerialError(what, at); }

  void Need(std::size_t count, const char* what) const {
    // Comparing with what remains avoids adding to the position, a sum that could overflow.
    if (remaining() < count) Fail(std::string("stream ends inside ") + what, pos_);
  }
  std::uint8_t U8(const char* what) {
    Need(1, what);
    return data_[pos_++];
  }
  // `size` must be at most 8, as a larger shift is undefined. The bytes 34 12 give 0x1234.
  std::uint64_t Raw(std::size_t size, const char* what) {
    Need(size, what);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += size;
    return v;
  }
  std::int32_t I32(const char* what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4, what)));
  }
  // A count that must be at least 0 and, at `minBytes` each, fit in what remains.
  std::uint32_t Count(const char* what, std::size_t minBytes) {
    // Kept so that errors point at the count itself and not past it.
    const std::size_t at = pos_;
    const std::int32_t n = I32(what);
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n), at);
    // Stops an absurd count before a caller sizes memory by it: 1000 items of 4 bytes fail with
    // 100 bytes left. A `minBytes` of 0 skips the test.
    if (minBytes > 0 && static_cast<std::uint64_t>(n) * minBytes > remaining()) {
      Fail(std::string(what) + " " + std::to_string(n) + " needs more than the " +
               std::to_string(remaining()) + " bytes that remain",
           at);
    }
    return static_cast<std::uint32_t>(n);
  }
  // A length-prefixed UTF-8 string; ill-formed UTF-8 is repaired the way the platform decodes it.
  std::string String(const char* what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = U8(what);
      // The fifth byte may add only three bits, which caps the length at 0x7FFFFFFF. The mask also
      // covers the continuation bit, so the loop ends here at the latest.
      if (i == 4 && (b & 0xF8) != 0) Fail(std::string("length of ") + what + " is out of range", at);
      // Seven bits per byte, lowest first: AC 02 gives 44 + 2 × 128 = 300.
      length |= std::uint32_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > remaining()) {
      Fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end of the stream", at);
    }
    std::string_view raw(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    return utf8::IsValid(raw) ? std::string(raw) : utf8::Repair(raw);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace engine::nrbf
