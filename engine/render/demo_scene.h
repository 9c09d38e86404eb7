#pragma once
// Small scenes built from the procedural meshes, shared by the renderer's tests, its benchmark
// and the showcase: an arena floor inside a border ring, walls, minion-like figures, discs with
// trails, orbs and a particle burst, under a camera looking down from behind.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace engine {

// Turns its object about its own up axis.
class Spinner : public Component {
 public:
  float degreesPerSecond = 360;
  void Update() override;
};

struct DemoPalette {
  Color ground{0.56f, 0.80f, 0.47f, 1};
  Color border{0.98f, 0.74f, 0.30f, 1};
  Color wall{0.40f, 0.62f, 0.36f, 1};
  Color sky{0.45f, 0.72f, 0.93f, 1};
};

struct DemoScene {
  Camera* camera = nullptr;
  GameObject* floor = nullptr;
  std::vector<GameObject*> minions;
  std::vector<GameObject*> discs;
  ParticleSystem* burst = nullptr;
  DemoPalette palette;
};

namespace RenderDemo {
// A minion-like figure: capsule body, sphere head with two eyes, small hands, a hat.
GameObject* MakeMinion(World& world, Vector3 position, Color skin);
// A spinning disc with a raised rim and a trail in its colour.
GameObject* MakeDisc(World& world, Vector3 position, Color color);
// The arena of `radius`: floor with a faint grid inside a border ring, camera, key light.
DemoScene BuildArena(World& world, float radius = 8, DemoPalette palette = {});
// The arena with a few walls, two minions, a disc and a burst every second.
DemoScene BuildShowcase(World& world);
// A full level's load: `walls` wall blocks, `minions` figures, `discs` discs, `orbs` orbs.
DemoScene BuildCrowd(World& world, int walls = 300, int minions = 17, int discs = 17, int orbs = 150);
// Eight skin colours that differ in lightness as well as hue.
Color SkinColor(int index);
}  // namespace RenderDemo

}  // namespace engine
