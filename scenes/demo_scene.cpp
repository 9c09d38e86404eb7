/*
 * Assembles complete demo scenes in a given world out of procedural meshes and flat-coloured
 * materials. BuildArena lays down camera, light and floor and returns a DemoScene; BuildShowcase
 * and BuildCrowd both start from it and then add walls, figures and discs, recording the figures
 * and discs in that struct. Meshes and two common materials live in one lazily created Shared
 * instance, while figures and discs get materials of their own. After building, the only code here
 * that runs per frame is Spinner, which turns the discs.
 */
#include "scenes/demo_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace discarena {

using namespace engine;

// Scaling by the frame time keeps the speed independent of frame rate: at 540 degrees per second,
// a frame of 1/60 second turns the disc by 9 degrees.
void Spinner::Update() { transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }

namespace {
struct Shared {
  std::shared_ptr<Mesh> box = Meshes::Box();
  std::shared_ptr<Mesh> body = Meshes::Capsule(0.42f, 1.2f);
  std::shared_ptr<Mesh> sphere = Meshes::Sphere(0.5f, 20, 14);
  std::shared_ptr<Mesh> hat = Meshes::Cylinder(0.5f, 1.0f, 20);
  std::shared_ptr<Mesh> disc = Meshes::Disc(0.55f, 0.08f, 0.12f, 0.05f, 32);
  std::shared_ptr<Mesh> wall = Meshes::RoundedBox({1, 1, 1}, 0.08f, 2);
  std::shared_ptr<Material> eye = Material::Create(ShaderKind::Unlit, {0.08f, 0.08f, 0.12f, 1}, "Eye");
  std::shared_ptr<Material> orb = Material::Create(ShaderKind::Unlit, {1.0f, 0.93f, 0.45f, 1}, "Orb");
};
// A function-local static is built on the first call and not during program start-up, and it then
// lives until exit, so every scene reuses the same meshes.
Shared& Assets() {
  static Shared shared;
  return shared;
}

// A null parent leaves the part at the top level, which makes `position` a world position; walls
// and orbs are placed that way. The material is taken by value and moved on, so a caller passing
// its own pointer keeps its reference.
GameObject* Part(World& world, Transform* parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                 std::shared_ptr<Material> material, Vector3 position, Vector3 scale) {
  GameObject* part = world.CreateGameObject(name, parent);
  part->transform().SetLocalPosition(position);
  part->transform().SetLocalScale(scale);
  part->AddComponent<MeshRenderer>(mesh, std::move(material));
  return part;
}
}  // namespace

Color RenderDemo::SkinColor(int index) {
  static const Color skins[8] = {Color::FromRgb(0xE8, 0x3A, 0x3A), Color::FromRgb(0x2F, 0x6F, 0xE0),
                                 Color::FromRgb(0xFF, 0xD1, 0x2E), Color::FromRgb(0x1E, 0x9E, 0x5A),
                                 Color::FromRgb(0x8E, 0x44, 0xD8), Color::FromRgb(0xFF, 0x8A, 0x1F),
                                 Color::FromRgb(0x22, 0x22, 0x30), Color::FromRgb(0xF2, 0xF2, 0xF2)};
  // In C++ the remainder of a negative number is negative, so 8 is added before the second
  // remainder. Index -1 gives -1, then 7, the last colour; index 8 wraps to 0.
  return skins[((index % 8) + 8) % 8];
}

// Parts are placed relative to a root at the feet: the capsule is 1.2 high and centred at 0.6, so
// it stands on y 0. The skin material is made per call and shared by body, head and hands, so
// changing it recolours one figure only.
GameObject* RenderDemo::MakeMinion(World& world, Vector3 position, Color skin) {
  Shared& a = Assets();
  GameObject* root = world.CreateGameObject("Minion");
  root->transform().SetPosition(position);
  auto skinMaterial = Material::Create(ShaderKind::Lit, skin, "Skin");
  skinMaterial->SetFloat("_Glossiness", 0.25f);
  Transform* t = &root->transform();
  GameObject* body = Part(world, t, "Body", a.body, skinMaterial, {0, 0.6f, 0}, {1, 1, 1});
  // Only the body casts a blob shadow, which gives one spot per figure instead of one for each
  // part.
  body->GetComponent<MeshRenderer>()->SetCastBlobShadow(true);
  Part(world, t, "Head", a.sphere, skinMaterial, {0, 1.45f, 0}, {0.72f, 0.72f, 0.72f});
  Part(world, t, "EyeL", a.sphere, a.eye, {-0.13f, 1.52f, 0.31f}, {0.1f, 0.13f, 0.08f});
  Part(world, t, "EyeR", a.sphere, a.eye, {0.13f, 1.52f, 0.31f}, {0.1f, 0.13f, 0.08f});
  Part(world, t, "HandL", a.sphere, skinMaterial, {-0.52f, 0.7f, 0.1f}, {0.22f, 0.22f, 0.22f});
  Part(world, t, "HandR", a.sphere, skinMaterial, {0.52f, 0.7f, 0.1f}, {0.22f, 0.22f, 0.22f});
  // The hat takes the skin's colour moved 45% towards black, so it stays related to the body but
  // can be told apart.
  auto hatMaterial = Material::Create(ShaderKind::Lit, Color::Lerp(skin, Color::black(), 0.45f), "Hat");
  Part(world, t, "Hat", a.hat, hatMaterial, {0, 1.86f, 0}, {0.5f, 0.18f, 0.5f});
  return root;
}

GameObject* RenderDemo::MakeDisc(World& world, Vector3 position, Color color) {
  Shared& a = Assets();
  GameObject* disc = world.CreateGameObject("Disc");
  disc->transform().SetPosition(position);
  auto* renderer = disc->AddComponent<MeshRenderer>(a.disc, Material::Create(ShaderKind::Lit, color, "Disc"));
  renderer->SetCastBlobShadow(true);
  renderer->SetInterpolate(true);
  // 540 degrees per second is one and a half turns a second, faster than Spinner's default of 360.
  disc->AddComponent<Spinner>()->degreesPerSecond = 540;
  auto* trail = disc->AddComponent<TrailRenderer>();
  trail->SetTime(0.4f);
  trail->SetStartWidth(0.5f);
  trail->SetEndWidth(0.05f);
  trail->SetColor({color.r, color.g, color.b, 0.8f});
  return disc;
}

DemoScene RenderDemo::BuildArena(World& world, float radius, DemoPalette palette) {
  DemoScene scene;
  scene.palette = palette;
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  scene.camera = camera->AddComponent<Camera>();
  scene.camera->SetBackgroundColor(palette.sky);
  scene.camera->SetFieldOfView(50);
  // Height and distance are multiples of the radius, so the view grows with the arena: radius 8
  // puts the camera at y 18.4 and z -12.4.
  camera->transform().SetPosition({0, radius * 2.3f, -radius * 1.55f});
  // LookAt works from the current position, so it has to follow SetPosition.
  camera->transform().LookAt({0, 0, radius * 0.05f});

  GameObject* light = world.CreateGameObject("Key Light");
  light->transform().SetRotation(Quaternion::Euler(55, -35, 0));
  light->AddComponent<Light>();

  scene.floor = world.CreateGameObject("Arena");
  auto* ring = scene.floor->AddComponent<SkinnedMeshRenderer>();
  ring->SetSharedMesh(Meshes::Ring(radius, radius + 0.8f, 0.45f, radius, radius, 64, true));
  auto ground = Material::Create(ShaderKind::Lit, palette.ground, "Ground");
  ground->SetMainTexture(Texture::Grid(128, 64, 0.14f));
  ground->SetMainTextureScale({radius * 0.5f, radius * 0.5f});
  // Materials go by sub-mesh order: the border is first and the ground second. Swapping them would
  // paint the floor as the rim.
  ring->SetSharedMaterials({Material::Create(ShaderKind::Lit, palette.border, "Border"), ground});
  return scene;
}

DemoScene RenderDemo::BuildShowcase(World& world) {
  DemoScene scene = BuildArena(world);
  auto wall = Material::Create(ShaderKind::Lit, scene.palette.wall, "Wall");
  // The blocks are one unit high and centred, so y 0.5 rests them on the floor.
  const Vector3 walls[] = {{-3, 0.5f, 2}, {-2, 0.5f, 2}, {3, 0.5f, -1}, {3, 0.5f, 0}, {0, 0.5f, 4.5f}};
  for (Vector3 p : walls) Part(world, nullptr, "Wall", Assets().wall, wall, p, {1, 1, 1});
  scene.minions.push_back(MakeMinion(world, {-1.5f, 0, -3}, SkinColor(1)));
  scene.minions.push_back(MakeMinion(world, {2.0f, 0, 3}, SkinColor(0)));
  scene.discs.push_back(MakeDisc(world, {0.5f, 0.6f, -1.5f}, SkinColor(1)));
  GameObject* burst = world.CreateGameObject("Burst");
  burst->transform().SetPosition({0, 0.3f, 1});
  scene.burst = burst->AddComponent<ParticleSystem>();
  // The burst is set at time 0 of each cycle, so this duration is also the time between bursts.
  scene.burst->main().duration = 1;
  scene.burst->main().startColor = {1, 0.9f, 0.4f, 1};
  scene.burst->main().startSpeed = {2, 4};
  scene.burst->main().startLifetime = {0.6f, 0.9f};
  scene.burst->SetRateOverTime(0);
  scene.burst->SetBursts({{0, 24}});
  scene.burst->SetColorOverLifetime(Color::white(), {1, 1, 1, 0});
  scene.burst->SetSizeOverLifetime(1, 0.3f);
  return scene;
}

DemoScene RenderDemo::BuildCrowd(World& world, int walls, int minions, int discs, int orbs) {
  DemoScene scene = BuildArena(world, 12);
  auto wall = Material::Create(ShaderKind::Lit, scene.palette.wall, "Wall");
  for (int i = 0; i < walls; ++i) {
    // Integer division and remainder fill rows of 20. Wall 0 stands at (-9.5, -7.5) and wall 20
    // starts the next row at (-9.5, -6.5); the default 300 make 15 rows, ending at z 6.5.
    const float x = float(i % 20) - 9.5f, z = float(i / 20) - 7.5f;
    Part(world, nullptr, "Wall", Assets().wall, wall, {x, 0.5f, z}, {1, 1, 1});
  }
  // Six to a row, two units apart: figure 7 stands at x -3, z 0. The colours repeat after eight
  // figures because SkinColor wraps.
  for (int i = 0; i < minions; ++i)
    scene.minions.push_back(MakeMinion(world, {float(i % 6) * 2 - 5, 0, float(i / 6) * 2 - 2}, SkinColor(i)));
  for (int i = 0; i < discs; ++i)
    scene.discs.push_back(MakeDisc(world, {float(i % 6) * 2 - 5, 0.6f, float(i / 6) * 2 + 3}, SkinColor(i)));
  for (int i = 0; i < orbs; ++i) {
    // The orbs spiral round the centre in steps of 2.4 radians, about 137.5 degrees, while the
    // radius cycles from 2 to 10. Orbs 0 and 9 share radius 2 but differ by 21.6 radians, so they
    // don't land on each other.
    const float angle = float(i) * 2.4f, r = 2 + float(i % 9);
    Part(world, nullptr, "Orb", Assets().sphere, Assets().orb, {std::cos(angle) * r, 0.4f, std::sin(angle) * r},
         {0.3f, 0.3f, 0.3f});
  }
  return scene;
}

}  // namespace discarena
