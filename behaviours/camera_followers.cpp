/*
 * Turns objects toward a camera and places a cursor sprite where the pointer's ray crosses the
 * plane z = 0. Facing is done in LateUpdate, so it works from positions already changed by that
 * frame's Update calls. The cursor's object is switched on or off by whether there is a sprite to
 * show, and its position is recomputed in Update.
 */
#include "behaviours/camera_followers.h"

#include <utility>

#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace discarena {

using engine::Vector3;

void LockAtCamera::Start() {
  if (!cameraa) cameraa = engine::Camera::main();
}

void LockAtCamera::LateUpdate() {
  engine::Camera* camera = cameraa.get();
  if (!camera) return;
  const Vector3 eye = camera->transform().position();
  // LookAt needs a direction, so within a millionth of a unit of the camera the old rotation
  // stays.
  if ((eye - transform().position()).sqrMagnitude() < 1e-12f) return;
  transform().LookAt(eye);
  if (inverse) transform().SetForward(-transform().forward());
}

void SpriteFollowMouse::SetRendererS(engine::SpriteRenderer* renderer) { _rendererS = renderer; }

void SpriteFollowMouse::Awake() {
  engine::SpriteRenderer* renderer = _rendererS.get();
  if (!renderer || !renderer->sprite()) gameObject().SetActive(false);
}

void SpriteFollowMouse::StartCursor(std::shared_ptr<engine::Sprite> cursor) {
  if (!cursor) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  if (engine::SpriteRenderer* renderer = _rendererS.get()) renderer->SetSprite(std::move(cursor));
}

void SpriteFollowMouse::Update() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector2 pointer = engine::Input::Of(world()).pointerPosition();
  const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
  float enter = 0;
  // A ray that misses the plane leaves the sprite at its last position.
  if (!_hPlane.Raycast(ray, enter)) return;
  const Vector3 hit = ray.GetPoint(enter);
  _targetPos = {hit.x, hit.y};
  transform().SetPosition({_targetPos.x + _offcet.x, _targetPos.y + _offcet.y, 0});
}

}  // namespace discarena
