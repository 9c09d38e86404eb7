/*
 * Sets up repeatable worlds for minion tests and builds players, AI minions, a floor and orbs
 * entirely in code. A test first creates a MinionWorld, then a floor, then minions, whose prefabs
 * share one builder and one animator controller. Further helpers move, turn and launch a minion,
 * keeping its transform in line with its body and agent. The last ones read or set animator
 * parameters, so tests can observe what a minion asked its animator to do.
 */
#include "tests/combat/minion_test_scene.h"

#include <memory>
#include <type_traits>

#include "combat/ai.h"
#include "combat/disc.h"
#include "combat/frisbee.h"
#include "combat/orb.h"
#include "combat/player.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace discarena::minion_scene {

using engine::GameObject;
using engine::Vector3;

// The world is made current first because engine::Instantiate, used below, is not told which world
// to build in. The fixed seed makes random choices repeat from run to run.
MinionWorld::MinionWorld(std::uint64_t seed) {
  world.MakeCurrent();
  engine::Random::InitState(seed);
  engine::Log::SetQuiet(true);
  world.clock().fixedDeltaTime = kFrame;
}

void MinionWorld::StepSeconds(float seconds) {
  // Rounds to the nearest frame, so a quotient just under a whole number does not lose a frame:
  // 0.5 s gives 25 frames. A time between frames may fall short: 0.025 s is 1.25 frames and runs
  // one.
  const int frames = int(seconds / kFrame + 0.5f);
  Step(frames);
}

float MinionWorld::time() const { return float(world.clock().time); }

GameObject* MakeFloor(engine::World& world, float size) {
  GameObject* floor = world.CreateGameObject("Floor");
  auto* box = floor->AddComponent<engine::BoxCollider>();
  // A box of height 1 centred at -0.5 has its top at y = 0. The navigation source below uses the
  // same box, so agents walk on the surface that bodies rest on.
  box->SetCenter({0, -0.5f, 0});
  box->SetSize({size, 1, size});
  auto* surface = floor->AddComponent<engine::NavMeshSurface>();
  surface->AddSource(engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {size, 1, size}));
  // The source has to be added before the mesh is built from it.
  surface->BuildNavMesh();
  return floor;
}

namespace {

// Built on the first call and then shared by the test minions. Idle is the only state and has no
// transitions, so no transition uses up a trigger before TriggerSet reads it.
std::shared_ptr<engine::AnimatorController> MinionController() {
  static auto controller = [] {
    auto made = std::make_shared<engine::AnimatorController>("TestMinion");
    made->AddFloat("Blend");
    made->AddTrigger("Throw");
    made->AddTrigger("Grab");
    made->AddTrigger("CalmDown");
    made->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, engine::WrapMode::Loop));
    return made;
  }();
  return controller;
}

// Fills a prefab's root with a minion of type T: body and collider first, then hand and disc, then
// the minion component with its references to them. New parts that a minion relies on must be
// wired here by hand.
template <class T>
void BuildMinion(GameObject& root, int skinCount) {
  root.SetTag("Player");
  root.SetLayer(engine::Layers::NameToLayer("Player"));
  auto* body = root.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, the body goes where it is put and does not fall or get pushed.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.6f);
  // Half the height of 1.6 is 0.8, so the capsule's lower end is at the root and a minion placed
  // at y = 0 stands on the floor.
  capsule->SetCenter({0, 0.8f, 0});
  auto* animator = root.AddComponent<engine::Animator>();
  animator->SetRuntimeAnimatorController(MinionController());

  GameObject* hand = root.world().CreateGameObject("Hand", &root.transform());
  hand->transform().SetLocalPosition({0.4f, 1.0f, 0.3f});
  GameObject* catchPoint = root.world().CreateGameObject("Catch", &root.transform());
  // The catch point coincides with the hand but is a separate transform under the root.
  catchPoint->transform().SetLocalPosition({0.4f, 1.0f, 0.3f});

  GameObject* discObject = root.world().CreateGameObject("Frisbee", &hand->transform());
  discObject->SetTag("Frisbee");
  auto* discBody = discObject->AddComponent<engine::Rigidbody>();
  discBody->SetIsKinematic(true);
  discBody->SetUseGravity(false);
  // The look is a child of the disc object and carries the collider and the Disc; it is the single
  // entry in the frisbee's skins.
  GameObject* look = root.world().CreateGameObject("Look", &discObject->transform());
  look->SetTag("Frisbee");
  auto* discCollider = look->AddComponent<engine::SphereCollider>();
  discCollider->SetRadius(0.3f);
  auto* disc = look->AddComponent<Disc>();
  disc->discCollider = discCollider;
  auto* frisbee = discObject->AddComponent<Frisbee>();
  frisbee->skins = {look};
  frisbee->catchTransform = &catchPoint->transform();
  frisbee->frisbeeParent = &hand->transform();

  T* minion = root.AddComponent<T>();
  minion->rb = body;
  minion->capsuleCollider = capsule;
  minion->minionAnimator = animator;
  minion->frisbee = frisbee;
  // Minion and frisbee refer to each other, so both links must be set.
  frisbee->minion = minion;
  // The slots hold empty references: they give the list its size, so skin indices can be dealt
  // out, but there is no model behind them.
  for (int i = 0; i < skinCount; ++i) minion->skins.push_back(engine::Ref<GameObject>());

  // With if constexpr the agent and sight members only have to exist in Ai; a plain if would have
  // to compile for Player as well.
  if constexpr (std::is_same_v<T, Ai>) {
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetRadius(0.4f);
    agent->SetSpeed(3.5f);
    // The agent starts disabled, so until something enables it Teleport skips the warp.
    agent->SetEnabled(false);
    auto* sight = root.AddComponent<engine::SphereCollider>();
    sight->SetIsTrigger(true);
    sight->SetCenter({0, 0.8f, 0});
    minion->agent = agent;
    minion->triggerCollider = sight;
  }
}

}  // namespace

// The count is captured by value, so the prefab can be instantiated later and repeatedly.
engine::Prefab PlayerTemplate(int skinCount) {
  return {"PlayerMinion", [skinCount](GameObject& root) { BuildMinion<Player>(root, skinCount); }};
}

engine::Prefab AiTemplate(int skinCount) {
  return {"AiMinion", [skinCount](GameObject& root) { BuildMinion<Ai>(root, skinCount); }};
}

Player* MakePlayer(engine::World& world, Vector3 position) {
  GameObject* object = engine::Instantiate(PlayerTemplate(), position, engine::Quaternion::identity());
  return object->GetComponent<Player>();
}

Ai* MakeAi(engine::World& world, Vector3 position) {
  GameObject* object = engine::Instantiate(AiTemplate(), position, engine::Quaternion::identity());
  return object->GetComponent<Ai>();
}

void Teleport(Minion& minion, Vector3 position) {
  if (auto* agent = minion.GetComponent<engine::NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
    agent->Warp(position);
    // The agent may settle on a slightly different point than the one asked for. Its own position
    // is read back so that transform and body agree with it.
    position = agent->nextPosition();
  }
  minion.transform().SetPosition(position);
  if (minion.rb) minion.rb->SetPosition(position);
}

void Face(Minion& minion, Vector3 direction) {
  minion.transform().SetForward(direction);
  // The body gets the same rotation, or it would still hold the old one at the next physics step.
  if (minion.rb) minion.rb->SetRotation(minion.transform().rotation());
}

// Runs the AI's launch routine on a temporary object's component, then removes that object. The
// whole world advances by about 3.1 s meanwhile, so other minions act and timers run on too.
void Launch(engine::World& world, Ai& ai) {
  GameObject* runner = world.CreateGameObject("LaunchRunner");
  auto* owner = runner->AddComponent<engine::Component>();
  owner->StartCoroutine(ai.LanceAi());
  world.StepFrames(int(3.1f / kFrame), kFrame);
  engine::Destroy(runner);
}

engine::Prefab OrbTemplate(std::string name) {
  return {name, [](GameObject& root) {
            root.SetTag("Orb");
            auto* sphere = root.AddComponent<engine::SphereCollider>();
            sphere->SetIsTrigger(true);
            sphere->SetRadius(0.3f);
            // With radius 0.3 around a centre at 0.5, the sphere spans 0.2 to 0.8 above the root,
            // clear of the floor.
            sphere->SetCenter({0, 0.5f, 0});
            root.AddComponent<Orb>();
          }};
}

// Triggers are read back as bools: true means set and not yet used up. A minion without an
// animator reads as false.
bool TriggerSet(Minion& minion, const char* trigger) {
  return minion.minionAnimator && minion.minionAnimator->GetBool(trigger);
}

// A missing animator gives 0, which looks the same as a real blend of 0.
float Blend(Minion& minion) { return minion.minionAnimator ? minion.minionAnimator->GetFloat("Blend") : 0.0f; }

void SetBlend(Minion& minion, float value) {
  if (minion.minionAnimator) minion.minionAnimator->SetFloat("Blend", value);
}

}  // namespace discarena::minion_scene
