#pragma once
// What draws a frame packet: the GLES3 backend in a window, the null backend headless.

#include <cstdint>
#include <vector>

#include "engine/render/frame_packet.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the packet into the current framebuffer and returns what it cost.
  virtual RenderStats Draw(const FramePacket& packet) = 0;
  // Reads the last drawn frame as RGBA8 rows from top to bottom; false when it cannot.
  virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) { return false; }
  // Forgets every GPU object (the context was lost); they are made again on the next Draw.
  virtual void ContextLost() {}
  virtual const char* name() const = 0;
};

}  // namespace engine
