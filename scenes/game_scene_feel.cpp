// How the game scene answers what happens in a fight: sparks where a disc glances off something, a pop where an orb is taken, a hit-stop and a jolt of the camera when the player
// knocks someone out, and the player's own knock-out played out in slow motion with the name of
// whoever threw, before the lose screen. Also the music loop, which follows the sound setting.

#include <algorithm>
#include <string>

#include "arena/spawner_in_polygon.h"
#include "combat/combat_events.h"
#include "combat/minion.h"
#include "combat/player.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/audio_manager.h"
#include "game/camera_manager.h"
#include "game/game_manager.h"
#include "game/game_ui.h"
#include "game/time_effects.h"
#include "scenes/game_scene.h"
#include "scenes/game_scene_parts.h"

namespace discarena::game_scene_parts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr Color kSpark = Color::FromRgb(0xFF, 0xF1, 0xC1);
constexpr Color kOrbGlow = Color::FromRgb(0x7D, 0xF9, 0xFF);

// A burst of small bright particles, moved to where each burst happens (particles live in
// world space, so earlier bursts stay where they were).
engine::ParticleSystem* MakeBurst(engine::World& world, const char* name, float speed, float size) {
  GameObject* object = world.CreateGameObject(name);
  auto* burst = object->AddComponent<engine::ParticleSystem>();
  burst->main().playOnAwake = false;
  burst->main().startLifetime = {0.18f, 0.35f};
  burst->main().startSpeed = {speed * 0.5f, speed};
  burst->main().startSize = {size * 0.6f, size};
  burst->main().gravityModifier = 0.4f;
  burst->main().maxParticles = 200;
  burst->SetRateOverTime(0);
  burst->SetShape(engine::ParticleSystem::Shape::Sphere, 0.15f);
  burst->SetSizeOverLifetime(1, 0);
  burst->SetColorOverLifetime(Color::white(), {1, 1, 1, 0});
  return burst;
}

void Burst(engine::ParticleSystem* system, Vector3 at, Color color, int count) {
  if (!system) return;
  system->transform().SetPosition(at);
  system->main().startColor = color;
  system->Emit(count);
}

bool IsPlayer(const Minion* minion) { return dynamic_cast<const Player*>(minion) != nullptr; }

// Plays the looping "Music" while the sound setting is on, stops it while it is off.
class MusicLoop : public engine::Component {
 public:
  void Update() override {
    AudioManager* audio = AudioManager::instance.get();
    if (!audio) return;
    auto it = std::find_if(audio->sounds.begin(), audio->sounds.end(),
                           [](const std::shared_ptr<Sound>& s) { return s && s->name == "Music"; });
    if (it == audio->sounds.end() || !(*it)->source) return;
    engine::AudioSource& source = *(*it)->source;
    if (audio->soundEnabled && !source.isPlaying()) audio->Play("Music");
    else if (!audio->soundEnabled && source.isPlaying()) source.Stop();
  }
};

}  // namespace

void AddGameFeel(engine::World& world, GameScene& scene) {
  GameObject* effects = world.CreateGameObject("TimeEffects");
  effects->AddComponent<TimeEffects>();
  world.CreateGameObject("Music")->AddComponent<MusicLoop>();
  engine::ParticleSystem* sparks = MakeBurst(world, "HitSparks", 6, 0.16f);
  engine::ParticleSystem* pops = MakeBurst(world, "OrbPops", 3.5f, 0.2f);
  engine::Ref<engine::ParticleSystem> sparksRef(sparks), popsRef(pops);
  engine::Ref<CameraManager> cameras = scene.cameras;
  engine::Ref<GameUi> ui = scene.ui;
  engine::Ref<engine::ui::Text> banner = scene.knockOutBanner, loseLine = scene.loseByLine;
  auto shake = [cameras](float amplitude, float seconds) {
    if (cameras && cameras->brainCam) cameras->brainCam->Shake(amplitude, seconds);
  };

  CombatEvents& events = CombatEvents::Of(world);
  // Sparks where a disc glances off something (its "tok" is the session's ricochet sound).
  events.ricochet.Subscribe([sparksRef](const RicochetEvent& hit) {
    Burst(sparksRef.get(), hit.point, kSpark, hit.offDisc ? 14 : 8);
  });
  events.orbTaken.Subscribe([popsRef](const OrbEvent& orb) {
    Burst(popsRef.get(), orb.point, kOrbGlow, 10);
    if (IsPlayer(orb.collector)) AudioManager::play("Pop");
  });
  events.knockOut.Subscribe([sparksRef, shake, banner, loseLine](const KnockOutEvent& hit) {
    const Color tint = hit.victim ? hit.victim->color() : kSpark;
    Burst(sparksRef.get(), hit.point + Vector3{0, 0.8f, 0}, tint, 24);
    TimeEffects* time = TimeEffects::instance.get();
    if (IsPlayer(hit.victim)) {
      // The player's own fall: a second of slow motion on the ragdoll, who threw, then the card.
      if (time) time->SlowMotion(0.3f, 1.0f);
      shake(0.25f, 0.35f);
      const std::string by = hit.thrower && !hit.thrower->namePlayer.empty() ? hit.thrower->namePlayer : "a disc";
      if (banner) {
        banner->SetText("Knocked out by " + by);
        banner->gameObject().SetActive(true);
      }
      if (loseLine) loseLine->SetText("by " + by);
    } else if (IsPlayer(hit.thrower)) {
      if (time) time->HitStop(0.08f);
      shake(0.3f, 0.22f);
    }
  });

  // A new level starts at normal speed, with nothing left over from the last knock-out.
  if (GameManager* manager = scene.manager.get()) {
    manager->levelPrepared.Subscribe([banner] {
      if (TimeEffects* time = TimeEffects::instance.get()) time->Clear();
      if (banner) banner->gameObject().SetActive(false);
    });
  }
  if (GameUi* screens = ui.get()) screens->loseCardDelay = kLoseCardDelay;
}

}  // namespace discarena::game_scene_parts
