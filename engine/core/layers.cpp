/*
 * Looks up and changes layer names in one table shared by the whole process and filled with the
 * built-in names on first use.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::Count>& Names() {
  static std::array<std::string, Layers::Count> names = [] {
    std::array<std::string, Layers::Count> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Player";
    n[9] = "PhysicObject";
    n[10] = "Ragdoll";
    n[11] = "Wall";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match layer 3.
  if (name.empty()) return -1;
  auto& names = Names();
  // The lowest index wins when two layers share a name.
  for (int i = 0; i < Count; ++i) {
    if (names[size_t(i)] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= Count) return "";
  return Names()[size_t(layer)];
}

bool Layers::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= Count) return false;
  Names()[size_t(layer)] = std::move(name);
  return true;
}

}  // namespace engine
