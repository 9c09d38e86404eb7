#pragma once
// The one error type of the serial library: what is wrong and, for reading, where.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

class SerialError : public std::runtime_error {
 public:
  // An error with no stream position (writing, or a check on a whole value).
  explicit SerialError(const std::string& message) : std::runtime_error(message) {}
  // An error found at byte `offset` of the stream being read; the offset is part of what().
  SerialError(const std::string& message, std::size_t offset)
      : std::runtime_error(message + " (at offset " + std::to_string(offset) + ")"),
        offset_(offset),
        hasOffset_(true) {}

  std::size_t offset() const { return offset_; }
  bool hasOffset() const { return hasOffset_; }

 private:
  std::size_t offset_ = 0;
  bool hasOffset_ = false;
};

}  // namespace engine
