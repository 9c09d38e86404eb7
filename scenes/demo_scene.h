#pragma once
// Small scenes built from the procedural meshes, shared by the renderer's tests, its benchmark
// and the showcase: an arena floor inside a border ring, walls, minion-like figures, discs with
// trails, orbs and a particle burst, under a camera looking down from behind.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace discarena {

// Turns its object about its own up axis.
class Spinner : public engine::Component {
 public:
  float degreesPerSecond = 360;
  void Update() override;
};

struct DemoPalette {
  engine::Color ground{0.56f, 0.80f, 0.47f, 1};
  engine::Color border{0.98f, 0.74f, 0.30f, 1};
  engine::Color wall{0.40f, 0.62f, 0.36f, 1};
  engine::Color sky{0.45f, 0.72f, 0.93f, 1};
};

struct DemoScene {
  engine::Camera* camera = nullptr;
  engine::GameObject* floor = nullptr;
  std::vector<engine::GameObject*> minions;
  std::vector<engine::GameObject*> discs;
  engine::ParticleSystem* burst = nullptr;
  DemoPalette palette;
};

namespace RenderDemo {
// A minion-like figure: capsule body, sphere head with two eyes, small hands, a hat.
engine::GameObject* MakeMinion(engine::World& world, engine::Vector3 position, engine::Color skin);
// A spinning disc with a raised rim and a trail in its colour.
engine::GameObject* MakeDisc(engine::World& world, engine::Vector3 position, engine::Color color);
// The arena of `radius`: floor with a faint grid inside a border ring, camera, key light.
DemoScene BuildArena(engine::World& world, float radius = 8, DemoPalette palette = {});
// The arena with a few walls, two minions, a disc and a burst every second.
DemoScene BuildShowcase(engine::World& world);
// A full level's load: `walls` wall blocks, `minions` figures, `discs` discs, `orbs` orbs.
DemoScene BuildCrowd(engine::World& world, int walls = 300, int minions = 17, int discs = 17, int orbs = 150);
// Eight skin colours that differ in lightness as well as hue.
engine::Color SkinColor(int index);
}  // namespace RenderDemo

}  // namespace discarena
