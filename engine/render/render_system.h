#pragma once
// The world's drawing: gathers cameras, lights and renderers into a frame packet in the render
// phase of the frame, then hands the packet to the backend. Components register themselves
// while enabled; layers such as the UI add screen-space quads through an overlay.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/frame_packet.h"
#include "engine/render/render_backend.h"

namespace engine {

class Camera;
class Light;
class Renderer;

class RenderSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Render; }
  RenderSystem();
  ~RenderSystem() override;

  // The world's render system, added on first use (with the null backend).
  static RenderSystem& Of(World& world) { return world.GetOrAddSystem<RenderSystem>(); }

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }

  // Called while each frame's packet is gathered, after the scene, in the order added. The UI
  // adds its quads here. Returns a handle for RemoveOverlay.
  using Overlay = std::function<void(FramePacket&)>;
  int AddOverlay(Overlay overlay);
  void RemoveOverlay(int handle);

  // Builds the packet for the current state of the scene without drawing it.
  void Gather(FramePacket& packet);
  // Packet and figures of the last drawn frame.
  const FramePacket& lastPacket() const { return packet_; }
  const RenderStats& stats() const { return stats_; }
  int drawCalls() const { return stats_.drawCalls; }
  std::int64_t framesDrawn() const { return framesDrawn_; }

  // Height of the floor that blob shadows lie on (world units).
  float shadowPlaneHeight() const { return shadowPlaneHeight_; }
  void SetShadowPlaneHeight(float y) { shadowPlaneHeight_ = y; }

  // When false the render phase gathers and draws nothing (e.g. while the app is in the background).
  bool drawing() const { return drawing_; }
  void SetDrawing(bool drawing) { drawing_ = drawing; }

  void FixedStep(float seconds) override;
  void Render() override;

  // Registration, done by the components themselves while enabled.
  void Add(Renderer* renderer);
  void Remove(Renderer* renderer);
  void Add(Camera* camera);
  void Remove(Camera* camera);
  void Add(Light* light);
  void Remove(Light* light);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // Registered renderers, in the order they were added.
  const std::vector<Renderer*>& renderers() {
    Compact();
    return renderers_;
  }
  // Takes a renderer off the list at once, also during a pass (one that is being freed).
  void Forget(Renderer* renderer);

 private:
  void GatherRenderers(FramePacket& packet, float alpha);
  void Unlist(Renderer* renderer);
  // Closes the gaps that removals leave, keeping the order.
  void Compact();

  std::unique_ptr<RenderBackend> backend_;
  // Each renderer knows its slot, so removal is one write; a removal leaves a null until the
  // next Compact.
  std::vector<Renderer*> renderers_;
  bool holes_ = false;
  std::vector<Renderer*> leaving_;  // removed while gathering
  bool gathering_ = false;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<std::pair<int, Overlay>> overlays_;
  int nextOverlay_ = 1;
  FramePacket packet_;
  RenderStats stats_;
  std::int64_t framesDrawn_ = 0;
  float shadowPlaneHeight_ = 0;
  bool drawing_ = true;
};

}  // namespace engine
