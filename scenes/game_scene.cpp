/*
 * Puts the playable level together in one pass. BuildGameScene creates the sounds, the level, the
 * camera rig, the HUD and the session controller in that order, and the stages pass handles on
 * through the GameScene, so a stage cannot move ahead of one whose handles it reads. After that
 * the scene runs on events: callbacks subscribed to the session controller set the number of AI
 * minions while a level is being prepared, then tune those minions and frame the arena once it is
 * prepared.
 */
#include "scenes/game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "arena/quest_pointer_target.h"
#include "combat/ai.h"
#include "combat/player.h"
#include "combat/spawner_players.h"
#include "combat/star_triger.h"
#include "combat/session_hooks.h"
#include "combat/touch_pad.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth_clips.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/physics/sphere_collider.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "behaviours/lifetime.h"
#include "behaviours/prop_motion.h"
#include "game/audio_manager.h"
#include "game/autoplay.h"
#include "game/camera_focus.h"
#include "game/camera_manager.h"
#include "game/game_manager.h"
#include "game/game_ui.h"
#include "scenes/combat_prefabs.h"
#include "scenes/game_scene_parts.h"
#include "scenes/tuning.h"

namespace discarena {

using engine::GameObject;

namespace game_scene_parts {

// The lambda is a recipe that runs for an object being built, not here. AddThrowSound stands last
// because it looks for an Animator on the object at that moment and adds nothing when there is
// none.
engine::Prefab PlayerPrefab() {
  return {"Player", [](GameObject& root) {
            Player* player = root.AddComponent<Player>();
            CombatPrefabs::DressMinion(root, *player);
            CombatPrefabs::DressPlayerLook(root, *player);
            player->speed = Tuning::playerSpeed;
            root.AddComponent<StartGameOnDrag>();
            AddThrowSound(root);
          }};
}

engine::Prefab AiPrefab() {
  return {"Ai", [](GameObject& root) {
            Ai* ai = root.AddComponent<Ai>();
            CombatPrefabs::DressMinion(root, *ai);
            CombatPrefabs::AiBody body = CombatPrefabs::DressAiBody(root);
            // The agent and the sight collider are made by DressAiBody, so the body has to be
            // built before these handles can be filled in.
            ai->agent = body.agent;
            ai->triggerCollider = body.sight;
            ai->_particleStart = CombatPrefabs::AiStartEffect();
            ai->randomSkin = false;
            root.AddComponent<QuestPointerTarget>();
          }};
}

engine::Prefab StarPrefab() {
  // Made on the first call and kept for later ones, so star prefabs share one set of materials.
  // The lambda below holds its own copy of the piece, because the prefab outlives this function.
  static const ArenaMaterials materials = ArenaMaterials::Make();
  engine::Prefab look = StarPiece(materials.star);
  return {"Star", [look](GameObject& root) {
            look.build(root);
            root.AddComponent<StarTriger>();
            // The spin goes on the "Look" child, so the root that carries StarTriger does not
            // turn. A piece without such a child simply stays still.
            if (engine::Transform* shape = root.transform().Find("Look")) AddSpinning(shape->gameObject(), {0, 90, 0});
          }};
}

}  // namespace game_scene_parts

namespace {

// Knock-outs pop; the rest of the step is the combatants'.
class SoundingSpawnerPlayers : public SpawnerPlayers {
 public:
  void ReturnPlayer(SpawnerInPolygon& spawner, Minion* man) override {
    AudioManager::play("KnockOut");
    SpawnerPlayers::ReturnPlayer(spawner, man);
  }
};

// The renderer's camera takes the director's lens, and the director and the play camera's focus
// the screen's shape.
class LensSync : public engine::Component {
 public:
  engine::Ref<engine::CameraBrain> brain;
  engine::Ref<engine::Camera> camera;
  engine::Ref<CameraFocus> focus;
  // Empty at first: the rig is built before the HUD, and BuildGameScene fills this in once the
  // canvas exists. Until then the focus gets the aspect but no canvas height.
  engine::Ref<engine::ui::Canvas> canvas;
  void LateUpdate() override {
    // Each value flows one way: field of view from brain to camera, aspect from camera to brain
    // and focus. Without a brain or a camera there is nothing to pass on.
    if (!brain || !camera) return;
    camera->SetFieldOfView(brain->fieldOfView());
    brain->SetAspect(camera->aspect());
    if (CameraFocus* target = focus.get()) {
      target->aspect = camera->aspect();
      if (canvas) target->canvasHeight = canvas->rectTransform().rect().height;
    }
  }
};

LevelSceneOptions LevelOptions() {
  LevelSceneOptions options;
  options.playerPrefab = game_scene_parts::PlayerPrefab();
  options.firstWave.push_back(PickUpPool("Orb", CombatPrefabs::OrbPrefab(), Tuning::orbPool));
  // "Ai" is the key by which HookLevelPreparation finds this pool again. The quantity for level 1
  // is a starting value, overwritten each time a level is being prepared.
  GameObjectSpawner ai("Ai", game_scene_parts::AiPrefab());
  ai.Quantity = float(Tuning::AiCountForLevel(1));
  ai.respawn = false;
  // A knocked-out minion stays knocked out: the next level brings fresh ones.
  ai.reInstantiate = true;
  options.firstWave.push_back(std::move(ai));
  options.secondWave.push_back(PickUpPool("Star", game_scene_parts::StarPrefab(), Tuning::starPool));
  options.decorateBreakable = [](GameObject& wall) { CombatPrefabs::DecorateBreakableWall(wall, Tuning::wallHitsToBreak); };
  options.configureSpawner = [](GameObject& spawner) {
    spawner.AddComponent<SoundingSpawnerPlayers>()->playerSkin = CombatPrefabs::kPlayerSkin;
  };
  return options;
}

void AddSounds(engine::World& world) {
  GameObject* object = world.CreateGameObject("AudioManager");
  // Held inactive while the list is filled, so the manager goes live with its sounds already in
  // place.
  object->SetActive(false);
  auto* audio = object->AddComponent<AudioManager>();
  auto add = [audio](const char* name, std::shared_ptr<engine::AudioClip> clip, float volume) {
    auto sound = std::make_shared<Sound>();
    sound->name = name;
    sound->clip = std::move(clip);
    sound->volume = volume;
    // The list and the caller share the same Sound, so changes made through the returned pointer,
    // as for the music below, reach the manager too.
    audio->sounds.push_back(sound);
    return sound;
  };
  const char* names[] = {"Win", "Throw", "Ricochet", "PickUp", "KnockOut"};
  auto clips = engine::SynthClips::All();
  // Clips and names are paired by position, and the loop ends with the shorter list: three clips
  // would give Win, Throw and Ricochet. Index 1 is "Throw", which plays at 0.45 where the others
  // have 0.7.
  for (std::size_t k = 0; k < clips.size() && k < std::size(names); ++k) add(names[k], clips[k], k == 1 ? 0.45f : 0.7f);
  const char* extras[] = {"Beep", "Go", "Click", "Pop", "Lose"};
  // Read with the same index as the names above, while the loop checks only the names' length, so
  // a new name needs a volume here as well.
  const float extraVolumes[] = {0.5f, 0.6f, 0.45f, 0.5f, 0.6f};
  auto more = engine::SynthClips::Extra();
  for (std::size_t k = 0; k < more.size() && k < std::size(extras); ++k) add(extras[k], more[k], extraVolumes[k]);
  // Under everything, quiet and steady.
  auto music = add("Music", engine::SynthClips::Music(), 0.22f);
  // MusicLoop looks this sound up by the name "Music" and starts and stops it with the sound
  // setting, so the name must match there.
  music->loop = true;
  music->volumeVariance = 0;
  music->pitchVariance = 0;
  object->SetActive(true);
}

// The start camera shows the whole arena from high above; the play camera follows the focus
// (the player with a lead toward its disc, kept over the arena) at the distance that keeps a
// minion readable, blending in on the first drag.
engine::Ref<CameraManager> AddCameraRig(engine::World& world, LevelScene& level, GameScene& scene) {
  engine::Camera* camera = level.camera.get();
  // Without a camera the scene gets an empty handle. The code that uses scene.cameras later checks
  // for that.
  if (!camera) return {};
  GameObject& cameraObject = camera->gameObject();
  auto* brain = cameraObject.AddComponent<engine::CameraBrain>();
  brain->SetDefaultBlend({engine::BlendStyle::EaseInOut, 1.2f});
  auto* lens = cameraObject.AddComponent<LensSync>();
  lens->brain = brain;
  lens->camera = camera;

  GameObject* rig = world.CreateGameObject("CameraRig");
  auto* start = world.CreateGameObject("StartVCam", &rig->transform())->AddComponent<engine::VirtualCamera>();
  start->SetBody(engine::CameraBody::Static);
  start->SetPriority(10);
  // The start camera takes over the pose the level's camera already has, so the picture does not
  // jump when the brain begins to drive it. Its priority of 10 beats the play camera's 5.
  start->transform().SetPositionAndRotation(camera->transform().position(), camera->transform().rotation());
  GameObject* groupObject = world.CreateGameObject("PlayGroup", &rig->transform());
  auto* group = groupObject->AddComponent<engine::CameraTargetGroup>();
  auto* play = world.CreateGameObject("PlayVCam", &rig->transform())->AddComponent<engine::VirtualCamera>();
  play->SetBody(engine::CameraBody::FrameGroup);
  play->groupFraming().pitch = 55;
  play->groupFraming().padding = 0;
  play->groupFraming().damping = 0.45f;
  play->SetPriority(5);
  auto* focus = world.CreateGameObject("PlayFocus", &rig->transform())->AddComponent<CameraFocus>();
  focus->group = group;
  focus->camera = play;
  // Refresh needs the group and the play camera, so it comes after both are set, and before the
  // play camera starts to follow this object.
  focus->Refresh();
  play->SetFollow(engine::Ref<engine::Transform>(&focus->transform()));
  lens->focus = focus;
  // Handed over through the scene rather than the return value; HookLevelPreparation later tells
  // this focus the size of the arena.
  scene.focus = focus;

  GameObject* managerObject = world.CreateGameObject("CameraManager", &rig->transform());
  // Inactive until its four references are set, so the manager does not wake up half wired.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<CameraManager>();
  manager->brainCam = brain;
  manager->vCam = play;
  manager->vCamStart = start;
  manager->vCamGrp = group;
  managerObject->SetActive(true);
  return manager;
}

// Per level: as many AI minions as the level brings, the AI's tuning of the level and the start
// camera over the new arena.
void HookLevelPreparation(GameScene& scene) {
  GameManager* manager = scene.manager.get();
  SpawnerInPolygon* spawner = scene.level.spawner.get();
  if (!manager || !spawner) return;
  // The callback holds a Ref and tests it, since it stays subscribed to the manager and may run
  // when the spawner is no longer there.
  engine::Ref<SpawnerInPolygon> spawnerRef(spawner);
  manager->levelPreparing.Subscribe([spawnerRef](int level) {
    if (!spawnerRef) return;
    // The count must be in the pool before the minions are spawned, hence levelPreparing. Their
    // tuning waits for levelPrepared, when there are minions to go through.
    if (GameObjectSpawnerBase* pool = spawnerRef->FindPool("Ai")) pool->Quantity = float(Tuning::AiCountForLevel(level));
  });
  // Copied into the callback on purpose: `scene` is a local of BuildGameScene that is returned by
  // value, so a reference to it would dangle by the time a level is prepared.
  LevelScene level = scene.level;
  engine::Ref<CameraManager> cameras = scene.cameras;
  engine::Ref<CameraFocus> focus = scene.focus;
  manager->levelPrepared.Subscribe([level, cameras, focus]() mutable {
    if (focus && level.size) focus->SetArena(level.size->width, level.size->height);
    // The level is read when the event fires, not when the callback is made, so each prepared
    // level gets its own numbers.
    const Tuning::AiTuning tuning = Tuning::AiForLevel(GameManager::Level());
    if (level.spawner) {
      for (const engine::Ref<Minion>& minion : level.spawner->players) {
        // The list also holds the player. The cast yields null for the player and for an empty
        // reference, and both are skipped.
        Ai* ai = dynamic_cast<Ai*>(minion.get());
        if (!ai) continue;
        ai->delay = tuning.delay;
        ai->huntMinions = Tuning::aiHuntMinions;
        ai->huntAfterQuiet = Tuning::aiHuntAfterQuiet;
        ai->huntFleeFraction = Tuning::aiHuntFleeFraction;
        ai->playerDistanceFactor = Tuning::AiPlayerDistanceFactorForLevel(GameManager::Level());
        if (engine::NavMeshAgent* agent = ai->agent.get()) {
          agent->SetSpeed(tuning.agentSpeed);
          agent->SetAcceleration(tuning.agentAcceleration);
          agent->SetAngularSpeed(tuning.agentAngularSpeed);
        }
      }
    }
    engine::Camera* camera = level.camera.get();
    CameraManager* director = cameras.get();
    if (camera && level.size && director && director->vCamStart) {
      // FrameStartCamera moves the real camera, so that camera serves as a measuring tool: its
      // pose is saved, the arena is framed, the result is copied to the start camera and the saved
      // pose is put back. Without the last step the real camera would be left at the framing pose.
      const engine::Vector3 position = camera->transform().position();
      const engine::Quaternion rotation = camera->transform().rotation();
      FrameStartCamera(*camera, level.size->width, level.size->height);
      director->vCamStart->transform().SetPositionAndRotation(camera->transform().position(),
                                                              camera->transform().rotation());
      camera->transform().SetPositionAndRotation(position, rotation);
    }
  });
  SessionHooks& hooks = SessionHooks::Of(manager->world());
  hooks.ricochet = [](engine::Vector3) { AudioManager::play("Ricochet"); };
  // A star's gem chimes as it leaves for the HUD.
  auto gems = hooks.diamondFlight;
  // The new handler wraps the one that was set before, so the chime is added and the flight still
  // happens. Running this function twice on one world would wrap the wrapper and chime twice.
  hooks.diamondFlight = [gems](int score, engine::Vector3 position) {
    AudioManager::play("PickUp");
    if (gems) gems(score, position);
  };
}

}  // namespace

GameScene BuildGameScene(engine::World& world, const GameSceneOptions& options) {
  GameScene scene;
  // Props that take children with them ask the session whether the game is quitting.
  ChildrenDetach::SetGameQuitQuery(&GameManager::GameQuit);
  if (options.withAnalytics) {
    AnalyticsOptions analytics;
    analytics.eventEndpoint = options.eventEndpoint;
    analytics.sendEvents = options.sendEvents;
    analytics.initialiseOnFirstFrame = false;  // the session controller does it on its first frame
    scene.analytics = InstallAnalytics(world, analytics);
  }
  AddSounds(world);
  scene.level = BuildLevelScene(world, LevelOptions());
  scene.cameras = AddCameraRig(world, scene.level, scene);
  game_scene_parts::BuildHud(world, scene);
  if (scene.level.camera) {
    // The earliest point at which LensSync can get the canvas: the component came with the camera
    // rig, the canvas with the HUD just above.
    if (auto* lens = scene.level.camera->gameObject().GetComponent<LensSync>()) lens->canvas = scene.canvas;
  }

  GameObject* managerObject = world.CreateGameObject("GameManager");
  // Kept inactive until the HUD, level, spawner and analytics handles are in place. Without
  // analytics the graph handle is just empty.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<GameManager>();
  manager->gameUi = scene.ui;
  manager->levelControler = scene.level.levelControler;
  manager->spawner = scene.level.spawner;
  manager->protoObjectsHolder = scene.analytics.graph;
  scene.manager = manager;
  managerObject->SetActive(true);
  // Subscribing after the activation is still in time, because the level is prepared on the first
  // frame and not while the scene is built.
  HookLevelPreparation(scene);
  game_scene_parts::AddGameFeel(world, scene);
  return scene;
}

}  // namespace discarena
