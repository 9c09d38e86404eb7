#pragma once
// Random looks for copies of an object: a material shared by a group, a material or an image
// colour of its own, a scale within a range.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace discarena {

// On its first frame gives every listed renderer the same material, drawn from materialRandoms.
class RandomGroupMaterial : public engine::Component {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
  std::vector<std::shared_ptr<engine::Material>> materialRandoms;

  // The material chosen for the group; null before the first frame or with an empty list.
  const std::shared_ptr<engine::Material>& material() const { return _material; }

  void Start() override;

 private:
  std::shared_ptr<engine::Material> _material;
};

// On its first frame sets its own image's colour to one drawn from colorsRandoms.
class RandomImageColor : public engine::Component {
 public:
  std::vector<engine::Color> colorsRandoms;
  void Start() override;
};

// On its first frame sets its own mesh renderer's material to one drawn from materialRandoms.
class RandomMaterial : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Material>> materialRandoms;
  void Start() override;
};

// When created, sets the local scale to minScale plus a random part of maxScale on each axis
// (maxScale is the largest addition, not the largest scale).
class RandomScale : public engine::Component {
 public:
  engine::Vector3 minScale{1, 1, 1};
  engine::Vector3 maxScale;
  void Awake() override;
};

}  // namespace discarena
