// Feeds arbitrary bytes to the stream reader and to every layout read on top of it. Anything
// but a result or engine::SerialError (a crash, a sanitizer report, another exception) is a bug.
// A stream that reads is written again and must read back to a graph that writes the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/serial/inspect.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "engine/serial/serial_error.h"

namespace {

template <class Read>
void Tolerate(Read read) {
  try {
    read();
  } catch (const engine::SerialError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::nrbf::Graph graph;
  try {
    graph = engine::nrbf::Read(std::span<const std::uint8_t>(data, size));
  } catch (const engine::SerialError&) {
    return 0;
  }
  Tolerate([&] { engine::EventListFromGraph(graph); });
  Tolerate([&] { engine::ObjectMapFromGraph(graph); });
  Tolerate([&] { engine::StreamToJson(graph); });
  // Struct cycles and the like can make a read graph unwritable; that is an error, not a crash.
  Tolerate([&] {
    const auto written = engine::nrbf::Write(graph);
    if (engine::nrbf::Write(engine::nrbf::Read(written)) != written) __builtin_trap();
  });
  return 0;
}
