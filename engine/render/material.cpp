#include "engine/render/material.h"

namespace engine {

Material::Material(ShaderKind shader, Color baseColor, std::string name) : name_(std::move(name)), shader_(shader) {
  colors_["_BaseColor"] = baseColor;
}

Material::Material(const Material& other)
    : name_(other.name_), shader_(other.shader_), colors_(other.colors_), floats_(other.floats_),
      textures_(other.textures_), scales_(other.scales_), offsets_(other.offsets_) {}

void Material::SetColor(const std::string& name, Color color) {
  colors_[name] = color;
  ++version_;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  return name == "_BaseColor" ? Color::white() : Color::clear();
}

bool Material::HasProperty(const std::string& name) const {
  return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

void Material::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
  ++version_;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  textures_[name] = std::move(texture);
  ++version_;
}

const std::shared_ptr<Texture>& Material::GetTexture(const std::string& name) const {
  static const std::shared_ptr<Texture> none;
  auto it = textures_.find(name);
  return it == textures_.end() ? none : it->second;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
  auto it = scales_.find(name);
  return it == scales_.end() ? Vector2::one() : it->second;
}

void Material::SetTextureScale(const std::string& name, Vector2 scale) {
  scales_[name] = scale;
  ++version_;
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
  auto it = offsets_.find(name);
  return it == offsets_.end() ? Vector2::zero() : it->second;
}

void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
  offsets_[name] = offset;
  ++version_;
}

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

}  // namespace engine
