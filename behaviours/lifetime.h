#pragma once
// How long objects live: destruction after a time, children that leave their parent, timed
// return of pooled objects to the scene's spawner, and objects kept across scene changes.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace discarena {

// Destroys its object `time` seconds (scaled game time) after its first frame.
class AutoDestroy : public engine::Component {
 public:
  float time = 0;  // seconds
  void Start() override;
};

// On its first frame moves every listed child up to this object's parent. With autoDestroy the
// children are destroyed with this object, except while the game is quitting.
class ChildrenDetach : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> Children;
  bool autoDestroy = false;

  void Start() override;
  void OnDestroy() override;

  // The game's quit flag. The session controller installs its own (GameManager::GameQuit);
  // until then, and always in addition, the world's quitting flag counts. Empty restores that.
  static void SetGameQuitQuery(std::function<bool()> query);
  static bool GameQuitting(const engine::World& world);
};

// On pooled objects: each time the object becomes active it waits a random time between
// mintime and maxTime seconds, then hands itself back to the scene spawner's pools.
class ReturnObjTimer : public engine::Component {
 public:
  float mintime = 1;  // seconds
  float maxTime = 5;  // seconds

  void OnEnable() override;
  // Seconds of the wait that started at the last activation.
  float timerToDestroyValue() const { return timerToDestroy; }

 private:
  engine::Routine ReturnLater();
  float timerToDestroy = 0;
};

// Keeps its object across scene changes (the object must be at the scene root).
class DontDestroy : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace discarena
