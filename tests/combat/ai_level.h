#pragma once
// A level played by AI minions only, built from the game's own pieces: the level scene (arena
// sized for the level, walls, navigation mesh), the AI minion prefab, orbs in the first wave,
// stars in the second, the spawner's minion steps with the level's AI tuning. Starting it runs
// the countdown's minion part: every AI's launch routine, 2 s, then play begins. Used by the
// level test and the full-level benchmark.

#include <memory>

#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/session_hooks.h"
#include "combat/spawner_players.h"
#include "combat/star_prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/sphere_collider.h"
#include "scenes/combat_prefabs.h"
#include "scenes/game_scene_parts.h"
#include "scenes/level_scene.h"
#include "scenes/tuning.h"

namespace discarena::ai_level {

// The game's own AI minion, so the level test and the benchmark play what the player meets.
inline engine::Prefab AiMinionPrefab() { return game_scene_parts::AiPrefab(); }

// The level's AI tuning, applied as the minion list is built.
inline void ApplyAiTuning(Ai& ai, int level) {
  const Tuning::AiTuning tuning = Tuning::AiForLevel(level);
  ai.delay = tuning.delay;
  ai.huntMinions = Tuning::aiHuntMinions;
  ai.huntAfterQuiet = Tuning::aiHuntAfterQuiet;
  ai.huntFleeFraction = Tuning::aiHuntFleeFraction;
  ai.playerDistanceFactor = Tuning::AiPlayerDistanceFactorForLevel(level);
  if (engine::NavMeshAgent* agent = ai.agent.get()) {
    agent->SetSpeed(tuning.agentSpeed);
    agent->SetAcceleration(tuning.agentAcceleration);
    agent->SetAngularSpeed(tuning.agentAngularSpeed);
  }
}

inline LevelSceneOptions AiOnlyOptions(int aiCount) {
  LevelSceneOptions options;
  options.withCamera = false;
  options.withLights = false;
  GameObjectSpawner ais("Ai", AiMinionPrefab());
  ais.Quantity = float(aiCount);
  ais.offsetY = 0;
  ais.respawn = false;
  ais.reInstantiate = true;  // minions are never reused across levels
  options.firstWave.push_back(std::move(ais));
  GameObjectSpawner orbs("Orb", CombatPrefabs::OrbPrefab());
  orbs.useDensity = true;
  orbs.Quantity = 0.01f;
  orbs.offsetY = 0.6f;
  orbs.respawnTime = 5;
  options.firstWave.push_back(std::move(orbs));
  GameObjectSpawner stars("Star", StarPrefab(StarPiece(ArenaMaterials::Make().star)));
  stars.Quantity = 3;
  stars.respawnTime = 8;
  options.secondWave.push_back(std::move(stars));
  options.decorateBreakable = [](engine::GameObject& wall) {
    CombatPrefabs::DecorateBreakableWall(wall, Tuning::wallHitsToBreak);
  };
  options.configureSpawner = [](engine::GameObject& spawnerObject) {
    auto* steps = spawnerObject.AddComponent<SpawnerPlayers>();
    steps->prepareAi = [](Ai& ai) { ApplyAiTuning(ai, SessionHooks::Of(ai.world()).Level()); };
  };
  return options;
}

struct AiLevel {
  LevelScene scene;
  engine::Ref<engine::Component> runner;  // owns the launch routines, as the session controller does

  SpawnerInPolygon& spawner() const { return *scene.spawner; }
  // Play has been decided: one minion (or none) is left.
  bool decided() const { return scene.spawner && scene.spawner->players.size() <= 1; }
};

// Builds the scene, prepares `level` and runs the countdown into play (2 s of 1/60 s frames).
inline AiLevel StartAiLevel(engine::World& world, int level, int aiCount) {
  SessionHooks::Of(world).level = [level] { return level; };
  AiLevel run;
  run.scene = BuildLevelScene(world, AiOnlyOptions(aiCount));
  PrepareLevel(run.scene, level);
  engine::GameObject* runnerObject = world.CreateGameObject("Countdown");
  engine::Component* runner = runnerObject->AddComponent<engine::Component>();
  run.runner = runner;
  world.StepFrames(1, 1.0f / 60);  // the minions' first frame: the AI minions hide
  for (const engine::Ref<Minion>& minion : run.spawner().players) {
    if (auto* ai = dynamic_cast<Ai*>(minion.get())) runner->StartCoroutine(ai->LanceAi());
  }
  world.StepFrames(120, 1.0f / 60);
  run.spawner().Init();
  return run;
}

}  // namespace discarena::ai_level
