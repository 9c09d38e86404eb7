#pragma once
// The splash screen's image as the arena colours see it: a material of its own with a second
// colour "_Color2", and a colour. A screen hands its image over through SplashImageOf or its own
// implementation.

#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace discarena {

class SplashImage {
 public:
  virtual ~SplashImage() = default;
  // Gives the image its own copy of its current material, so tints leave the shared one alone.
  virtual void UseOwnMaterialCopy() = 0;
  // The image's material, or null.
  virtual engine::Material* material() = 0;
  // The image's own colour.
  virtual void SetColor(engine::Color color) = 0;
};

// A splash image drawn by a renderer (the first material slot; the colour is its "_BaseColor").
// Reads as absent once the renderer is destroyed.
class RendererSplashImage : public SplashImage {
 public:
  explicit RendererSplashImage(engine::Renderer* renderer) : renderer_(renderer) {}
  void UseOwnMaterialCopy() override {
    if (engine::Renderer* renderer = renderer_.get()) {
      if (auto current = renderer->sharedMaterial()) renderer->SetSharedMaterial(std::make_shared<engine::Material>(*current));
    }
  }
  engine::Material* material() override {
    engine::Renderer* renderer = renderer_.get();
    return renderer ? renderer->sharedMaterial().get() : nullptr;
  }
  void SetColor(engine::Color color) override {
    if (engine::Material* own = material()) own->SetColor(color);
  }

 private:
  engine::Ref<engine::Renderer> renderer_;
};

// The splash tint: "_Color2" takes the colour, the image's own colour the colour lightened by
// 20 % towards white (alpha included).
void TintSplash(SplashImage& image, engine::Color color);

}  // namespace discarena
