#pragma once
// What the combatants need from the layers above them (the session controller, the HUD, the
// reward icons and the camera director), as plain hooks those fill in when they are created and
// clear when they go. The hooks belong to one world: two worlds (a test beside a preview, say)
// never see each other's session. Combat code never includes the session controller or the
// camera director; it reads and calls these instead. Every accessor is safe with its hook unset:
// it does nothing and returns the neutral value given.
//
//   SessionHooks& hooks = SessionHooks::Of(world());
//   hooks.lose = [](bool isFinal) { GameManager::instant->Lose(isFinal); };
//   hooks.Lose(false);

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class Transform;
}

namespace discarena {

class SessionHooks : public engine::WorldSystem {
 public:
  // The world's hooks, created empty on first use.
  static SessionHooks& Of(engine::World& world) { return world.GetOrAddSystem<SessionHooks>(); }
  engine::SystemOrder order() const override { return engine::SystemOrder::State; }

  // --- filled in by the session controller ---
  // Its editor setting: minions may throw before play begins.
  std::function<bool()> throwFrisbeeOnCountdown;
  // The session state: level number (1-based), play flag, score, HUD kill counter.
  std::function<int()> level;
  std::function<bool()> gameStart;
  std::function<int()> score;
  std::function<void(int)> setScore;
  std::function<void(int)> setKiller;
  // Session operations called by combatants: the countdown on the first drag, win and loss.
  std::function<void()> startMove;
  std::function<void(int multipleScore)> win;
  std::function<void(bool isFinal)> lose;
  // The HUD's frisbee size-up animation (played when the player's disc grows).
  std::function<void()> frisbeeSizeUp;
  // A kill icon flying from a world position to the HUD; `arrived` runs when it lands.
  std::function<void(engine::Vector3 worldPosition, std::function<void()> arrived)> killFlight;
  // A gem icon showing `score` flying from a world position to the HUD's gem counter.
  std::function<void(int score, engine::Vector3 worldPosition)> diamondFlight;
  // Seconds a gem icon flies (its flight time).
  std::function<float()> diamondFxDuration;
  // The component that runs routines which must outlive a pick-up (the session controller).
  std::function<engine::Component*()> routineOwner;
  // A disc ricocheted off a wall, a reflector or another disc at a world position (once per contact).
  std::function<void(engine::Vector3 point)> ricochet;

  // --- filled in by the camera director ---
  // Cut to the start camera; blend to the play camera; frame these two (either may be null).
  std::function<void()> cameraReset;
  std::function<void()> playCamera;
  std::function<void(engine::Transform* player, engine::Transform* frisbee)> followLookAt;

  bool ThrowFrisbeeOnCountdown() const { return throwFrisbeeOnCountdown ? throwFrisbeeOnCountdown() : false; }
  // 1 when unset.
  int Level() const { return level ? level() : 1; }
  bool GameStart() const { return gameStart ? gameStart() : false; }
  int Score() const { return score ? score() : 0; }
  void SetScore(int value) const { if (setScore) setScore(value); }
  void SetKiller(int value) const { if (setKiller) setKiller(value); }
  void StartMove() const { if (startMove) startMove(); }
  void Win(int multipleScore) const { if (win) win(multipleScore); }
  void Lose(bool isFinal) const { if (lose) lose(isFinal); }
  void FrisbeeSizeUp() const { if (frisbeeSizeUp) frisbeeSizeUp(); }
  // Without a HUD the icon "lands" at once: `arrived` runs straight away.
  void KillFlight(engine::Vector3 worldPosition, std::function<void()> arrived) const {
    if (killFlight) killFlight(worldPosition, std::move(arrived));
    else if (arrived) arrived();
  }
  void DiamondFlight(int value, engine::Vector3 worldPosition) const {
    if (diamondFlight) diamondFlight(value, worldPosition);
  }
  // 0 when unset.
  float DiamondFxDuration() const { return diamondFxDuration ? diamondFxDuration() : 0.0f; }
  // Null when unset.
  engine::Component* RoutineOwner() const { return routineOwner ? routineOwner() : nullptr; }
  void Ricochet(engine::Vector3 point) const { if (ricochet) ricochet(point); }
  void CameraReset() const { if (cameraReset) cameraReset(); }
  void PlayCamera() const { if (playCamera) playCamera(); }
  void FollowLookAt(engine::Transform* player, engine::Transform* frisbee) const {
    if (followLookAt) followLookAt(player, frisbee);
  }

  // The session controller's hooks, cleared when it goes.
  void ClearSession() {
    throwFrisbeeOnCountdown = {};
    level = {};
    gameStart = {};
    score = {};
    setScore = {};
    setKiller = {};
    startMove = {};
    win = {};
    lose = {};
    frisbeeSizeUp = {};
    killFlight = {};
    diamondFlight = {};
    diamondFxDuration = {};
    routineOwner = {};
    ricochet = {};
  }
  // The camera director's hooks, cleared when it goes.
  void ClearCamera() {
    cameraReset = {};
    playCamera = {};
    followLookAt = {};
  }
};

}  // namespace discarena
