#pragma once
// Switches the view between the start camera and the play camera and tells the play camera
// which targets to frame.

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace discarena {

class CameraManager : public engine::Component {
 public:
  // The one camera director of the scene; set when the component is created.
  static inline engine::Ref<CameraManager> instance;

  engine::Ref<engine::CameraBrain> brainCam;         // the director on the real camera
  engine::Ref<engine::VirtualCamera> vCam;           // the play camera
  engine::Ref<engine::VirtualCamera> vCamStart;      // the start camera
  engine::Ref<engine::CameraTargetGroup> vCamGrp;    // what the play camera frames
  bool yAxisLock = false;                            // editor setting

  void Awake() override;
  void OnDestroy() override;

  // Cuts to the start camera (start 10, play 5).
  void CameraReset();
  // Blends to the play camera with an ease in and out (start 5, play 10).
  void PlayCamera();
  // The group becomes `player` and `frisbee`, each with weight 1 and radius 0; a missing
  // transform stays in the group as an empty member.
  void FollowLookAt(engine::Transform* player, engine::Transform* frisbee);

 private:
  engine::Coroutine _frameRoutine;
};

}  // namespace discarena
