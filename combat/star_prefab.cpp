/*
 * Wraps a star piece's build function in a new one that builds the piece, adds the pick-up
 * component to the same root and hands it a child particle effect. Nothing is created until the
 * returned template's build runs on a root object. The effect is left inactive until the pick-up's
 * touch handler activates and plays it.
 */
#include "combat/star_prefab.h"

#include <memory>

#include "combat/star_triger.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace discarena {

namespace {
engine::ParticleSystem* MakeSparkles(engine::GameObject& root) {
  engine::GameObject* effect = root.world().CreateGameObject("CollectEffect", &root.transform());
  effect->transform().SetLocalPosition({0, 0.6f, 0});
  auto* sparkles = effect->AddComponent<engine::ParticleSystem>();
  auto& main = sparkles->main();
  main.duration = 0.5f;
  main.loop = false;
  main.playOnAwake = false;
  main.startLifetime = {0.35f, 0.6f};
  main.startSpeed = {2.5f, 4.5f};
  main.startSize = {0.12f, 0.25f};
  main.startColor = engine::Color::FromRgb(255, 214, 64);
  main.gravityModifier = 0.3f;
  main.maxParticles = 40;
  // With no continuous rate, the single burst of 24 at time 0 is the whole emission, below the cap
  // of 40.
  sparkles->SetRateOverTime(0);
  sparkles->SetBursts({{0.0f, 24}});
  sparkles->SetShape(engine::ParticleSystem::Shape::Sphere, 0.2f);
  sparkles->SetColorOverLifetime(engine::Color::white(), {1, 1, 1, 0});
  sparkles->SetSizeOverLifetime(1.0f, 0.2f);
  // Made on the first call and shared by the sparkles of later stars.
  static auto material = [] {
    auto made = std::make_shared<engine::Material>();
    made->SetColor("_BaseColor", engine::Color::FromRgb(255, 230, 120));
    return made;
  }();
  sparkles->SetSharedMaterial(material);
  effect->SetActive(false);  // shown and played at the pick-up
  return sparkles;
}
}  // namespace

engine::Prefab StarPrefab(engine::Prefab piece) {
  engine::Prefab star;
  star.name = piece.name.empty() ? "Star" : piece.name;
  // `piece` is captured by value, so the template does not depend on the caller's copy.
  star.build = [piece](engine::GameObject& root) {
    if (piece) piece.build(root);
    auto* pickUp = root.AddComponent<StarTriger>();
    pickUp->root = &root;
    pickUp->onCollectedParticle = MakeSparkles(root);
  };
  return star;
}

}  // namespace discarena
