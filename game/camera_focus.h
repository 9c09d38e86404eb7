#pragma once
// Where the play camera looks: the first member of the director's target group (the player, or
// its ragdoll after a knock-out) with a lead toward the second (the flying disc), kept so the
// view shows as little as possible outside the arena without losing the player toward an edge.
// Each frame it also sets the play camera's distance, so a minion stays the same size on the
// reference canvas at any window size and aspect, instead of zooming out with every throw.
//
// The component moves its own object; the play camera follows that object.

#include "engine/camera/camera_target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace discarena {

struct FocusFraming {
  float minionHeight = 1.6f;          // world units: a minion, feet to head
  float minionOnCanvas = 80;          // reference-canvas pixels a minion should measure
  float leadFraction = 0.3f;          // how far toward the disc the view leans
  float maxLead = 5;                  // world units at most
  float outsideMargin = 1.0f;         // world units of the outside the view may show
  float playerBand = 0.65f;           // the player stays within this fraction of the screen's half-size
  float coveredTop = 0.12f;           // fraction of the screen's top under the HUD strip
};

// The ground seen by a camera looking down at `pitch` degrees from `distance` toward a point,
// measured from that point: `behind` toward the camera (screen bottom), `ahead` away from it (to
// the lowest uncovered row near the top), `halfWidth` across at the point's depth. With a
// `fraction` below 1, the same out to that fraction of the way from the screen's centre.
struct GroundExtents {
  float behind = 0, ahead = 0, halfWidth = 0;
};
GroundExtents ViewGroundExtents(float pitchDegrees, float distance, float verticalFovDegrees, float aspect,
                                float coveredTop, float fraction = 1.0f);

// The focus for a player at `player` leaning toward `disc` (when given): the view's `extents`
// kept inside an arena of `halfSize` (x and z half-extents, centred on the origin), the player
// kept inside `band` of the focus (which wins where the two disagree).
engine::Vector3 FocusPoint(engine::Vector3 player, const engine::Vector3* disc, engine::Vector2 halfSize,
                           const GroundExtents& extents, const GroundExtents& band, const FocusFraming& framing);

// Camera distance at which a minion measures `framing.minionOnCanvas` on a canvas of
// `canvasHeight` units (the window's height in canvas units), for a vertical field of view.
float DistanceForMinionSize(const FocusFraming& framing, float canvasHeight, float verticalFovDegrees,
                            float pitchDegrees);

class CameraFocus : public engine::Component {
 public:
  engine::Ref<engine::CameraTargetGroup> group;  // the director's group: player, then its disc
  engine::Ref<engine::VirtualCamera> camera;     // the play camera that follows this object
  FocusFraming framing;
  // The canvas height in its own units and the screen's aspect (width / height); kept current
  // by the scene.
  float canvasHeight = 1920;
  float aspect = 9.0f / 16.0f;

  // The arena's size on x and z, centred on the origin.
  void SetArena(float width, float depth) { halfSize_ = {width * 0.5f, depth * 0.5f}; }
  engine::Vector2 arenaHalfSize() const { return halfSize_; }

  // Moves this object to the focus and sets the camera's distance.
  void Refresh();
  void LateUpdate() override { Refresh(); }

 private:
  engine::Vector2 halfSize_{20, 20};
};

}  // namespace discarena
