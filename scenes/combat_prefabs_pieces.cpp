// The knock-out ragdoll, the orbs, the breakable walls' behaviour and the short effects.

#include "combat/orb.h"
#include "combat/ragdoll.h"
#include "combat/wall_triger.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "scenes/combat_prefabs.h"
#include "scenes/combat_prefabs_parts.h"
#include "scenes/tuning.h"

namespace discarena::CombatPrefabs {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Creates the object already parented, so localPosition is read in the parent's space: the
// ragdoll's eyes, for example, are placed from the torso's middle and not from the ground.
GameObject* Child(GameObject& parent, const char* name, Vector3 localPosition = Vector3::zero()) {
  GameObject* child = parent.world().CreateGameObject(name, &parent.transform());
  child->transform().SetLocalPosition(localPosition);
  return child;
}

// A one-shot burst that removes its object once its particles are gone.
void Burst(GameObject& root, Color color, int count, float speed, float size, float lifetime) {
  auto* particles = root.AddComponent<engine::ParticleSystem>();
  auto& main = particles->main();
  main.loop = false;
  main.duration = 0.1f;
  // Each range has its maximum in the argument and its minimum at a fixed share of it. A lifetime
  // of 0.9 gives particles that live 0.54 to 0.9 seconds, so they don't all vanish in the same
  // frame.
  main.startLifetime = {lifetime * 0.6f, lifetime};
  main.startSpeed = {speed * 0.5f, speed};
  main.startSize = {size * 0.6f, size};
  main.startColor = color;
  main.gravityModifier = 0.6f;
  // With the steady rate at zero, the burst at time 0 is the only emission, and `count` is the
  // exact number of particles.
  particles->SetRateOverTime(0);
  particles->SetBursts({{0.0f, count}});
  particles->SetShape(engine::ParticleSystem::Shape::Sphere, 0.3f);
  particles->SetSizeOverLifetime(1, 0.2f);
  // Both ends are white and differ only in alpha, so particles fade out without shifting in hue.
  particles->SetColorOverLifetime(Color::white(), {1, 1, 1, 0});
  // The longest-lived particle starts at time 0 and lasts `lifetime`, so the extra 0.3 seconds
  // keeps the object until after the last one has faded: 0.9 gives removal at 1.2 seconds.
  engine::Destroy(&root, lifetime + 0.3f);
}

}  // namespace

// Builds a root holding the Ragdoll component, a torso body and two hands jointed to it. The torso
// must come first, because the joints need its rigidbody and the bone list starts with its
// transform. A body mesh is made for every skin; choosing between them is left to whoever reads
// `skinnat`.
engine::Prefab RagdollPrefab() {
  return {"Ragdoll", [](GameObject& root) {
            // Static, so the meshes are made on the first build and shared by every later ragdoll.
            static const auto hand = engine::Meshes::Sphere(0.13f, 12, 8);
            static const auto eye = engine::Meshes::Sphere(0.07f, 10, 6);
            const int layer = engine::Layers::NameToLayer("Ragdoll");
            auto* ragdoll = root.AddComponent<Ragdoll>();
            ragdoll->ragdollColor = Color::FromHex("#9EA3B0");
            // Made on each build, unlike the static meshes, so recolouring it changes the two
            // hands of this ragdoll alone. The colour field has to be set before this line reads
            // it.
            auto tint = engine::Material::Create(engine::ShaderKind::Lit, ragdoll->ragdollColor, "RagdollTint");
            root.SetLayer(layer);

            // The torso's body sits at its middle (a body's centre of mass is its origin), so a
            // hit along the floor tips it over instead of sliding it upright.
            constexpr float kMiddle = kBodyHeight * 0.5f;
            GameObject* torso = Child(root, "Torso", {0, kMiddle, 0});
            // The torso and both hands carry the colliders, and each is given the layer itself.
            // The eyes and skin bodies have no collider and are left as created.
            torso->SetLayer(layer);
            auto* torsoBody = torso->AddComponent<engine::Rigidbody>();
            torsoBody->SetMass(3);
            torsoBody->SetAngularDrag(0.8f);
            auto* torsoShape = torso->AddComponent<engine::CapsuleCollider>();
            torsoShape->SetRadius(0.42f);
            torsoShape->SetHeight(kBodyHeight);
            for (int i = 0; i < int(SkinLooks().size()); ++i) {
              // The body meshes are modelled upwards from the ground point while the torso's
              // origin is at kMiddle, so the offset of -kMiddle brings their feet back to the
              // root's height.
              GameObject* mesh = Child(*torso, ("Body_" + SkinLooks()[size_t(i)].name).c_str(), {0, -kMiddle, 0});
              auto* renderer = mesh->AddComponent<engine::SkinnedMeshRenderer>();
              renderer->SetSharedMesh(Parts::WholeBodyMesh(SkinLooks()[size_t(i)].accessory));
              renderer->SetSharedMaterial(Parts::MaterialsOf(i).body);
              renderer->SetCastBlobShadow(true);
              renderer->SetBlobShadowRadius(0.55f);
              // Pushed in SkinLooks order, so an index into `skinnat` is also the skin's index.
              // Skipping or reordering a skin here would break that match.
              ragdoll->skinnat.push_back(renderer);
            }
            // Knocked-out eyes: two dark dots.
            for (float side : {-1.0f, 1.0f}) {
              GameObject* dot = Child(*torso, "Eye", {0.13f * side, 1.31f - kMiddle, 0.31f});
              dot->AddComponent<engine::MeshRenderer>(eye, Parts::EyeDark());
            }

            // The order ends up as torso, left hand, right hand. Anything that addresses these
            // bones by index depends on it.
            std::vector<engine::Ref<engine::Transform>> bones{&torso->transform()};
            for (float side : {-1.0f, 1.0f}) {
              GameObject* part = Child(root, side < 0 ? "HandL" : "HandR", {0.5f * side, kHandHeight, 0.12f});
              part->SetLayer(layer);
              part->AddComponent<engine::MeshRenderer>(hand, tint);
              auto* body = part->AddComponent<engine::Rigidbody>();
              body->SetMass(0.4f);
              part->AddComponent<engine::SphereCollider>()->SetRadius(0.13f);
              auto* joint = part->AddComponent<engine::CharacterJoint>();
              joint->SetConnectedBody(torsoBody);
              // The anchor lies in the hand's own space and points towards the torso. For the
              // right hand, 0.5 - 0.12 puts the pivot 0.38 to the side, within the torso's radius
              // of 0.42; multiplying by `side` mirrors it for the left.
              joint->SetAnchor({-0.12f * side, 0, 0});
              joint->SetSwing1Limit(60);
              joint->SetSwing2Limit(60);
              bones.push_back(&part->transform());
            }
            auto* rig = root.AddComponent<engine::SkinnedMeshRenderer>();
            rig->SetBones(bones);
            rig->SetRootBone(&torso->transform());
            ragdoll->molshi = rig;
          }};
}

// The trigger sits on the root and the visible sphere on a child, so the bobbing moves the look
// and leaves the trigger volume where it is.
engine::Prefab OrbPrefab() {
  return {"Orb", [](GameObject& root) {
            static const auto sphere = engine::Meshes::Sphere(0.22f, 16, 10);
            // The lambda runs once, so the emission is set together with the creation and all orbs
            // share one finished material.
            static const auto glow = [] {
              auto material = engine::Material::Create(engine::ShaderKind::Unlit, Color::FromHex("#7CF7FF"), "OrbGlow");
              material->SetFloat("_Emission", 1);
              return material;
            }();
            root.SetTag("Orb");
            root.AddComponent<Orb>();
            auto* trigger = root.AddComponent<engine::SphereCollider>();
            trigger->SetIsTrigger(true);
            trigger->SetRadius(0.6f);
            trigger->SetCenter({0, 0.5f, 0});
            GameObject* look = Child(root, "Glow", {0, 0.45f, 0});
            auto* renderer = look->AddComponent<engine::MeshRenderer>(sphere, glow);
            renderer->SetCastBlobShadow(true);
            renderer->SetBlobShadowRadius(0.25f);
            AddBob(*look, 0.18f, 1.3f);
          }};
}

// Adds the hidden cracks, the hit counter and the hit animation to an existing wall. The animation
// is attached last because it is handed the WallTriger made just before it.
void DecorateBreakableWall(GameObject& wall, int hits) {
  static const auto crackMaterial =
      engine::Material::Create(engine::ShaderKind::Lit, Color::FromHex("#3B2A22"), "WallCracks");
  static const auto crack = engine::Meshes::Box({1, 1, 1});
  // Dark seams across both faces; the hit animation grows them in.
  GameObject* cracks = Child(wall, "Cracks", {0, 0.125f, 0});
  // Zero scale on the shared parent hides all the seams at once, and scaling that one object
  // reveals them together.
  cracks->transform().SetLocalScale(Vector3::zero());
  const struct { Vector3 position, size; float roll; } seams[] = {
      {{-0.22f, 0.02f, 0}, {0.18f, 0.012f, 0.104f}, 35},
      {{-0.08f, -0.03f, 0}, {0.14f, 0.012f, 0.104f}, -25},
      {{0.18f, 0.03f, 0}, {0.2f, 0.012f, 0.104f}, -40},
      {{0.3f, -0.04f, 0}, {0.1f, 0.012f, 0.104f}, 20},
  };
  // The mesh is a unit box, so each seam's size is simply its local scale. Centred on z 0, a
  // single box reaches 0.052 to either side and serves both faces.
  for (const auto& seam : seams) {
    GameObject* line = Child(*cracks, "Seam", seam.position);
    line->transform().SetLocalScale(seam.size);
    line->transform().SetLocalEulerAngles({0, 0, seam.roll});
    line->AddComponent<engine::MeshRenderer>(crack, crackMaterial);
  }
  auto* triger = wall.AddComponent<WallTriger>();
  triger->NumberHitsDestroy = hits;
  // Keeps the prefab and not an instance of it: the lambda in BreakEffect runs only when the
  // prefab is built, so decorating a wall starts no particles.
  triger->_particleDestroy = BreakEffect();
  AddWallHitAnimation(wall, *triger);
}

// Throws 28 particles at speeds of 3 to 6, sized 0.21 to 0.35.
engine::Prefab BreakEffect() {
  return {"WallBreak", [](GameObject& root) {
            Burst(root, Color::FromHex("#C0644A"), 28, 6, 0.35f, 0.9f);
          }};
}

// Smaller and shorter than the wall's burst: 18 particles living 0.3 to 0.5 seconds, with the
// object gone after 0.8.
engine::Prefab AiStartEffect() {
  return {"AiPopUp", [](GameObject& root) {
            Burst(root, Color::FromHex("#FFFFFF"), 18, 3, 0.5f, 0.5f);
          }};
}

}  // namespace discarena::CombatPrefabs
