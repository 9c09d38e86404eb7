#pragma once
// Scene lighting: a directional key light shining along its transform's forward, or the ambient
// fill (a sky colour from above and a ground colour from below). Without any light the scene
// gets a warm key from above and one side and a cool ambient fill.

#include "engine/core/component.h"
#include "engine/render/frame_packet.h"

namespace engine {

enum class LightType { Directional, Ambient };

class Light : public Component {
 public:
  LightType type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  // Directional: the light's colour. Ambient: the sky colour.
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Ambient only: the colour from below.
  Color groundColor() const { return ground_; }
  void SetGroundColor(Color color) { ground_ = color; }
  // Multiplier, 0..8.
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = Mathf::Clamp(intensity, 0.0f, 8.0f); }

  // The defaults used when a scene has no light of a kind.
  static LightData DefaultKey();
  static AmbientData DefaultAmbient();

  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType type_ = LightType::Directional;
  Color color_{1.0f, 0.95f, 0.86f, 1};
  Color ground_{0.22f, 0.20f, 0.27f, 1};
  float intensity_ = 0.65f;
};

}  // namespace engine
