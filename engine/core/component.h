#pragma once
// Base of every behaviour attached to a game object. Lifecycle, in the order a component
// sees it: Awake (when created, or on first activation when created inactive), OnEnable,
// Start (before its first Update), then each frame FixedUpdate (zero or more times), Update,
// LateUpdate; contact callbacks after each physics step; OnDisable, OnDestroy;
// OnApplicationPause, OnApplicationQuit. Only the per-frame steps a class overrides are called.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and set up.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component; it runs at once up to its first wait.
  // Refused (empty handle, warning) while the object is inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}

 protected:
  // Class families that GameObject::GetComponent recognises by a bit instead of a dynamic_cast.
  // A class that claims one declares `using ComponentFamilyClass = ItsOwnName;` and
  // `static constexpr unsigned char kComponentFamily = <its bit>;` and joins the family in its
  // constructor, so the bit is set on it and on everything derived from it.
  enum FamilyBit : unsigned char { RectTransformFamily = 1, GraphicFamily = 2, CanvasFamily = 4 };
  void JoinFamily(unsigned char bit) { families_ |= bit; }

 private:
  friend class GameObject;
  friend class World;

  enum Phase { FixedPhase = 0, UpdatePhase = 1, LatePhase = 2, PhaseCount = 3 };
  static constexpr unsigned char TriggerStayFlag = 8u;  // beside the phase bits: overrides OnTriggerStay

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool listening_ = false;    // OnEnable ran, OnDisable not yet
  bool destroying_ = false;
  bool startQueued_ = false;
  unsigned char phases_ = 0;  // bit per Phase the class overrides, and TriggerStayFlag
  unsigned char families_ = 0;  // FamilyBit of each family the object belongs to
  int slots_[PhaseCount] = {-1, -1, -1};
  std::vector<std::shared_ptr<RoutineControl>> routines_;
};

}  // namespace engine
