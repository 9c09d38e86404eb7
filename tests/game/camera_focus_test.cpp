// The play camera's focus: its view model checked against the real camera's projection, the
// minion size it keeps, and the focus kept over the arena without losing the player.
#include "game/camera_focus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace discarena {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kPitch = 55;
constexpr float kFov = 60;

// A real camera looking down at `focus` from `distance` at the play camera's pitch.
engine::Camera* LookAt(engine::World& world, Vector3 focus, float distance) {
  auto* camera = world.CreateGameObject("Camera")->AddComponent<engine::Camera>();
  camera->SetFieldOfView(kFov);
  const float pitch = kPitch * engine::Mathf::Deg2Rad;
  const Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
  camera->transform().SetPosition(focus - forward * distance);
  camera->transform().SetRotation(engine::Quaternion::LookRotation(forward));
  return camera;
}

// At a portrait phone, a wide window and a landscape one, the ground extents meet the screen's
// edges where the camera projects them, and a minion measures what the framing asks for.
TEST(CameraFocus, ViewModelMatchesTheCameraAndKeepsMinionsTheAskedSize) {
  struct Window {
    int width, height;
    float canvasHeight;  // the canvas's height in its units at that window (match 0.5)
  };
  for (const Window window : {Window{540, 960, 1920}, Window{1280, 1000, 1272}, Window{1000, 1280, 1628}}) {
    engine::World world;
    engine::Screen::SetSize(world, window.width, window.height);
    FocusFraming framing;
    const float aspect = float(window.width) / float(window.height);
    const float distance = DistanceForMinionSize(framing, window.canvasHeight, kFov, kPitch);
    engine::Camera* camera = LookAt(world, {0, 0, 0}, distance);
    const GroundExtents extents = ViewGroundExtents(kPitch, distance, kFov, aspect, 0.12f);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 0, -extents.behind}).y, 0.0f, 0.01f);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 0, extents.ahead}).y, 0.88f, 0.01f);
    EXPECT_NEAR(camera->WorldToViewportPoint({extents.halfWidth, 0, 0}).x, 1.0f, 0.01f);
    const GroundExtents band = ViewGroundExtents(kPitch, distance, kFov, aspect, 0.12f, 0.5f);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 0, -band.behind}).y, 0.25f, 0.01f);
    // A standing minion: feet to the top of its head, in canvas units.
    const float feet = camera->WorldToViewportPoint({0, 0, 0}).y;
    const float head = camera->WorldToViewportPoint({0, 1.6f, 0.4f}).y;
    EXPECT_NEAR((head - feet) * window.canvasHeight, framing.minionOnCanvas, framing.minionOnCanvas * 0.15f)
        << window.width << " x " << window.height;
  }
}

TEST(CameraFocus, LeansTowardTheDiscStaysOverTheArenaAndKeepsThePlayerInTheMiddle) {
  FocusFraming framing;
  const GroundExtents extents{12, 20, 10};
  const GroundExtents band{8, 14, 8};
  const Vector2 big{40, 40};
  // In the open the focus leans a share of the way toward the disc, at most maxLead.
  const Vector3 near{4, 0, 0};
  EXPECT_EQ(FocusPoint({0, 0, 0}, &near, big, extents, band, framing), Vector3(4 * framing.leadFraction, 0, 0));
  const Vector3 far{0, 0, 100};
  EXPECT_EQ(FocusPoint({0, 0, 0}, &far, big, extents, band, framing), Vector3(0, 0, framing.maxLead));
  EXPECT_EQ(FocusPoint({3, 0, 2}, nullptr, big, extents, band, framing), Vector3(3, 0, 2));
  // Near a corner the view stops at the arena's edge (plus the margin) while the player is
  // still inside the band.
  const Vector3 corner = FocusPoint({-36, 0, 28}, nullptr, big, extents, band, framing);
  EXPECT_FLOAT_EQ(corner.x, -40 + 10 - framing.outsideMargin);
  EXPECT_FLOAT_EQ(corner.z, 40 - 20 + framing.outsideMargin);
  // Past what the band allows, the player's place wins over the edge.
  const Vector3 edge = FocusPoint({-39.5f, 0, -39.5f}, nullptr, big, extents, band, framing);
  EXPECT_FLOAT_EQ(edge.x, -39.5f + band.halfWidth);
  EXPECT_FLOAT_EQ(edge.z, -39.5f + band.behind);
  // An arena smaller than the view: centred, showing the same outside on both sides, unless
  // the player would leave the band.
  const Vector2 small{8, 15};
  const Vector3 centred = FocusPoint({1, 0, 1}, nullptr, small, extents, band, framing);
  EXPECT_FLOAT_EQ(centred.x, 0);
  EXPECT_FLOAT_EQ(centred.z, (extents.behind - extents.ahead) * 0.5f);
}

}  // namespace
}  // namespace discarena
