/*
 * Loads reference files whole and builds serialized streams by hand, so that a test can feed
 * either kind of bytes to a reader. Each Bytes method appends to `data` and returns the same
 * object, so calls chain in stream order: Header first, then records, then End. Nothing is
 * checked, which lets a test build broken streams too.
 */
#pragma once
// Helpers for serial tests: reference files and hand-made streams.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace serial_test {

inline std::string ReferencePath(std::string_view name) { return std::string(DISCARENA_NRBF_DIR) + "/" + std::string(name); }

inline std::vector<std::uint8_t> LoadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> LoadReference(std::string_view name) { return LoadFile(ReferencePath(name)); }

inline std::string LoadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds a stream byte by byte.
class Bytes {
 public:
  std::vector<std::uint8_t> data;

  Bytes& U8(std::uint8_t v) { data.push_back(v); return *this; }
  // Low byte first whatever the host's order; the unsigned cast makes -1 come out as FF FF FF FF.
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& Str(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits go out at a time, lowest first, with 0x80 marking that more follow: 300 becomes
    // AC 02.
    while (length >= 0x80) {
      data.push_back(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    data.push_back(static_cast<std::uint8_t>(length));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& Raw(std::initializer_list<std::uint8_t> bytes) { data.insert(data.end(), bytes); return *this; }
  // The header with root id `root`, as the platform writes it.
  Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& ObjectString(std::int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
  Bytes& End() { return U8(0x0B); }
};

}  // namespace serial_test
