#pragma once
// A bot that plays levels through the same touch pad a finger uses: it puts a finger down,
// drags to walk, lifts it to throw, and presses the win or lose screen's button. It writes one
// line per level (level, won or lost, game seconds from the start of play, kills, score) and a
// total line. A level where nothing happens (no knock-out, no score change) for 120 game
// seconds is reported as stalled and replayed. With `replayWonLevels` a won level is played again
// instead of going on to the next one (to measure one level over many attempts).
//
// States: Waiting (level prepared: drag to start) → Playing (chase the nearest AI minion along
// the navigation path round the walls, throw when it is straight ahead and in range, strafe
// while the disc is out) → Ended (wait for the
// score, press the screen's button) → Waiting, until the levels are played.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

namespace discarena {

class Minion;
class Player;

class Autoplay : public engine::Component {
 public:
  int levelsToPlay = 1;                          // levels to play before finished()
  std::ostream* output = nullptr;                // where the report goes; none when null
  engine::Ref<engine::ui::Button> nextButton;    // the win screen's button
  engine::Ref<engine::ui::Button> replayButton;  // the lose screen's button
  float stallSeconds = 120;                      // game seconds without anything happening
  int pointerId = 1;                             // the finger the bot uses
  bool replayWonLevels = false;                  // replay a won level instead of the next one

  struct Totals {
    int levels = 0, won = 0, lost = 0, stalled = 0, kills = 0;
    std::int64_t score = 0;
    double seconds = 0;
  };

  bool finished() const { return _totals.levels >= levelsToPlay; }
  int stalledLevels() const { return _totals.stalled; }
  const Totals& totals() const { return _totals; }
  // The report's line for one level.
  static std::string LevelLine(int level, const char* outcome, double seconds, int kills, int score);
  static std::string TotalLine(const Totals& totals);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class State { Waiting, Playing, Ended };
  void StepWaiting();
  void StepPlaying();
  void StepEnded();
  void Finger(engine::Vector2 knob);
  void Lift();
  void Press(engine::ui::Button* button);
  Minion* Target(const Player& player) const;
  // Remembers where every minion and disc is and how fast it moves (world units per second).
  void Track();
  engine::Vector3 VelocityOf(const engine::Transform& transform) const;
  // The way out of the path of an incoming disc, or (0, 0) when none threatens.
  engine::Vector2 Dodge(const Player& player) const;
  bool Stalled(double now);
  engine::Vector2 AroundWalls(const Player& player, engine::Vector2 stick, double now);
  // The way to walk towards `goal` round the walls in between: the direction to the next corner
  // of the navigation path (planned again every few tenths of a second), or straight at it when
  // there is no path.
  engine::Vector2 Route(const Player& player, engine::Vector3 goal, double now);
  engine::Vector2 StickBase() const;
  void Finish(const char* outcome, bool stalled);

  State _state = State::Waiting;
  double _stateTime = 0;      // game time the state began
  double _playStart = 0;      // game time play began
  double _lastEvent = 0;      // game time of the last knock-out or score change
  bool _fingerDown = false;
  engine::Vector2 _knob;
  int _minionsLeft = 0;
  int _lastScore = 0;
  int _kills = 0;
  bool _won = false;
  bool _buttonPressed = false;
  bool _reported = false;
  double _pressTime = 0;
  bool _prepared = false;
  double _liftUntil = 0;      // finger kept up until then after a throw
  engine::Vector3 _stuckFrom;
  double _stuckCheck = 0;
  double _detourUntil = 0;
  engine::Vector2 _detour;
  std::vector<engine::Vector3> _route;  // corners of the current path, the next one first
  double _routePlanned = -1;            // game time the path was planned
  std::uint64_t _endedToken = 0, _preparedToken = 0;
  Totals _totals;
  struct Motion {
    engine::Vector3 position, velocity;
  };
  std::unordered_map<const engine::Transform*, Motion> _tracks;
};

}  // namespace discarena
