#pragma once
// Objects that face the camera and a cursor sprite that follows the pointer.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/ray.h"

namespace engine {
class Camera;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace discarena {

// After all frame updates turns the object to look at the camera (its back, with inverse).
class LockAtCamera : public engine::Component {
 public:
  bool inverse = false;
  engine::Ref<engine::Camera> cameraa;  // the main camera when not set

  void Start() override;
  void LateUpdate() override;
};

// A cursor sprite on the plane z = 0 under the pointer, shifted by an offset.
class SpriteFollowMouse : public engine::Component {
 public:
  // Offset added to the point under the pointer, world units.
  void SetOffcet(engine::Vector2 offcet) { _offcet = offcet; }
  engine::Vector2 offcet() const { return _offcet; }
  void SetRendererS(engine::SpriteRenderer* renderer);
  engine::Vector2 targetPos() const { return _targetPos; }

  // With a sprite: activates the cursor object and shows the sprite; with none: deactivates it.
  void StartCursor(std::shared_ptr<engine::Sprite> cursor);

  void Awake() override;
  void Update() override;

 private:
  engine::Vector2 _offcet;
  engine::Ref<engine::SpriteRenderer> _rendererS;
  engine::Vector2 _targetPos;
  engine::Plane _hPlane{engine::Vector3{0, 0, 1}, engine::Vector3::zero()};
};

}  // namespace discarena
