#pragma once
// Headless drawing: follows the same draw plan as the GLES3 backend and counts its calls,
// touching no GL.

#include "engine/render/draw_plan.h"
#include "engine/render/render_backend.h"

namespace engine {

class NullBackend : public RenderBackend {
 public:
  RenderStats Draw(const FramePacket& packet) override;
  const char* name() const override { return "null"; }

 private:
  DrawPlan plan_;  // planned again every frame, in the same storage
};

}  // namespace engine
