#pragma once
// Named physics layers (0 to 31) and masks built from them.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int Count = 32;
// Index of a named layer, or -1 when no layer has that name. Built in: "Default" (0),
// "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4), "UI" (5), "Player" (8),
// "PhysicObject" (9), "Ragdoll" (10), "Wall" (11).
int NameToLayer(std::string_view name);
// Name of a layer, "" when it has none.
std::string LayerToName(int layer);
// Gives a free layer index a name; returns false when the index is out of range.
bool SetLayerName(int layer, std::string name);
}  // namespace Layers

struct LayerMask {
  std::uint32_t value = 0xFFFFFFFFu;
  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }
  // Mask of the named layers; unknown names add nothing.
  template <class... Names>
  static LayerMask GetMask(Names... names) {
    LayerMask mask{0};
    ((mask.value |= Of(Layers::NameToLayer(names)).value), ...);
    return mask;
  }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr LayerMask operator~() const { return {~value}; }
  constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
};

}  // namespace engine
