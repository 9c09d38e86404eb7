#pragma once
// Surface settings shared by every renderer that uses the same material: a shader kind and named
// colour, float and texture properties. "_BaseColor" (main colour, default white), "_Color2"
// (second tint, default clear) and "_BaseMap" (main texture, default none) are the ones the
// shaders read; "_Glossiness" and "_Emission" (0..1) are read as floats. Other names are kept
// for game code.

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/frame_packet.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, Color baseColor = Color::white(), std::string name = "Material");
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, Color baseColor = Color::white(),
                                          std::string name = "Material") {
    return std::make_shared<Material>(shader, baseColor, std::move(name));
  }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  ShaderKind shader() const { return shader_; }
  void SetShader(ShaderKind shader) { shader_ = shader; }

  // "_BaseColor".
  Color color() const { return GetColor("_BaseColor"); }
  void SetColor(Color color) { SetColor("_BaseColor", color); }
  void SetColor(const std::string& name, Color color);
  // The colour under that name; white for "_BaseColor", clear for anything never set.
  Color GetColor(const std::string& name) const;
  bool HasProperty(const std::string& name) const;

  void SetFloat(const std::string& name, float value);
  // The value under that name, 0 when never set.
  float GetFloat(const std::string& name) const;

  // "_BaseMap".
  const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_BaseMap"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_BaseMap", std::move(texture)); }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  // The texture under that name, or null.
  const std::shared_ptr<Texture>& GetTexture(const std::string& name) const;

  // Repeats of a texture across the surface ("tiling") and its offset; (1, 1) and (0, 0) by default.
  Vector2 GetTextureScale(const std::string& name) const;
  void SetTextureScale(const std::string& name, Vector2 scale);
  Vector2 GetTextureOffset(const std::string& name) const;
  void SetTextureOffset(const std::string& name, Vector2 offset);
  Vector2 mainTextureScale() const { return GetTextureScale("_BaseMap"); }
  void SetMainTextureScale(Vector2 scale) { SetTextureScale("_BaseMap", scale); }

  // Copies every property of another material (not its name).
  void CopyPropertiesFrom(const Material& other);

  // Rises with every change, for caches.
  std::uint32_t version() const { return version_; }

 private:
  std::string name_;
  ShaderKind shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, Vector2, std::less<>> scales_, offsets_;
  std::uint32_t version_ = 1;
};

}  // namespace engine
