// The arena's edge holds everything in: the player walking into it from every direction, on the
// floor and high above it, a disc thrown out over it, and a knocked-out body flung at it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "arena/shape_rectangle.h"
#include "combat/frisbee.h"
#include "combat/player.h"
#include "combat/ragdoll.h"
#include "combat/touch_pad.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/combat_prefabs.h"
#include "scenes/level_scene.h"
#include "tests/combat/minion_test_scene.h"

namespace discarena {
namespace {

using engine::Vector2;
using engine::Vector3;
using minion_scene::MinionWorld;

// Serves as both the pad's analogWidth and the drag length, so a push is one full pad width on
// every heading.
constexpr float kPadWidth = 200;
const Vector2 kTouchStart{500, 800};

class ArenaEdge : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Of(scene.world);
    LevelSceneOptions options;
    options.playerPrefab = minion_scene::PlayerTemplate();
    options.withCamera = false;
    options.withLights = false;
    engine::GameObject* padObject = scene.world.CreateGameObject("TouchPad");
    pad = padObject->AddComponent<TouchPad>();
    pad->analogWidth = kPadWidth;
    pad->analogBackground = &scene.world.CreateGameObject("AnalogBackground", &padObject->transform())->transform();
    pad->analogCenter = &scene.world.CreateGameObject("AnalogCenter", &padObject->transform())->transform();
    level = BuildLevelScene(scene.world, options);
    PrepareLevel(level, 1);
    // A fatal failure here ends SetUp and skips the test body, so the null pointer is never
    // dereferenced.
    ASSERT_TRUE(level.spawner->playerObject);
    player = level.spawner->playerObject->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    scene.Step(2);
    player->canPlay = true;
    arena = level.shape.get();
  }

  Vector3 Centre() const { return {(arena->minX() + arena->maxX()) * 0.5f, 0, (arena->minZ() + arena->maxZ()) * 0.5f}; }
  // How far a point lies outside the arena's outline (0 inside).
  float Outside(Vector3 p) const {
    // On each axis the 0 wins between the bounds. With maxX at 10, x = 10.5 gives 0.5. Past a
    // corner the larger axis counts, not the diagonal: 0.3 and 0.4 out gives 0.4. Height plays no
    // part.
    const float dx = std::max({arena->minX() - p.x, p.x - arena->maxX(), 0.0f});
    const float dz = std::max({arena->minZ() - p.z, p.z - arena->maxZ(), 0.0f});
    return std::max(dx, dz);
  }
  void Push(engine::PointerPhase phase, Vector2 at) { engine::Input::Of(scene.world).PushPointer(0, phase, at); }

  // Declared before level, so it is destroyed after it: the level is built inside this world.
  MinionWorld scene;
  LevelScene level;
  TouchPad* pad = nullptr;
  Player* player = nullptr;
  const ShapeRectangle* arena = nullptr;
};

TEST_F(ArenaEdge, ThePlayerWalkingIntoItFromAnyDirectionAndHeightStaysInside) {
  const float radius = player->capsuleCollider->radius();
  for (float height : {0.0f, 5.0f}) {
    for (int step = 0; step < 16; ++step) {
      // Sixteen steps of 22.5 degrees make a full turn; step 4 is 90 degrees, a heading along +z.
      const float angle = float(step) * 22.5f * engine::Mathf::Deg2Rad;
      const Vector3 direction{std::cos(angle), 0, std::sin(angle)};
      // A point 500 out on the heading is pulled back into the bounds, so each walk begins near
      // the edge it pushes against. The height is set afterwards, replacing whatever y the clamp
      // returned.
      Vector3 start = ClampIntoBounds(*arena, Centre() + direction * 500.0f, 1.5f);
      start.y = height;
      minion_scene::Teleport(*player, start);
      Push(engine::PointerPhase::Down, kTouchStart);
      // World x and z become screen x and y: at step 4 the finger goes from (500, 800) to (500,
      // 1000).
      Push(engine::PointerPhase::Drag, kTouchStart + Vector2{direction.x, direction.z} * kPadWidth);
      float worst = 0;
      Vector3 at = start;
      for (int frame = 0; frame < 75; ++frame) {
        scene.Step();
        at = player->transform().position();
        // Measures the point one radius ahead of the centre, and keeps the largest value so that a
        // brief overshoot fails even if a later frame corrects it.
        worst = std::max(worst, Outside(at + Vector3{direction.x, 0, direction.z} * radius));
      }
      // Without this, a player who never moved would pass the edge check.
      EXPECT_GT(Vector3::Distance(at, start), 0.9f) << "the push did not walk the player";
      // All walks share one scene, so the touch is ended and two frames run before the next
      // teleport.
      Push(engine::PointerPhase::Cancel, kTouchStart);
      scene.Step(2);
      EXPECT_LE(worst, 0.01f) << "height " << height << ", heading " << step * 22.5f << " degrees";
    }
  }
}

TEST_F(ArenaEdge, ADiscThrownOutOverItAndAFlungBodyStayInside) {
  for (float height : {0.0f, 5.0f}) {
    SCOPED_TRACE(height);
    Frisbee* disc = player->frisbee.get();
    ASSERT_NE(disc, nullptr);
    Vector3 start = ClampIntoBounds(*arena, Centre() + Vector3{500, 0, 120}, 2.0f);
    start.y = height;
    minion_scene::Teleport(*player, start);
    minion_scene::Face(*player, {1, 0, 0.2f});
    scene.Step();
    disc->Throw();
    float worst = 0;
    // The first five frames run whatever isReleased says; after that the loop ends once the disc
    // is no longer released, or at 150 frames.
    for (int frame = 0; frame < 150 && (disc->isReleased || frame < 5); ++frame) {
      scene.Step();
      worst = std::max(worst, Outside(disc->position()));
    }
    // Outside never returns less than 0, so this allows the disc's position no overshoot at all.
    EXPECT_LE(worst, 0.0f);
  }

  engine::GameObject* body = engine::Instantiate(CombatPrefabs::RagdollPrefab(),
                                                 ClampIntoBounds(*arena, Centre() + Vector3{0, 0, -500}, 1.0f),
                                                 engine::Quaternion::identity());
  // Set before the first step, and aimed at the same -z edge the body starts beside.
  body->GetComponent<Ragdoll>()->velocityDirection = {10, 20, -60};
  float worst = 0;
  for (int frame = 0; frame < 200; ++frame) {
    scene.Step();
    // Checks every rigidbody under the body, so one limb past the edge is enough to fail.
    for (auto* part : body->GetComponentsInChildren<engine::Rigidbody>()) worst = std::max(worst, Outside(part->position()));
  }
  EXPECT_LE(worst, 0.01f);
}

}  // namespace
}  // namespace discarena
