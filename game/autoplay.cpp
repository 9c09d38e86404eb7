/*
 * Plays levels by pushing pointer events, as a small state machine stepped once per Update.
 * Waiting drags until the countdown runs, Playing steers and throws, and Ended reports the result
 * and asks for the next level. The manager's two events feed it: levelEnded moves Playing to
 * Ended, while levelPrepared sets a flag that StepEnded reads. Within Playing, Track must run
 * before Target's lead and Dodge, because both take velocities from `_tracks`. Finger and Lift
 * share `_fingerDown` and `_knob`, so the drag forms one gesture, and lifting it during play is
 * the throw.
 */
#include "game/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <ostream>

#include "arena/spawner_in_polygon.h"
#include "combat/frisbee.h"
#include "combat/minion.h"
#include "combat/player.h"
#include "combat/touch_pad.h"
#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/game_manager.h"
#include "game/game_ui.h"

namespace discarena {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr double kStartDelay = 0.4;    // seconds on the prepared level before the first drag
constexpr double kScoreWait = 1.4;     // seconds for the win screen's count-up
constexpr double kButtonDelay = 0.5;   // seconds on a lose screen before pressing
constexpr double kReplan = 0.4;        // seconds between two paths to a moving target
constexpr float kCornerReached = 0.6f; // world units from a path corner that count as there

double Now() { return engine::Time::timeAsDouble(); }

// Drops the height: world x and z become x and y, the same axes as the stick.
Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

}  // namespace

std::string Autoplay::LevelLine(int level, const char* outcome, double seconds, int kills, int score) {
  char line[160];
  std::snprintf(line, sizeof line, "level %d: %s in %.1f s, kills %d, score %d", level, outcome, seconds, kills, score);
  return line;
}

std::string Autoplay::TotalLine(const Totals& totals) {
  char line[200];
  std::snprintf(line, sizeof line, "total: %d levels, %d won, %d lost, %d stalled, %.1f s, kills %d, score %lld",
                totals.levels, totals.won, totals.lost, totals.stalled, totals.seconds, totals.kills,
                static_cast<long long>(totals.score));
  return line;
}

void Autoplay::Start() {
  _stateTime = Now();
  _lastEvent = Now();
  if (GameManager* manager = GameManager::instant.get()) {
    // The callbacks hold a Ref and test it, so an event that arrives after this component is gone
    // does nothing.
    engine::Ref<Autoplay> self(this);
    _endedToken = manager->levelEnded.Subscribe([self](bool won) {
      // A level's end counts once, and only from Playing; after a stall the state is already
      // Waiting, so a late end is not reported again.
      if (!self || self->_state != State::Playing) return;
      // The knock-out that ends the level is scored before the end is told: count it too.
      if (SpawnerInPolygon* spawner = SpawnerInPolygon::spawner(); spawner && spawner->youPlayer) {
        self->_kills = spawner->youPlayer->killed;
      }
      self->_won = won;
      self->_state = State::Ended;
      self->_stateTime = Now();
      self->_buttonPressed = false;
      self->_reported = false;
      self->Lift();
    });
    _preparedToken = manager->levelPrepared.Subscribe([self] {
      if (self) self->_prepared = true;
    });
  }
}

void Autoplay::OnDestroy() {
  if (GameManager* manager = GameManager::instant.get()) {
    manager->levelEnded.Unsubscribe(_endedToken);
    manager->levelPrepared.Unsubscribe(_preparedToken);
  }
}

void Autoplay::Update() {
  // While paused no step runs, so a finger that is down stays where it is.
  if (finished() || GameManager::GamePause()) return;
  switch (_state) {
    case State::Waiting: StepWaiting(); break;
    case State::Playing: StepPlaying(); break;
    case State::Ended: StepEnded(); break;
  }
}

Vector2 Autoplay::StickBase() const {
  // Screen pixels: on a 1080 x 1920 screen this is (540, 614.4).
  return {float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.32f};
}

// The first call after a lift puts the finger down at the base and then drags from there, so a
// gesture starts at the stick's centre. Drags of half a pixel or less (0.25 squared) are not sent;
// `_knob` keeps the last sent position, so small moves add up until they pass it.
void Autoplay::Finger(Vector2 knob) {
  engine::Input& input = engine::Input::Of(world());
  if (!_fingerDown) {
    input.PushPointer(pointerId, engine::PointerPhase::Down, StickBase());
    _fingerDown = true;
    _knob = StickBase();
  }
  if ((knob - _knob).sqrMagnitude() > 0.25f) {
    input.PushPointer(pointerId, engine::PointerPhase::Drag, knob);
    _knob = knob;
  }
}

void Autoplay::Lift() {
  if (!_fingerDown) return;
  engine::Input::Of(world()).PushPointer(pointerId, engine::PointerPhase::Up, _knob);
  _fingerDown = false;
}

void Autoplay::Press(engine::ui::Button* button) {
  if (!button) return;
  auto* rect = button->GetComponent<engine::ui::RectTransform>();
  if (!rect) return;
  const Vector2 centre = rect->screenBounds().center();
  engine::Input& input = engine::Input::Of(world());
  input.PushPointer(pointerId, engine::PointerPhase::Down, centre);
  input.PushPointer(pointerId, engine::PointerPhase::Up, centre);
}

// The prepared level: a short look at the arena, then a drag upwards starts the countdown.
void Autoplay::StepWaiting() {
  if (Now() - _stateTime < kStartDelay) return;
  const TouchPad* pad = TouchPad::instance.get();
  const float radius = pad ? pad->analogRadius() : 60.0f;
  Finger(StickBase() + Vector2{0, radius * 0.6f});
  if (GameManager* manager = GameManager::instant.get(); manager && manager->countdownRunning()) {
    _state = State::Playing;
    _stateTime = Now();
    // -1 means play has not begun; StepPlaying sets the time once GameStart holds, which keeps the
    // countdown out of the reported seconds.
    _playStart = -1;
    _lastEvent = Now();
    // No list has -1 entries, so the first Stalled call sees a change and restarts the stall
    // clock.
    _minionsLeft = -1;
    _lastScore = GameManager::Score();
    _kills = 0;
    _prepared = false;
    _stuckCheck = Now();
  }
}

Minion* Autoplay::Target(const Player& player) const {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner) return nullptr;
  Minion* best = nullptr;
  float bestDistance = 0;
  for (const engine::Ref<Minion>& entry : spawner->players) {
    Minion* minion = entry.get();
    if (!minion || minion == &player || minion->isDead || !minion->gameObject().activeInHierarchy()) continue;
    const float distance = Vector3::Distance(minion->transform().position(), player.transform().position());
    if (!best || distance < bestDistance) {
      best = minion;
      bestDistance = distance;
    }
  }
  return best;
}

void Autoplay::Track() {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  const float dt = engine::Time::deltaTime();
  if (!spawner || dt <= 0) return;
  // Building a fresh map drops bodies that have left the level. The pointers serve as keys and are
  // not followed.
  std::unordered_map<const engine::Transform*, Motion> next;
  auto note = [&](const engine::Transform& transform) {
    const Vector3 position = transform.position();
    auto known = _tracks.find(&transform);
    Vector3 velocity;
    // Smooths the velocity: 60% of the old value plus 40% of this frame's. From 5 units/s, a move
    // of 0.2 in 0.02 s (10 units/s) gives 3 + 4 = 7.
    if (known != _tracks.end()) velocity = known->second.velocity * 0.6f + (position - known->second.position) / dt * 0.4f;
    next[&transform] = {position, velocity};
  };
  for (const engine::Ref<Minion>& entry : spawner->players) {
    Minion* minion = entry.get();
    if (!minion) continue;
    note(minion->transform());
    if (minion->frisbee) note(minion->frisbee->transform());
  }
  _tracks = std::move(next);
}

Vector3 Autoplay::VelocityOf(const engine::Transform& transform) const {
  auto known = _tracks.find(&transform);
  return known == _tracks.end() ? Vector3{} : known->second.velocity;
}

// Among released discs within 9 units that approach and would pass within 2.2, picks the one with
// the least way left along its heading. A disc at (0, 0) flying along (1, 0) with the player at
// (4, 1) has `along` 4 and `miss` (0, 1), so the player runs (0, 1), further from its path.
Vector2 Autoplay::Dodge(const Player& player) const {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner) return {};
  const Vector2 me = Flat(player.transform().position());
  Vector2 away;
  float nearest = 1e9f;
  for (const engine::Ref<Minion>& entry : spawner->players) {
    Minion* minion = entry.get();
    if (!minion || minion == &player || !minion->frisbee || !minion->frisbee->isReleased) continue;
    const engine::Transform& disc = minion->frisbee->transform();
    const Vector2 offset = me - Flat(disc.position());
    const Vector2 velocity = Flat(VelocityOf(disc));
    const float speed = velocity.magnitude();
    if (speed < 1.0f || offset.magnitude() > 9.0f) continue;
    const Vector2 heading = velocity / speed;
    const float along = Vector2::Dot(offset, heading);
    if (along <= 0) continue;  // moving away
    const Vector2 miss = offset - heading * along;  // from the disc's path to me
    if (miss.magnitude() > 2.2f || along > nearest) continue;
    nearest = along;
    // On a nearly direct hit `miss` is too short to give a direction, so the way out is square to
    // the disc's flight.
    away = miss.magnitude() > 0.05f ? miss.normalized() : Vector2{-heading.y, heading.x};
  }
  return away;
}

// Nothing happened (no knock-out, no score change) for stallSeconds: the level is reported as
// stalled and replayed.
bool Autoplay::Stalled(double now) {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  const int minions = spawner ? int(spawner->players.size()) : 0;
  if (minions != _minionsLeft || GameManager::Score() != _lastScore) {
    _minionsLeft = minions;
    _lastScore = GameManager::Score();
    _lastEvent = now;
  }
  if (now - _lastEvent < stallSeconds) return false;
  Lift();
  // Finish counts the level first, so the finished() test on the next line can prevent a replay
  // after the last one.
  Finish("stalled", true);
  if (GameUi* ui = GameManager::GetGameUi(); ui && !finished()) ui->ReplayGame();
  _state = State::Waiting;
  _stateTime = now;
  return true;
}

// A body that does not move while pushed is against a wall: it walks round it for a moment.
Vector2 Autoplay::AroundWalls(const Player& player, Vector2 stick, double now) {
  // Once a second, unless a detour is running, compares the position with the last check. Less
  // than 0.3 units of movement under a real push turns the stick 90 degrees to a random side for
  // 0.8 s.
  if (now >= _detourUntil && now - _stuckCheck >= 1.0) {
    const bool pushed = stick.magnitude() > 0.3f;
    if (pushed && Vector3::Distance(player.transform().position(), _stuckFrom) < 0.3f) {
      _detour = Vector2{-stick.y, stick.x} * (engine::Random::value() < 0.5f ? 1.0f : -1.0f);
      _detourUntil = now + 0.8;
    }
    _stuckFrom = player.transform().position();
    _stuckCheck = now;
  }
  return now < _detourUntil ? _detour : stick;
}

Vector2 Autoplay::Route(const Player& player, Vector3 goal, double now) {
  const Vector3 here = player.transform().position();
  if (_routePlanned < 0 || now - _routePlanned >= kReplan) {
    _routePlanned = now;
    _route.clear();
    engine::NavMeshPath path;
    // The first corner is left out. A failed or one-corner path leaves the route empty, and the
    // bot heads straight for the goal.
    if (engine::NavMesh::CalculatePath(here, goal, engine::NavMesh::AllAreas, path) && path.corners.size() > 1)
      _route.assign(path.corners.begin() + 1, path.corners.end());
  }
  // Corners reached are passed.
  while (_route.size() > 1 && Flat(_route.front() - here).magnitude() < kCornerReached) _route.erase(_route.begin());
  const Vector2 way = Flat((_route.empty() ? goal : _route.front()) - here);
  const float length = way.magnitude();
  return length > 0.001f ? way / length : Vector2{0, 1};
}

void Autoplay::StepPlaying() {
  const double now = Now();
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (_playStart < 0 && GameManager::GameStart()) _playStart = now;
  if (Stalled(now)) return;
  Track();
  Player* player = spawner ? spawner->youPlayer.get() : nullptr;
  if (!player) {
    Lift();
    return;
  }
  _kills = player->killed;
  // Keeps the finger up for 0.1 s after a throw; calling Finger sooner would start a new touch.
  if (now < _liftUntil) return;
  const TouchPad* pad = TouchPad::instance.get();
  const float radius = pad ? pad->analogRadius() : 60.0f;
  Minion* target = Target(*player);
  if (!target) {
    // Rests the stick at its centre instead of lifting, since a lift would throw.
    Finger(StickBase());
    return;
  }
  const float range = player->maxDistance;
  const float discSpeed = player->frisbeeSpeed > 0 ? player->frisbeeSpeed : 16.0f;
  // The lead added below is velocity times flight time: a target 8 units away with a disc speed of
  // 16 is aimed at 0.5 s ahead, so walking at 2 units/s shifts the aim by 1 unit.
  Vector2 offset = Flat(target->transform().position() - player->transform().position());
  // Lead a walking target by the time the disc needs to get there.
  offset += Flat(VelocityOf(target->transform())) * (offset.magnitude() / discSpeed);
  const float distance = offset.magnitude();
  const Vector2 toward = distance > 0.001f ? offset / distance : Vector2{0, 1};
  Frisbee* disc = player->frisbee.get();
  // A released disc whose throw routine is not running yet counts as still in the hand; once the
  // routine runs it counts as out.
  const bool windingUp = disc && disc->isReleased && !disc->_throwRoutine.running();
  const bool discOut = disc && disc->isReleased && !windingUp;
  Vector2 stick;
  const Vector2 dodge = Dodge(*player);
  if (windingUp) {
    stick = toward * 0.2f;  // keep facing the target until the disc leaves the hand
  } else if (dodge.sqrMagnitude() > 0) {
    stick = dodge;
  } else if (discOut) {
    // Step sideways while the disc is out: returning and incoming discs miss a moving body.
    const Vector2 side{toward.y, -toward.x};
    // Mostly sideways, closing in beyond 70% of the range and backing off inside it.
    stick = side * 0.8f + toward * (distance > range * 0.7f ? 0.4f : -0.3f);
  } else {
    // With a range of 10 the bot walks the route beyond 6 units; nearer, it only pushes lightly to
    // turn toward the target.
    stick = distance > range * 0.6f ? Route(*player, target->transform().position(), now) : toward * 0.3f;
    const Vector2 facing = Flat(player->transform().forward()).normalized();
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const float aim = std::acos(std::clamp(Vector2::Dot(facing, toward), -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    if (GameManager::GameStart() && distance < range * 0.75f && aim < 8.0f) {
      // Returns without calling Finger, which would put the finger straight back down in the same
      // frame.
      Lift();
      _liftUntil = now + 0.1;
      return;
    }
  }
  if (!windingUp) stick = AroundWalls(*player, stick, now);
  Finger(StickBase() + stick * (radius * 0.95f));
}

void Autoplay::StepEnded() {
  const double now = Now();
  if (!_reported) {
    if (now - _stateTime < (_won ? kScoreWait : kButtonDelay)) return;
    Finish(_won ? "won" : "lost", false);
    _reported = true;
    // From here only a preparation that comes after the report moves the bot back to Waiting.
    _prepared = false;
    if (finished()) return;
  }
  if (_prepared) {
    _state = State::Waiting;
    _stateTime = now;
    return;
  }
  // A press lost on a screen that was still opening is repeated.
  if (!_buttonPressed || now - _pressTime > 3.0) {
    GameUi* ui = GameManager::GetGameUi();
    if (_won && replayWonLevels && ui) {
      ui->ReplayGame();
    } else {
      Press(_won ? nextButton.get() : replayButton.get());
    }
    // Set even when there was no button to press; the attempt is then repeated after 3 s, until a
    // level is prepared.
    _buttonPressed = true;
    _pressTime = now;
  }
}

void Autoplay::Finish(const char* outcome, bool stalled) {
  const double seconds = _playStart >= 0 ? Now() - _playStart : 0.0;
  const int score = GameManager::Score();
  ++_totals.levels;
  // Tested before `_won`, which on a stalled level still holds the result of an earlier one.
  if (stalled) ++_totals.stalled;
  else if (_won) ++_totals.won;
  else ++_totals.lost;
  _totals.kills += _kills;
  _totals.score += score;
  _totals.seconds += seconds;
  if (output) {
    *output << LevelLine(GameManager::Level(), outcome, seconds, _kills, score) << "\n";
    // The counter has already gone up, so the total follows the line of the last level.
    if (finished()) *output << TotalLine(_totals) << "\n";
    output->flush();
  }
}

}  // namespace discarena
