#pragma once
// Writes a Graph as a binary object-serialisation (NRBF) stream.

#include <cstdint>
#include <vector>

#include "engine/serial/nrbf_model.h"

namespace engine::nrbf {

// Writes `graph` with the platform serializer's record order and numbering: a breadth-first
// walk from the root, strings and structs inline, each other object once as its own record
// referenced by id, libraries just before their first use, full class metadata once per class,
// and runs of null array elements compressed. Objects are shared by identity (index), so a
// graph read from a stream writes back to the same bytes. Strings that are not valid UTF-8 are
// written repaired. Throws engine::SerialError for a graph that cannot be written (a value that
// does not match its declared type, member counts that do not match, structs nested more than
// kMaxNesting deep).
std::vector<std::uint8_t> Write(const Graph& graph);

}  // namespace engine::nrbf
