#pragma once
// The showcase: everything the presentation layer draws, in one small scene. An arena floor in
// its border ring with a few walls, two minion figures, a spinning disc circling with its trail,
// a particle burst every second, the HUD ("Stage 01", a kill counter with its icon, the
// slide-to-play finger and a Play button), and the camera blending from the high start view to
// the play view that frames the figures.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace discarena {

struct ShowcaseOptions {
  // Opens the audio device when the world draws into a window (never when headless).
  bool openAudio = true;
  // Seconds on the start view before the blend to the play view begins.
  float startViewSeconds = 1.0f;
};

// Names of the showcase's objects, for tests and tools.
inline constexpr const char* kShowcaseButton = "PlayButton";
inline constexpr const char* kShowcaseStageLabel = "StageLabel";
inline constexpr const char* kShowcaseHud = "HUD";

// Builds the showcase into the world's active scene.
void BuildShowcaseScene(engine::World& world);
void BuildShowcaseScene(engine::World& world, const ShowcaseOptions& options);

// The HUD's behaviour: counts clicks on the Play button and answers each with a burst, a chime
// and the label "Go!".
class ShowcaseHud : public engine::Component {
 public:
  int clicks() const { return clicks_; }
  engine::ui::Button* button() const { return button_.get(); }
  engine::ui::Text* stageLabel() const { return stage_.get(); }

  void Setup(engine::ui::Button* button, engine::ui::Text* buttonLabel, engine::ui::Text* stage,
             engine::ParticleSystem* burst, engine::AudioSource* audio);
  void OnClick();

 private:
  engine::Ref<engine::ui::Button> button_;
  engine::Ref<engine::ui::Text> buttonLabel_, stage_;
  engine::Ref<engine::ParticleSystem> burst_;
  engine::Ref<engine::AudioSource> audio_;
  std::shared_ptr<engine::AudioClip> chime_;
  int clicks_ = 0;
};

}  // namespace discarena
