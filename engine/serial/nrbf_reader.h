#pragma once
// Reads a binary object-serialisation (NRBF) stream into a Graph.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/serial/nrbf_model.h"

namespace engine::nrbf {

// Largest stream the reader accepts, in bytes (the game's files are well under 1 MiB).
inline constexpr std::size_t kMaxStreamBytes = std::size_t{16} << 20;
// Deepest nesting of records written inside other records (inline structs and arrays).
inline constexpr int kMaxNesting = 64;

// Parses a whole stream, from its header to its end record; bytes after the end record are
// ignored, as the platform's reader does. References may point forwards or backwards.
// Throws engine::SerialError naming the fault and its byte offset; never reads out of bounds,
// and allocates in proportion to the stream's size, whatever counts the stream claims.
Graph Read(std::span<const std::uint8_t> bytes);

}  // namespace engine::nrbf
