/*
 * Collects a frame from the registered components and hands it to the backend. Render calls
 * Gather, which clears the packet and fills in cameras, lights, renderers and lastly the overlays,
 * so an overlay sees the scene already in place. FixedStep samples the poses from which
 * GatherRenderers places interpolated renderers. Renderers sit in a slot list that must not shift
 * while a pass walks it: a removal during the pass is only marked, and the null it leaves
 * afterwards is closed by Compact. Cameras and lights use plain lists that change at once.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

RenderSystem::RenderSystem() : backend_(std::make_unique<NullBackend>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // A null backend is replaced by the headless one, so backend_ can be used without a check.
  backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

int RenderSystem::AddOverlay(Overlay overlay) {
  overlays_.emplace_back(nextOverlay_, std::move(overlay));
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int handle) {
  std::erase_if(overlays_, [&](const auto& entry) { return entry.first == handle; });
}

void RenderSystem::Add(Renderer* renderer) {
  if (renderer->listSlot_ >= 0) {
    // Removed earlier in this pass and back again: it stays where it stands.
    if (renderer->leaving_) {
      renderer->leaving_ = false;
      RemoveFrom(leaving_, renderer);
    }
    return;
  }
  // The slot must equal the index in renderers_, since Unlist writes through it without searching.
  renderer->listSlot_ = int(renderers_.size());
  renderers_.push_back(renderer);
}

void RenderSystem::Remove(Renderer* renderer) {
  if (renderer->listSlot_ < 0) return;
  // While gathering the list stays as it is; the renderer is skipped and leaves once the pass
  // is over.
  if (gathering_) {
    if (!renderer->leaving_) {
      renderer->leaving_ = true;
      leaving_.push_back(renderer);
    }
    return;
  }
  Unlist(renderer);
}

void RenderSystem::Forget(Renderer* renderer) {
  // The end of the pass unlists whatever is in leaving_, so a renderer about to be freed has to go
  // from there too.
  if (renderer->leaving_) RemoveFrom(leaving_, renderer);
  if (renderer->listSlot_ >= 0) Unlist(renderer);
}

void RenderSystem::Unlist(Renderer* renderer) {
  // Writing a null instead of erasing keeps the slots of the later renderers valid.
  renderers_[size_t(renderer->listSlot_)] = nullptr;
  renderer->listSlot_ = -1;
  renderer->leaving_ = false;
  holes_ = true;
}

void RenderSystem::Compact() {
  // Moving entries during a pass would make its index skip or repeat renderers.
  if (!holes_ || gathering_) return;
  size_t kept = 0;
  for (Renderer* renderer : renderers_) {
    if (!renderer) continue;
    // [A, null, C] becomes [A, C] and C's slot goes from 2 to 1. The write index never passes the
    // read position, so the list can be packed in place.
    renderer->listSlot_ = int(kept);
    renderers_[kept++] = renderer;
  }
  renderers_.resize(kept);
  holes_ = false;
}

void RenderSystem::Add(Camera* camera) { AddOnce(cameras_, camera); }
void RenderSystem::Remove(Camera* camera) { RemoveFrom(cameras_, camera); }
void RenderSystem::Add(Light* light) { AddOnce(lights_, light); }
void RenderSystem::Remove(Light* light) { RemoveFrom(lights_, light); }

namespace {
// Shifts in a new pose when the object moved since the last look. The render system steps after
// physics (SystemOrder), so the look at every physics step finds the pose that step left.
void SamplePose(Renderer::Pose& previous, Renderer::Pose& current, int& samples, const Transform& t) {
  // The sample count is 0 before the first look, 1 when both poses are the same one, and 2 once
  // there is a real pair to blend.
  const Renderer::Pose now{t.position(), t.rotation()};
  if (samples == 0) {
    previous = current = now;
    samples = 1;
    return;
  }
  if (now.position == current.position && now.rotation == current.rotation) return;
  previous = current;
  current = now;
  samples = 2;
}
}  // namespace

void RenderSystem::FixedStep(float) {
  // Removals may have left nulls since the last Compact, so they are skipped here.
  for (Renderer* renderer : renderers_)
    if (renderer && renderer->interpolate_)
      SamplePose(renderer->previous_, renderer->current_, renderer->poseSamples_, renderer->transform());
}

void RenderSystem::GatherRenderers(FramePacket& packet, float alpha) {
  // Renderers that a gather step enables join next frame; those it disables are skipped.
  struct Pass {
    RenderSystem& system;
    explicit Pass(RenderSystem& s) : system(s) { system.gathering_ = true; }
    // Being a destructor, this also ends the pass when a gather step throws; gathering_ left set
    // would block Compact and later removals.
    ~Pass() {
      system.gathering_ = false;
      for (Renderer* renderer : system.leaving_) system.Unlist(renderer);
      system.leaving_.clear();
    }
  };
  // This has to come before the pass starts, because Compact does nothing while gathering_ is set.
  Compact();
  Pass pass(*this);
  // Registered renderers are the active and enabled ones: each leaves the list in OnDisable.
  const size_t count = renderers_.size();
  // An Add during the pass may reallocate the vector, so the loop uses an index and the count
  // taken beforehand.
  for (size_t i = 0; i < count; ++i) {
    Renderer* renderer = renderers_[i];
    if (!renderer || renderer->leaving_) continue;
    const Transform& t = renderer->transform();
    Matrix4 model;
    Vector3 drawnPosition;
    // A renderer not seen since it was added or reset starts from where it stands.
    if (renderer->interpolate_ && renderer->poseSamples_ == 0)
      SamplePose(renderer->previous_, renderer->current_, renderer->poseSamples_, t);
    if (renderer->interpolate_ && renderer->poseSamples_ >= 2) {
      // With alpha 0.25, a step from x = 2 to x = 4 is drawn at 2.5; the transform itself is left
      // alone.
      drawnPosition = Vector3::LerpUnclamped(renderer->previous_.position, t.position(), alpha);
      const Quaternion drawnRotation = Quaternion::Slerp(renderer->previous_.rotation, t.rotation(), alpha);
      model = Matrix4::TRS(drawnPosition, drawnRotation, t.lossyScale());
    } else {
      std::memcpy(model.m, t.localToWorld().m, sizeof model.m);
      drawnPosition = model.GetPosition();
    }
    renderer->Gather(packet, model);
    if (!renderer->castBlobShadow_) continue;
    float radius = renderer->blobShadowRadius_;
    if (radius <= 0) {
      const Bounds bounds = renderer->localBounds();
      const Vector3 scale = t.lossyScale();
      // Without a set radius the blob follows the wider side of the footprint: sides of 1 and 2 at
      // scale 1 give 0.8 * 2 = 1.6.
      radius = 0.8f * std::max(std::fabs(bounds.size().x * scale.x), std::fabs(bounds.size().z * scale.z));
    }
    const float height = drawnPosition.y - shadowPlaneHeight_;
    if (height < -0.5f || radius <= 0) continue;
    ShadowBlob blob;
    // The small lift keeps the blob from lying in the same plane as the floor.
    blob.center = {drawnPosition.x, shadowPlaneHeight_ + 0.01f, drawnPosition.z};
    // Higher objects cast a wider, fainter shadow.
    blob.radius = radius * (1.0f + 0.08f * std::max(height, 0.0f));
    // At height 3 the radius grows by 1.24 and the opacity is 0.65 * 0.5 = 0.325; from 4.5 up it
    // stays at 0.1625.
    blob.opacity = 0.65f * Mathf::Clamp(1.0f - height / 6.0f, 0.25f, 1.0f);
    packet.shadows.push_back(blob);
  }
}

void RenderSystem::Gather(FramePacket& packet) {
  packet.Clear();
  packet.width = Screen::width();
  packet.height = Screen::height();
  World* world = World::Current();
  packet.frame = world ? world->clock().frameCount : 0;

  for (Camera* camera : cameras_)
    if (camera->isActiveAndEnabled()) packet.cameras.push_back(camera->View());
  // Cameras of equal depth keep the order in which they were registered.
  std::stable_sort(packet.cameras.begin(), packet.cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });

  packet.ambient = Light::DefaultAmbient();
  for (Light* light : lights_) {
    if (!light->isActiveAndEnabled()) continue;
    if (light->type() == LightType::Ambient) {
      // Each enabled ambient light overwrites the one before, so the last registered wins; the
      // default holds when there is none.
      packet.ambient.sky = light->color() * light->intensity();
      packet.ambient.ground = light->groundColor() * light->intensity();
    } else {
      packet.lights.push_back({light->transform().forward().normalized(), light->color(), light->intensity()});
    }
  }
  // A scene with only ambient lights also gets the default light.
  if (packet.lights.empty()) packet.lights.push_back(Light::DefaultKey());

  GatherRenderers(packet, Time::fixedInterpolation());

  // Iterating a copy lets an overlay add or remove overlays while it runs; the change takes effect
  // at the next Gather.
  const auto overlays = overlays_;
  for (auto& [handle, overlay] : overlays) overlay(packet);
}

void RenderSystem::Render() {
  // The packet and figures of the last drawn frame stay readable while drawing is off.
  if (!drawing_) return;
  Gather(packet_);
  stats_ = backend_->Draw(packet_);
  ++framesDrawn_;
}

}  // namespace engine
