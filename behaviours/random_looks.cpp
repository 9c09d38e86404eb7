/*
 * Gives object copies varied looks by drawing once from lists or ranges. The material and colour
 * components draw in Start and leave the object as it was when their list is empty, which also
 * keeps Pick from indexing an empty list; the scale is drawn in Awake.
 */
#include "behaviours/random_looks.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"

namespace discarena {

namespace {
// A uniform entry of a non-empty list.
template <class T>
const T& Pick(const std::vector<T>& list) {
  // Int includes its upper bound, hence size - 1.
  return list[size_t(engine::Random::Int(0, int(list.size()) - 1))];
}
}  // namespace

void RandomGroupMaterial::Start() {
  if (materialRandoms.empty()) return;
  _material = Pick(materialRandoms);
  for (auto& renderer : meshRenderers) {
    if (engine::MeshRenderer* target = renderer.get()) target->SetMaterial(_material);
  }
}

void RandomImageColor::Start() {
  if (colorsRandoms.empty()) return;
  if (auto* image = GetComponent<engine::ui::Image>()) image->SetColor(Pick(colorsRandoms));
}

void RandomMaterial::Start() {
  if (materialRandoms.empty()) return;
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetMaterial(Pick(materialRandoms));
}

void RandomScale::Awake() {
  const float u1 = engine::Random::value();
  const float u2 = engine::Random::value();
  const float u3 = engine::Random::value();
  // With a minimum of 1, a maxScale of 0.5 and a draw of 0.4, an axis becomes 1.2.
  transform().SetLocalScale(
      {minScale.x + u1 * maxScale.x, minScale.y + u2 * maxScale.y, minScale.z + u3 * maxScale.z});
}

}  // namespace discarena
