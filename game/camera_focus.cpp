#include "game/camera_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace discarena {

namespace {

namespace Mathf = engine::Mathf;
using engine::Vector3;

// Horizontal distance from the camera's foot to where a ray `degrees` below the horizon meets
// the ground, for a camera `height` above it; far away when the ray never comes down.
float GroundReach(float height, float degrees) {
  return degrees <= 1.0f ? height * 60.0f : height / std::tan(degrees * Mathf::Deg2Rad);
}

// `value` kept in [low, high]; the middle when the range is empty.
float ClampOrCentre(float value, float low, float high) {
  return low <= high ? std::clamp(value, low, high) : (low + high) * 0.5f;
}

}  // namespace

GroundExtents ViewGroundExtents(float pitchDegrees, float distance, float verticalFovDegrees, float aspect,
                                float coveredTop, float fraction) {
  const float pitch = std::clamp(pitchDegrees, 1.0f, 89.0f);
  const float halfFov = std::clamp(verticalFovDegrees, 1.0f, 179.0f) * 0.5f;
  const float height = distance * std::sin(pitch * Mathf::Deg2Rad);
  const float foot = distance * std::cos(pitch * Mathf::Deg2Rad);
  // The lowest row not under the HUD strip: 1 is the screen's top, 0 its centre.
  const float part = std::clamp(fraction, 0.0f, 1.0f);
  const float tanHalf = std::tan(halfFov * Mathf::Deg2Rad);
  const float top = (1.0f - 2.0f * std::clamp(coveredTop, 0.0f, 0.9f)) * part;
  const float topAngle = pitch - std::atan(top * tanHalf) * Mathf::Rad2Deg;
  const float bottomAngle = pitch + std::atan(part * tanHalf) * Mathf::Rad2Deg;
  GroundExtents extents;
  extents.behind = std::max(0.0f, foot - GroundReach(height, bottomAngle));
  extents.ahead = std::max(0.0f, GroundReach(height, topAngle) - foot);
  extents.halfWidth = distance * tanHalf * std::max(aspect, 0.05f) * part;
  return extents;
}

Vector3 FocusPoint(Vector3 player, const Vector3* disc, engine::Vector2 halfSize, const GroundExtents& extents,
                   const GroundExtents& band, const FocusFraming& framing) {
  Vector3 focus = player;
  if (disc) {
    Vector3 lead = *disc - player;
    lead.y = 0;
    const float reach = lead.magnitude() * framing.leadFraction;
    if (reach > 1e-4f) focus += lead.normalized() * std::min(reach, framing.maxLead);
  }
  // As little of the outside as the arena allows...
  const float margin = framing.outsideMargin;
  focus.x = ClampOrCentre(focus.x, -halfSize.x + extents.halfWidth - margin, halfSize.x - extents.halfWidth + margin);
  focus.z = ClampOrCentre(focus.z, -halfSize.y + extents.behind - margin, halfSize.y - extents.ahead + margin);
  // ...but never so much that the player leaves the middle of the view.
  focus.x = std::clamp(focus.x, player.x - band.halfWidth, player.x + band.halfWidth);
  focus.z = std::clamp(focus.z, player.z - band.ahead, player.z + band.behind);
  focus.y = player.y;
  return focus;
}

float DistanceForMinionSize(const FocusFraming& framing, float canvasHeight, float verticalFovDegrees,
                            float pitchDegrees) {
  const float pitch = std::clamp(pitchDegrees, 1.0f, 89.0f) * Mathf::Deg2Rad;
  // Seen from above, a minion shows its height foreshortened plus a little of its top.
  const float seen = framing.minionHeight * std::cos(pitch) + framing.minionHeight * 0.25f * std::sin(pitch);
  const float halfFov = std::clamp(verticalFovDegrees, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
  const float wanted = std::max(framing.minionOnCanvas, 1.0f);
  return seen * std::max(canvasHeight, 1.0f) / (2.0f * std::tan(halfFov) * wanted);
}

void CameraFocus::Refresh() {
  engine::VirtualCamera* play = camera.get();
  engine::CameraTargetGroup* members = group.get();
  if (!play || !members) return;
  engine::GroupFraming& lens = play->groupFraming();
  const float distance = DistanceForMinionSize(framing, canvasHeight, play->fieldOfView(), lens.pitch);
  lens.minDistance = lens.maxDistance = distance;
  const auto& targets = members->targets();
  const engine::Transform* player = !targets.empty() ? targets[0].target.get() : nullptr;
  if (!player) return;
  const engine::Transform* disc = targets.size() > 1 ? targets[1].target.get() : nullptr;
  const Vector3 discPosition = disc ? disc->position() : Vector3::zero();
  const GroundExtents extents = ViewGroundExtents(lens.pitch, distance, play->fieldOfView(), aspect, framing.coveredTop);
  const GroundExtents band =
      ViewGroundExtents(lens.pitch, distance, play->fieldOfView(), aspect, framing.coveredTop, framing.playerBand);
  transform().SetPosition(
      FocusPoint(player->position(), disc ? &discPosition : nullptr, halfSize_, extents, band, framing));
}

}  // namespace discarena
