/*
 * Turns the arena that RenderDemo::BuildShowcase returns into a moving presentation.
 * BuildShowcaseScene puts an Orbit on each disc, then hands the same DemoScene to BuildDirector
 * for the cameras and to BuildHud for the overlay. Once built, the scene runs from its components'
 * update calls. ViewSwitch raises a priority, CameraBrain blends between the virtual cameras, and
 * LensSync copies the resulting field of view to the real camera. Clicks take their own path, from
 * the button's event to ShowcaseHud::OnClick.
 */
#include "scenes/showcase_scene.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth_clips.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/game_object.h"
#include "scenes/demo_scene.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_system.h"

namespace discarena {

using namespace engine;
using namespace engine::ui;

namespace {

// Circles its object about a centre in the x/z plane.
class Orbit : public Component {
 public:
  // Its y is also the height the object keeps, since the circling offset has no y part.
  Vector3 center;
  float radius = 2.8f;
  // Must not be 0, because Update divides by it; a negative value turns the other way.
  float secondsPerTurn = 3;
  void Update() override {
    // Scaled by frame time, so the pace does not depend on the frame rate: at 3 s per turn, a 0.05
    // s frame adds 0.05 / 3 × 2π ≈ 0.105 radians, or 6°.
    angle_ += Time::deltaTime() / secondsPerTurn * 2 * Mathf::PI;
    transform().SetPosition(center + Vector3{std::cos(angle_) * radius, 0, std::sin(angle_) * radius});
  }

 private:
  float angle_ = 0;
};

// Gives the real camera the director's lens and tells the director the screen's shape.
class LensSync : public Component {
 public:
  void LateUpdate() override {
    auto* brain = GetComponent<CameraBrain>();
    auto* camera = GetComponent<Camera>();
    if (!brain || !camera) return;
    // A height of 0 counts as 1 to avoid dividing by zero. Both sides become floats first: 1080 /
    // 1920 must give 0.5625, not 0.
    brain->SetAspect(float(Screen::width()) / float(std::max(Screen::height(), 1)));
    camera->SetFieldOfView(brain->fieldOfView());
  }
};

// Raises the play camera above the start camera after a while, which starts the blend.
class ViewSwitch : public Component {
 public:
  Ref<VirtualCamera> playCamera;
  float delay = 1;
  void Update() override {
    elapsed_ += Time::deltaTime();
    // The clock also runs while no play camera is set, so one assigned after the delay takes over
    // at the next update.
    if (elapsed_ < delay || !playCamera) return;
    playCamera->SetPriority(30);
    // Switching itself off makes this a one-time change; otherwise the priority would be set again
    // every frame.
    SetEnabled(false);
  }

 private:
  float elapsed_ = 0;
};

// Slides the hint finger from side to side.
class SlideHint : public Component {
 public:
  void Update() override {
    time_ += Time::deltaTime();
    auto* rect = GetComponent<RectTransform>();
    // Swings between -150 and 150 canvas units, one cycle in 2π / 2.4 ≈ 2.6 s, and keeps the
    // height the layout gave it.
    if (rect) rect->SetAnchoredPosition({std::sin(time_ * 2.4f) * 150.0f, rect->anchoredPosition().y});
  }

 private:
  float time_ = 0;
};

// `parent` must not be null: its transform is taken without a check.
GameObject* UiObject(World& world, const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject* object = world.CreateGameObject(name, &parent->transform());
  object->AddComponent<RectTransform>()->Set(anchorMin, anchorMax, pivot, position, size);
  return object;
}

Text* AddLabel(GameObject* object, const char* text, float size, TextAnchor alignment) {
  auto* label = object->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetShadow(true);
  label->SetRaycastTarget(false);
  return label;
}

// The HUD's icon sheet: a gold coin and a red kill marker, 64 pixels each, side by side.
void RegisterIcons(World& world) {
  auto texture = std::make_shared<Texture>(128, 64);
  const auto coin = UiSprites::Circle(64)->texture;
  const auto mark = UiSprites::Arrow(64)->texture;
  const Color gold = Color::FromRgb(0xFF, 0xC8, 0x2E), rim = Color::FromRgb(0xD9, 0x8A, 0x10);
  const Color red = Color::FromRgb(0xE8, 0x3A, 0x3A);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixels 0 to 63 have their middle at 31.5. On the middle row, x = 55 lies about 23.5 away
      // and is gold, while x = 56 lies about 24.5 away and is rim.
      const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
      const Color face = std::sqrt(dx * dx + dy * dy) > 24 ? rim : gold;
      // Only the alpha comes from the ready-made shapes, so they give the outline and the colours
      // are chosen here.
      texture->SetPixel(x, y, {face.r, face.g, face.b, coin->GetPixel(x, y).a});
      texture->SetPixel(64 + x, y, {red.r, red.g, red.b, mark->GetPixel(x, y).a});
    }
  texture->Apply();
  // Two columns and one row, so index 0 is the coin and index 1 the red marker. The counter labels
  // in BuildHud use this name and these indices.
  UiSystem::Of(world).spriteSheets().Register("HudIcons", {texture, 2, 1});
}

void BuildDirector(World& world, const DemoScene& demo, const ShowcaseOptions& options) {
  GameObject& eye = demo.camera->gameObject();
  auto* brain = eye.AddComponent<CameraBrain>();
  brain->SetDefaultBlend({BlendStyle::EaseInOut, 2.0f});
  eye.AddComponent<LensSync>();

  // The start view: the whole arena from high above, 65° down.
  const float pitch = 65 * Mathf::Deg2Rad, distance = 34;
  // With 65° this is about (0, -0.91, 0.42). Stepping back 34 units from (0, 0, 0.5) puts the
  // camera near (0, 30.8, -13.9), looking at that point.
  const Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
  GameObject* start = world.CreateGameObject("StartCamera");
  start->transform().SetPositionAndRotation(Vector3{0, 0, 0.5f} - forward * distance, Quaternion::LookRotation(forward));
  auto* startCamera = start->AddComponent<VirtualCamera>();
  // Above the play camera's 10 and below the 30 that ViewSwitch sets later; the three values must
  // keep this order for the views to change.
  startCamera->SetPriority(20);
  startCamera->SetFieldOfView(50);

  // The play view: from behind the near side, framing the figures and the disc.
  GameObject* group = world.CreateGameObject("PlayTargets");
  auto* targets = group->AddComponent<CameraTargetGroup>();
  for (GameObject* minion : demo.minions) targets->AddMember(&minion->transform(), 1, 1.2f);
  for (GameObject* disc : demo.discs) targets->AddMember(&disc->transform(), 1, 0.8f);
  GameObject* play = world.CreateGameObject("PlayCamera");
  auto* playCamera = play->AddComponent<VirtualCamera>();
  playCamera->SetBody(CameraBody::FrameGroup);
  playCamera->SetFollow(&group->transform());
  playCamera->SetFieldOfView(50);
  playCamera->SetPriority(10);
  // Taken by reference so that the values below reach the camera's own settings; a copy would lose
  // them.
  GroupFraming& framing = playCamera->groupFraming();
  framing.pitch = 52;
  framing.padding = 0.25f;
  framing.minDistance = 10;

  // With the default options the blend begins after 1 s and takes the 2 s set above, so the play
  // view is reached at about 3 s.
  auto* change = eye.AddComponent<ViewSwitch>();
  change->playCamera = Ref<VirtualCamera>(playCamera);
  change->delay = options.startViewSeconds;
}

// The icons are registered before the labels that name them, and ShowcaseHud comes last because
// its Setup needs the button, labels and audio source made here.
void BuildHud(World& world, const DemoScene& demo, const ShowcaseOptions& options) {
  RegisterIcons(world);
  GameObject* hud = world.CreateGameObject(kShowcaseHud);
  hud->AddComponent<Canvas>();
  // The world's audio exists before the first click: a system added while the world runs its
  // systems (a click arrives in the input phase) would disturb that pass.
  AudioSystem::Of(world);
  auto* audio = hud->AddComponent<AudioSource>();
  audio->SetVolume(0.8f);

  GameObject* stage = UiObject(world, kShowcaseStageLabel, hud, {0, 1}, {1, 1}, {0.5f, 1}, {0, -110}, {0, 160});
  Text* stageText = AddLabel(stage, "Stage 01", 110, TextAnchor::MiddleCenter);

  GameObject* kills = UiObject(world, "KillCounter", hud, {1, 1}, {1, 1}, {1, 1}, {-60, -300}, {360, 100});
  AddLabel(kills, "<sprite=\"HudIcons\" index=1> 3", 72, TextAnchor::MiddleRight);
  GameObject* score = UiObject(world, "ScoreCounter", hud, {0, 1}, {0, 1}, {0, 1}, {60, -300}, {360, 100});
  AddLabel(score, "<sprite=\"HudIcons\" index=0> 120", 72, TextAnchor::MiddleLeft);

  GameObject* hint = UiObject(world, "SlideHint", hud, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 620}, {190, 190});
  auto* finger = hint->AddComponent<Image>();
  finger->SetSprite(UiSprites::Finger(128));
  finger->SetColor({1, 1, 1, 0.92f});
  finger->SetRaycastTarget(false);
  hint->AddComponent<SlideHint>();
  GameObject* hintText = UiObject(world, "SlideText", hud, {0, 0}, {1, 0}, {0.5f, 0}, {0, 760}, {0, 90});
  AddLabel(hintText, "Slide to play", 64, TextAnchor::MiddleCenter);

  GameObject* buttonObject = UiObject(world, kShowcaseButton, hud, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 220}, {600, 190});
  auto* plate = buttonObject->AddComponent<Image>();
  plate->SetSprite(UiSprites::RoundedRect(48));
  plate->SetType(ImageType::Sliced);
  // The border matches the sprite's corner radius of 48, so the corners keep their shape while the
  // middle stretches to 600 × 190.
  plate->SetBorder(SpriteBorder::All(48));
  plate->SetColor(Color::FromRgb(0xFF, 0x8A, 0x1F));
  auto* button = buttonObject->AddComponent<Button>();
  GameObject* labelObject = UiObject(world, "Label", buttonObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Text* label = AddLabel(labelObject, "Play", 96, TextAnchor::MiddleCenter);

  hud->AddComponent<ShowcaseHud>()->Setup(button, label, stageText, demo.burst, audio);
  // The cast succeeds only for a NullBackend, which draws nothing, so a headless run leaves the
  // audio device closed even when openAudio is set.
  if (options.openAudio && !dynamic_cast<NullBackend*>(&RenderSystem::Of(world).backend()))
    AudioSystem::Of(world).OpenDevice();
}

}  // namespace

// Call once: a second call with the same button would subscribe again, and every click would then
// count twice. A null button skips the subscription, but the other references are still stored.
void ShowcaseHud::Setup(Button* button, Text* buttonLabel, Text* stage, ParticleSystem* burst, AudioSource* audio) {
  button_ = Ref<Button>(button);
  buttonLabel_ = Ref<Text>(buttonLabel);
  stage_ = Ref<Text>(stage);
  burst_ = Ref<ParticleSystem>(burst);
  audio_ = Ref<AudioSource>(audio);
  chime_ = SynthClips::PickUp();
  // The button may outlive this component, so the handler tests a Ref to it before using the
  // captured `this`.
  if (button) button->onClick.Subscribe([this, self = Ref<ShowcaseHud>(this)] {
    if (self) OnClick();
  });
}

// Each reference is tested on its own, so a missing label, burst or audio source drops only its
// own answer, and the click still counts.
void ShowcaseHud::OnClick() {
  ++clicks_;
  if (Text* label = buttonLabel_.get()) label->SetText("Go!");
  if (ParticleSystem* burst = burst_.get()) burst->Emit(40);
  if (AudioSource* audio = audio_.get()) audio->PlayOneShot(chime_);
}

void BuildShowcaseScene(World& world) { BuildShowcaseScene(world, ShowcaseOptions{}); }

void BuildShowcaseScene(World& world, const ShowcaseOptions& options) {
  const DemoScene demo = RenderDemo::BuildShowcase(world);
  for (GameObject* disc : demo.discs) {
    auto* orbit = disc->AddComponent<Orbit>();
    // Keeps the height the disc was built at and circles the same ground point the start camera
    // looks at.
    orbit->center = {0, disc->transform().position().y, 0.5f};
  }
  BuildDirector(world, demo, options);
  BuildHud(world, demo, options);
}

}  // namespace discarena
