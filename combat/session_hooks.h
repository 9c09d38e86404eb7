#pragma once
// What the combatants need from the session controller, the HUD and the reward icons, as
// plain hooks the session controller fills in when it is created (and clears when it goes).
// Combat code never includes the session controller; it reads and calls these instead. Every
// accessor is safe with its hook unset: it does nothing and returns the neutral value given.
//
//   SessionHooks::throwFrisbeeOnCountdown = [this] { return throwFrisbeeOnCountdown; };
//   SessionHooks::lose = [](bool isFinal) { GameManager::instant->Lose(isFinal); };

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace discarena {

struct SessionHooks {
  // The session controller's editor setting: minions may throw before play begins.
  static inline std::function<bool()> throwFrisbeeOnCountdown;
  // The static session state: level number (1-based), play flag, score, HUD kill counter.
  static inline std::function<int()> level;
  static inline std::function<bool()> gameStart;
  static inline std::function<int()> score;
  static inline std::function<void(int)> setScore;
  static inline std::function<void(int)> setKiller;
  // Session operations called by combatants: the countdown on the first drag, win and loss.
  static inline std::function<void()> startMove;
  static inline std::function<void(int multipleScore)> win;
  static inline std::function<void(bool isFinal)> lose;
  // The HUD's frisbee size-up animation (played when the player's disc grows).
  static inline std::function<void()> frisbeeSizeUp;
  // A kill icon flying from a world position to the HUD; `arrived` runs when it lands.
  static inline std::function<void(engine::Vector3 worldPosition, std::function<void()> arrived)> killFlight;
  // A gem icon showing `score` flying from a world position to the HUD's gem counter.
  static inline std::function<void(int score, engine::Vector3 worldPosition)> diamondFlight;
  // Seconds a gem icon flies (its flight time).
  static inline std::function<float()> diamondFxDuration;
  // The component that runs routines which must outlive a pick-up (the session controller).
  static inline std::function<engine::Component*()> routineOwner;
  // A disc ricocheted off a wall, a reflector or another disc at a world position (once per contact).
  static inline std::function<void(engine::Vector3 point)> ricochet;

  static bool ThrowFrisbeeOnCountdown() { return throwFrisbeeOnCountdown ? throwFrisbeeOnCountdown() : false; }
  // 1 when unset.
  static int Level() { return level ? level() : 1; }
  static bool GameStart() { return gameStart ? gameStart() : false; }
  static int Score() { return score ? score() : 0; }
  static void SetScore(int value) { if (setScore) setScore(value); }
  static void SetKiller(int value) { if (setKiller) setKiller(value); }
  static void StartMove() { if (startMove) startMove(); }
  static void Win(int multipleScore) { if (win) win(multipleScore); }
  static void Lose(bool isFinal) { if (lose) lose(isFinal); }
  static void FrisbeeSizeUp() { if (frisbeeSizeUp) frisbeeSizeUp(); }
  // Without a HUD the icon "lands" at once: `arrived` runs straight away.
  static void KillFlight(engine::Vector3 worldPosition, std::function<void()> arrived) {
    if (killFlight) killFlight(worldPosition, std::move(arrived));
    else if (arrived) arrived();
  }
  static void DiamondFlight(int value, engine::Vector3 worldPosition) {
    if (diamondFlight) diamondFlight(value, worldPosition);
  }
  // 0 when unset.
  static float DiamondFxDuration() { return diamondFxDuration ? diamondFxDuration() : 0.0f; }
  // Null when unset.
  static engine::Component* RoutineOwner() { return routineOwner ? routineOwner() : nullptr; }
  static void Ricochet(engine::Vector3 point) { if (ricochet) ricochet(point); }

  // Clears every hook (tests, and the session controller when it is destroyed).
  static void Reset() {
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
};

}  // namespace discarena
