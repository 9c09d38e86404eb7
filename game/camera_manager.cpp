#include "game/camera_manager.h"

namespace discarena {

void CameraManager::Awake() { instance = engine::Ref<CameraManager>(this); }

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
