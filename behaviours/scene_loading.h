#pragma once
// Background scene loads started after a short delay, with an optional progress bar and
// actions run once the new scene is up, and the two bars that show a value 0..1.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"

namespace engine::ui {
class Image;
}

namespace discarena {

// A read-write value of type N.
template <class N>
class IValue {
 public:
  virtual ~IValue() = default;
  virtual N value() const = 0;
  virtual void SetValue(N value) = 0;
};

// Base of components that show one float.
class FloatValue : public engine::Component, public IValue<float> {};

// Shows its value as the width of its own rectangle: minWidht at 0, maxWidht at 1 and above.
class BarUI : public FloatValue {
 public:
  float minWidht = 0;    // canvas units at value 0
  float maxWidht = 100;  // canvas units at value 1

  float value() const override { return _value; }
  // Stores the value as given; the width uses it limited to 0..1 and the height stays.
  void SetValue(float value) override;

 private:
  float _value = 0;
};

// Shows its value as the fill amount of an image.
class BarFillUI : public FloatValue {
 public:
  void SetFillImage(engine::ui::Image* image);
  float value() const override { return _value; }
  void SetValue(float value) override;

 private:
  engine::Ref<engine::ui::Image> _fillImage;
  float _value = 0;
};

// Loads the scene named sceneName in the background timeToStar seconds after LoadScene, runs
// endAction once the scene is up and makes it the active scene.
class LoadeScene : public engine::Component {
 public:
  std::string sceneName;
  engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
  float timeToStar = 2;    // seconds of scaled game time before the load starts
  bool loadOnstar = false;  // start on the first frame
  // Run in order when the load completes (a failing action is logged, the others still run).
  std::vector<std::function<void()>> endAction;

  // Starts the loading routine (for buttons); each call starts one more.
  void LoadScene();
  void Start() override;
  // The operation of the last load that began, or null.
  const std::shared_ptr<engine::AsyncOperation>& operation() const { return _operation; }

 protected:
  virtual engine::Routine LoadSceneRoutine();
  // Starts the background load with its completion handler; null when the scene is unknown.
  std::shared_ptr<engine::AsyncOperation> BeginLoad();

  std::shared_ptr<engine::AsyncOperation> _operation;
};

// LoadeScene that shows the load's progress (+ 0.1, so 0.9 reads as full) on progressValue.
class LoadeSceneBar : public LoadeScene {
 public:
  engine::Ref<FloatValue> progressValue;  // required

 protected:
  engine::Routine LoadSceneRoutine() override;
};

// Loads a scene by build index, shows the progress when progressValue is set and destroys
// `root` (the loading screen) 3 seconds after the load is done.
class LoadSceneBarIndex : public engine::Component {
 public:
  int indexScene = 0;  // build index, 0 to the registered count − 1
  engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
  float timeToStar = 2;  // seconds
  bool loadOnstar = false;
  engine::Ref<FloatValue> progressValue;  // optional
  engine::Ref<engine::GameObject> root;
  std::vector<std::function<void()>> endAction;

  void LoadScene();
  void Start() override;

 private:
  engine::Routine LoadSceneRoutine();
};

}  // namespace discarena
