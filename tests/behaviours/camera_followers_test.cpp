/*
 * Checks two behaviours that follow the main camera or the pointer: a label that turns towards the
 * camera, and a sprite that sits under the mouse. Each test builds its own world and camera, sets
 * the input, and steps one frame so the behaviour updates before the transform is read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "behaviours/camera_followers.h"
#include "behaviours/prop_motion.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

using namespace engine;
using namespace discarena;

namespace {

constexpr float kFollowFrame = 1.0f / 60;

// The main camera 10 units in front of the origin, looking along +z.
Camera* MainCamera(World& world) {
  GameObject* eye = world.CreateGameObject("Main Camera");
  // The tag marks this as the main camera, which the behaviours are not handed directly.
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0, 0, -10});
  return eye->AddComponent<Camera>();
}

TEST(CameraFollowers, LockAtCameraFacesTheCameraOrTurnsItsBack) {
  World world;
  MainCamera(world);
  for (bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "facing");
    GameObject* label = world.CreateGameObject("label");
    label->transform().SetPosition({3, 1, 0});
    AddFaceCamera(*label, inverse);
    world.Step(kFollowFrame);
    const Vector3 toCamera = (Vector3{0, 0, -10} - Vector3{3, 1, 0}).normalized();
    // Both vectors have unit length, so the dot product is 1 when facing the camera and -1 when
    // turned away.
    const float along = Vector3::Dot(label->transform().forward(), toCamera);
    EXPECT_NEAR(along, inverse ? -1.0f : 1.0f, 1e-4);
  }
}

TEST(CameraFollowers, SpriteFollowMouseSitsUnderThePointerOnThePlaneZZero) {
  World world;
  Camera* camera = MainCamera(world);
  Input& input = Input::Of(world);
  GameObject* cursor = world.CreateGameObject("cursor");
  SpriteFollowMouse* follow = nullptr;
  // Renderer and offset are set inside the build function, so they are in place before the
  // behaviour starts.
  world.BuildPrefab(*cursor, Prefab{"cursor", [&](GameObject& root) {
                                      auto* renderer = root.AddComponent<SpriteRenderer>();
                                      follow = root.AddComponent<SpriteFollowMouse>();
                                      follow->SetRendererS(renderer);
                                      follow->SetOffcet({0.5f, -0.25f});
                                    }});
  EXPECT_FALSE(cursor->activeSelf()) << "no sprite: hidden";

  follow->StartCursor(Sprite::Create(std::make_shared<Texture>(8, 8)));
  ASSERT_TRUE(cursor->activeSelf());
  const Vector3 target{2, 1.5f, 0};
  const Vector3 screen = camera->WorldToScreenPoint(target);
  // Projecting a known world point to the screen gives a pointer position whose way back must land
  // on (2, 1.5, 0).
  input.MovePointer({screen.x, screen.y});
  world.Step(kFollowFrame);
  const Vector3 p = cursor->transform().position();
  // The offset is added to the target: 2 + 0.5 = 2.5 and 1.5 - 0.25 = 1.25.
  EXPECT_NEAR(p.x, 2.5f, 1e-3);
  EXPECT_NEAR(p.y, 1.25f, 1e-3);
  EXPECT_EQ(p.z, 0.0f);
  // targetPos is the point under the pointer, without the offset.
  EXPECT_NEAR(follow->targetPos().x, 2.0f, 1e-3);

  follow->StartCursor(nullptr);
  EXPECT_FALSE(cursor->activeSelf());
}

}  // namespace
