/*
 * Builds a combatant's object tree in code and stores pointers to the made parts in the Minion,
 * Frisbee, Disc and Skin fields that use them. DressMinion puts the physics parts and animator on
 * the root, then adds the skins under "Visual", the catch point and the frisbee. Skins and disc
 * looks are both made in SkinLooks() order, so one index picks a matching pair. DressPlayerLook
 * walks minion.skins and therefore has to come after DressMinion, while DressAiBody touches
 * nothing but the root.
 */
#include "scenes/combat_prefabs.h"

#include "combat/disc.h"
#include "combat/frisbee.h"
#include "combat/minion.h"
#include "combat/skin.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "scenes/combat_prefabs_parts.h"
#include "scenes/tuning.h"

namespace discarena::CombatPrefabs {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Where the right hand holds the disc, relative to the minion's ground point.
constexpr Vector3 kHandR{0.5f, kHandHeight, 0.12f};
constexpr Vector3 kHandL{-0.5f, kHandHeight, 0.12f};
// Shared by the disc and the catch point. With kDiscRadius 0.45 the disc's rear edge lies at z =
// 0.5 - 0.45 = 0.05, so the hand at z = 0.12 overlaps the rim and seems to grip it.
constexpr Vector3 kDiscInHand{0.52f, kHandHeight, 0.5f};

// The position is relative to the parent, so nested children also take on the parent's rotation
// and scale.
GameObject* Child(GameObject& parent, const char* name, Vector3 localPosition = Vector3::zero()) {
  GameObject* child = parent.world().CreateGameObject(name, &parent.transform());
  child->transform().SetLocalPosition(localPosition);
  return child;
}

// The shadow is off unless asked for; in a skin just the body asks, so a minion made of many small
// meshes drops one blob.
MeshRenderer* Draw(GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                   bool shadow = false) {
  auto* renderer = object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  renderer->SetCastBlobShadow(shadow);
  return renderer;
}

// Gives a skin's head-wear its mesh when the skin is first worn. A minion's start step switches
// off every skin but the one it wears before any of theirs starts, so the head-wear of kinds
// nobody wears is never made (the knock-out bodies make theirs when first needed).
class HeadWear : public engine::Component {
 public:
  Accessory kind = Accessory::TopHat;
  engine::Ref<MeshRenderer> renderer;

  // A renderer that already has a mesh is left alone. BuildSkin passes a null mesh precisely so
  // that this step fills it in.
  void Start() override {
    if (renderer && !renderer->sharedMesh()) renderer->SetSharedMesh(Parts::AccessoryMesh(kind));
  }
};

// One selectable body: capsule, head with two eyes, hands, head-wear and the arrow.
GameObject* BuildSkin(GameObject& visual, int index) {
  const auto& body = Parts::BodyMesh();
  const auto& head = Parts::HeadMesh();
  // Static, so the skins of all minions share these three meshes and differ in materials alone.
  static const auto hand = engine::Meshes::Sphere(0.13f, 12, 8);
  static const auto eye = engine::Meshes::Sphere(0.085f, 12, 8);
  static const auto pupil = engine::Meshes::Sphere(0.05f, 10, 6);
  const SkinLook& look = SkinLooks()[size_t(index)];
  const Parts::SkinMaterials& materials = Parts::MaterialsOf(index);

  GameObject* skin = Child(visual, ("Skin_" + look.name).c_str());
  // Half the capsule's 1.1 height, which stands the body on y = 0. "Body", "Head", "HandL" and
  // "HandR" are the names the skin avatar maps its bones to, so a rename here needs the same
  // rename there.
  Draw(*Child(*skin, "Body", {0, 0.55f, 0}), body, materials.body, true)->SetBlobShadowRadius(0.55f);
  GameObject* headObject = Child(*skin, "Head", {0, 1.25f, 0});
  Draw(*headObject, head, materials.body);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* white = Child(*headObject, side < 0 ? "EyeL" : "EyeR", {0.13f * side, 0.06f, 0.27f});
    white->transform().SetLocalScale({1, 1.25f, 0.7f});
    Draw(*white, eye, Parts::EyeWhite());
    // The pupil inherits the white's scale: its offset becomes 0.07 × 0.7 = 0.049 and its half
    // depth 0.05 × 0.7 = 0.035. Its front reaches 0.084, past the white's 0.085 × 0.7 = 0.06, so
    // it shows.
    Draw(*Child(*white, "Pupil", {0, 0, 0.07f}), pupil, Parts::EyeDark());
  }
  Draw(*Child(*skin, "HandL", kHandL), hand, materials.accent);
  GameObject* right = Child(*skin, "HandR", kHandR);
  Draw(*right, hand, materials.accent);
  // Stays at the skin's origin because the head-wear meshes carry their height in their own
  // vertices.
  GameObject* accessory = Child(*skin, "Accessory");
  auto* wear = accessory->AddComponent<HeadWear>();
  wear->kind = look.accessory;
  wear->renderer = Draw(*accessory, nullptr, materials.accent);

  GameObject* arrowObject = Child(*skin, "Arrow", {0, 0.03f, 0.95f});
  // Lays the sprite flat and turns the texture's up direction to the minion's forward.
  // DressPlayerLook later finds this object by the name "Arrow".
  arrowObject->transform().SetLocalEulerAngles({90, 0, 0});
  auto* arrow = arrowObject->AddComponent<engine::SpriteRenderer>();
  arrow->SetSprite(Parts::ArrowSprite());
  arrow->SetColor(look.body);

  // Has to be added before AddSkinAvatar, which looks the Skin up and leaves its animator unset
  // when there is none.
  auto* component = skin->AddComponent<Skin>();
  component->frisbeeParent = &right->transform();
  component->arrow = arrow;
  AddSkinAvatar(*skin);
  return skin;
}

// One look of the disc: rimmed body and cap in the skin's colours, collider, trail, sparks.
GameObject* BuildDiscLook(GameObject& frisbee, int index) {
  const SkinLook& look = SkinLooks()[size_t(index)];
  const Parts::SkinMaterials& materials = Parts::MaterialsOf(index);
  GameObject* object = Child(frisbee, ("Look_" + look.name).c_str());
  object->SetTag("Frisbee");
  // Taken from the parent, so BuildFrisbee sets its own layer before it makes the looks.
  object->SetLayer(frisbee.layer());
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->SetMesh(Parts::DiscMesh());
  // Same order as DiscMesh's sub-meshes: rimmed body first, cap second.
  renderer->SetSharedMaterials({materials.body, materials.accent});
  renderer->SetCastBlobShadow(true);
  renderer->SetBlobShadowRadius(kDiscRadius);

  auto* collider = object->AddComponent<engine::SphereCollider>();
  collider->SetRadius(kDiscRadius);

  auto* trail = object->AddComponent<engine::TrailRenderer>();
  trail->SetTime(0.3f);
  // 0.45 × 1.4 = 0.63, narrower than the 0.9 wide disc, tapering to a point.
  trail->SetStartWidth(kDiscRadius * 1.4f);
  trail->SetEndWidth(0);
  trail->SetColor({look.body.r, look.body.g, look.body.b, 0.8f});
  trail->SetMinVertexDistance(0.15f);
  // Trail and sparks both start silent; they are handed to Disc below so they can be switched on
  // later.
  trail->SetEmitting(false);

  auto* sparks = object->AddComponent<engine::ParticleSystem>();
  sparks->main().playOnAwake = false;
  sparks->main().startLifetime = {0.2f, 0.4f};
  sparks->main().startSpeed = {0.5f, 1.5f};
  sparks->main().startSize = {0.08f, 0.16f};
  sparks->main().startColor = look.body;
  sparks->SetRateOverTime(24);
  sparks->SetShape(engine::ParticleSystem::Shape::Sphere, kDiscRadius * 0.8f);
  sparks->SetSizeOverLifetime(1, 0);
  sparks->SetColorOverLifetime(Color::white(), {1, 1, 1, 0});

  auto* disc = object->AddComponent<Disc>();
  disc->trail = trail;
  disc->ps = sparks;
  disc->discCollider = collider;
  return object;
}

void BuildFrisbee(GameObject& root, Minion& minion, GameObject& catchPoint) {
  GameObject* object = Child(root, "Frisbee", kDiscInHand);
  object->SetTag("Frisbee");
  object->SetLayer(engine::Layers::NameToLayer("PhysicObject"));
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetMass(0.3f);
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  auto* frisbee = object->AddComponent<Frisbee>();
  frisbee->minion = &minion;
  frisbee->catchTransform = &catchPoint.transform();
  for (int i = 0; i < int(SkinLooks().size()); ++i) frisbee->skins.push_back(BuildDiscLook(*object, i));
  minion.frisbee = frisbee;
}

}  // namespace

// Skins are appended to minion.skins, so dress a minion once; a second call would double the list
// and break the index match with the disc looks.
void DressMinion(GameObject& root, Minion& minion) {
  root.SetTag("Player");
  root.SetLayer(engine::Layers::NameToLayer("Player"));
  auto* body = root.AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.45f);
  capsule->SetHeight(kBodyHeight);
  // Centred at 0.8, the 1.6 high capsule spans y = 0 to 1.6.
  capsule->SetCenter({0, kBodyHeight * 0.5f, 0});
  minion.rb = body;
  minion.capsuleCollider = capsule;
  AddMinionAnimator(root, minion);

  // The animation clips address this child by name. They move it and not the root, so the body
  // capsule does not sway with the walk.
  GameObject* visual = Child(root, "Visual");
  for (int i = 0; i < int(SkinLooks().size()); ++i) minion.skins.push_back(BuildSkin(*visual, i));
  // A child of the root, not of "Visual", so the waddle does not shift the point the disc returns
  // to.
  GameObject* catchPoint = Child(root, "Catch", kDiscInHand);
  BuildFrisbee(root, minion, *catchPoint);
  minion.ragdoll = RagdollPrefab();

  // Copied into the fields here, so a caller that wants other values sets them after dressing.
  minion.maxDistance = Tuning::maxDistance;
  minion.frisbeeSpeed = Tuning::frisbeeSpeed;
  minion.frisbeeReturnSpeed = Tuning::frisbeeReturnSpeed;
  minion.frisbeeReboundBoost = Tuning::frisbeeReboundBoost;
  minion.linearSmouth = Tuning::linearSmouth;
  minion.angularSpeed = Tuning::angularSpeed;
  minion.onHoldTime = Tuning::onHoldTime;
  minion.reboundOnHoldTime = Tuning::reboundOnHoldTime;
  minion.orbsPerGrowth = Tuning::orbsPerGrowth;
  minion.frisbeeScalePerGrowth = Tuning::frisbeeScalePerGrowth;
}

void DressPlayerLook(GameObject& root, Minion& minion) {
  GameObject* ring = Child(root, "GroundRing", {0, 0.04f, 0});
  ring->transform().SetLocalEulerAngles({90, 0, 0});
  // The sprite is 1 unit wide, so its band from 0.36 to 0.48 becomes radii 0.68 to 0.91, clear of
  // the 0.42 body.
  ring->transform().SetLocalScale({1.9f, 1.9f, 1});
  auto* sprite = ring->AddComponent<engine::SpriteRenderer>();
  sprite->SetSprite(Parts::GroundRingSprite());
  sprite->SetColor(SkinLooks()[size_t(kPlayerSkin)].body);
  // Every skin's arrow is enlarged, so the mark holds whichever skin is worn; empty references and
  // skins without an arrow are passed over.
  for (const engine::Ref<GameObject>& skin : minion.skins) {
    engine::Transform* arrow = skin ? skin->transform().Find("Arrow") : nullptr;
    if (!arrow) continue;
    // The arrow grows from 0.8 to 1.52 units, so it moves forward from 0.95 to stay out from under
    // the body. Height 0.05 keeps it above the ring at 0.04.
    arrow->SetLocalPosition({0, 0.05f, 1.45f});
    arrow->SetLocalScale({1.9f, 1.9f, 1});
  }
}

// Returns the two parts instead of storing them, since the caller's own component holds the fields
// for them.
AiBody DressAiBody(GameObject& root) {
  AiBody parts;
  parts.agent = root.AddComponent<engine::NavMeshAgent>();
  parts.agent->SetRadius(0.45f);
  parts.agent->SetHeight(kBodyHeight);
  // Left off here; whoever receives the agent has to enable it before it can steer.
  parts.agent->SetEnabled(false);
  parts.sight = root.AddComponent<engine::SphereCollider>();
  parts.sight->SetIsTrigger(true);
  parts.sight->SetCenter({0, kHandHeight, 0});
  // A starting size of one and a half throw ranges.
  parts.sight->SetRadius(Tuning::maxDistance * 1.5f);
  return parts;
}

engine::Prefab PlainMinion() {
  return {"Minion", [](GameObject& root) {
            auto* minion = root.AddComponent<Minion>();
            DressMinion(root, *minion);
          }};
}

}  // namespace discarena::CombatPrefabs
