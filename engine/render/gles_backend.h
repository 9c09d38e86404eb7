#pragma once
// Draws frame packets with OpenGL ES 3.0 into the context current on this thread: instanced
// batches with a warm key light and a cool ambient fill, blob shadows, trails, particles and
// the UI on top. GL objects are made on first use and made again after ContextLost().

#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

class GlesBackend : public RenderBackend {
 public:
  GlesBackend();
  // Deletes its GL objects; the context must still be current (or already gone: call
  // ContextLost() first then).
  ~GlesBackend() override;

  RenderStats Draw(const FramePacket& packet) override;
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  void ContextLost() override;
  const char* name() const override { return "gles3"; }

  // Times GL objects were (re)made, for tests of context loss.
  int setups() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
