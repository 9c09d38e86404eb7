/*
 * Stores a material's properties in per-type lists keyed by PropertyId, with a process-wide table
 * turning names into ids. Getters fall back to defaults for unset properties, and surface()
 * gathers the built-in ones into a cached struct that is rebuilt when version_ has moved on.
 */
#include "engine/render/material.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
// An id is the table's size at insertion, so the built-in names get 0 to 4 and must keep the order
// of the header's constants. Names are not removed, which keeps ids unique.
struct Names {
  std::mutex lock;
  std::unordered_map<std::string, PropertyId> ids;
  Names() {
    // In the order of the constants in the header.
    for (const char* name : {"_BaseColor", "_Color2", "_BaseMap", "_Glossiness", "_Emission"})
      ids.emplace(name, PropertyId(ids.size()));
  }
};
Names& PropertyNames() {
  static Names names;
  return names;
}
}  // namespace

// The size is read before the insertion, so the first name beyond the built-in five gets 5; a
// known name keeps its id. The lock covers both the search and the insertion.
PropertyId Material::PropertyToId(std::string_view name) {
  Names& names = PropertyNames();
  std::lock_guard<std::mutex> guard(names.lock);
  auto [it, added] = names.ids.try_emplace(std::string(name), PropertyId(names.ids.size()));
  return it->second;
}

Material::Material(ShaderKind shader, Color baseColor, std::string name) : name_(std::move(name)), shader_(shader) {
  colors_.emplace_back(kBaseColor, baseColor);
}

// Textures are shared with the source, not duplicated. The version and the cached surface are left
// out, so the copy starts with its own.
Material::Material(const Material& other)
    : name_(other.name_), shader_(other.shader_), colors_(other.colors_), floats_(other.floats_),
      textures_(other.textures_), scales_(other.scales_), offsets_(other.offsets_) {}

void Material::SetShader(ShaderKind shader) {
  shader_ = shader;
  ++version_;
}

void Material::SetColor(PropertyId id, Color color) { Put(colors_, id, color); }

Color Material::GetColor(PropertyId id) const {
  if (const Color* found = Find(colors_, id)) return *found;
  return id == kBaseColor ? Color::white() : Color::clear();
}

// A texture scale or offset alone does not count as having the property.
bool Material::HasProperty(PropertyId id) const { return Find(colors_, id) || Find(floats_, id) || Find(textures_, id); }

void Material::SetFloat(PropertyId id, float value) { Put(floats_, id, value); }

float Material::GetFloat(PropertyId id) const {
  const float* found = Find(floats_, id);
  return found ? *found : 0.0f;
}

void Material::SetTexture(PropertyId id, std::shared_ptr<Texture> texture) { Put(textures_, id, std::move(texture)); }

// Returns a reference, so the empty result has to be a static; copy the pointer if the material
// may change while it is in use.
const std::shared_ptr<Texture>& Material::GetTexture(PropertyId id) const {
  static const std::shared_ptr<Texture> none;
  const std::shared_ptr<Texture>* found = Find(textures_, id);
  return found ? *found : none;
}

Vector2 Material::GetTextureScale(PropertyId id) const {
  const Vector2* found = Find(scales_, id);
  return found ? *found : Vector2::one();
}

void Material::SetTextureScale(PropertyId id, Vector2 scale) { Put(scales_, id, scale); }

Vector2 Material::GetTextureOffset(PropertyId id) const {
  const Vector2* found = Find(offsets_, id);
  return found ? *found : Vector2::zero();
}

void Material::SetTextureOffset(PropertyId id, Vector2 offset) { Put(offsets_, id, offset); }

// Keeps this material's own name. The version is advanced, not copied, so that surface() notices
// the change; copying from itself changes nothing.
void Material::CopyPropertiesFrom(const Material& other) {
  if (this == &other) return;
  shader_ = other.shader_;
  colors_ = other.colors_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  scales_ = other.scales_;
  offsets_ = other.offsets_;
  ++version_;
}

const Material::Surface& Material::surface() const {
  if (surfaceVersion_ == version_) return surface_;
  surface_.shader = shader_;
  surface_.baseColor = GetColor(kBaseColor);
  surface_.color2 = GetColor(kColor2);
  // Clamped only in the surface: a stored 1.7 reads as 1 here, while GetFloat still returns 1.7.
  surface_.gloss = Mathf::Clamp01(GetFloat(kGlossiness));
  surface_.emission = Mathf::Clamp01(GetFloat(kEmission));
  surface_.baseMap = GetTexture(kBaseMap);
  surface_.textureScale = GetTextureScale(kBaseMap);
  surface_.textureOffset = GetTextureOffset(kBaseMap);
  surfaceVersion_ = version_;
  return surface_;
}

}  // namespace engine
