/*
 * Registers three camera callbacks in the world's SessionHooks, so callers switch the view or set
 * the framed targets without knowing this class. A switch works by priority: the two virtual
 * cameras trade the values 10 and 5. The blend style is set before the priorities, so it is
 * already in place when they change.
 */
#include "game/camera_manager.h"

#include "combat/session_hooks.h"
#include "engine/core/world.h"

namespace discarena {

// The combatants reach the director through their world's hooks.
void CameraManager::Awake() {
  instance = engine::Ref<CameraManager>(this);
  SessionHooks& hooks = SessionHooks::Of(world());
  engine::Ref<CameraManager> self(this);
  hooks.cameraReset = [self] {
    if (self) self->CameraReset();
  };
  hooks.playCamera = [self] {
    if (self) self->PlayCamera();
  };
  hooks.followLookAt = [self](engine::Transform* player, engine::Transform* frisbee) {
    if (self) self->FollowLookAt(player, frisbee);
  };
}

void CameraManager::OnDestroy() {
  // A newer instance replaces `instance` and the hooks in Awake, so an older one destroyed later
  // must leave them alone.
  if (instance.get() != this) return;
  if (SessionHooks* hooks = world().GetSystem<SessionHooks>()) hooks->ClearCamera();
}

void CameraManager::CameraReset() {
  if (brainCam) brainCam->defaultBlend().style = engine::BlendStyle::Cut;
  if (vCamStart) vCamStart->SetPriority(10);
  if (vCam) vCam->SetPriority(5);
}

void CameraManager::PlayCamera() {
  if (brainCam) brainCam->defaultBlend().style = engine::BlendStyle::EaseInOut;
  if (vCamStart) vCamStart->SetPriority(5);
  if (vCam) vCam->SetPriority(10);
}

void CameraManager::FollowLookAt(engine::Transform* player, engine::Transform* frisbee) {
  if (!vCamGrp) return;
  vCamGrp->ClearMembers();
  vCamGrp->AddMember(player, 1, 0);
  vCamGrp->AddMember(frisbee, 1, 0);
}

}  // namespace discarena
