#pragma once
// Surface settings shared by every renderer that uses the same material: a shader kind and named
// colour, float and texture properties. "_BaseColor" (main colour, default white), "_Color2"
// (second tint, default clear) and "_BaseMap" (main texture, default none) are the ones the
// shaders read; "_Glossiness" and "_Emission" (0..1) are read as floats. Other names are kept
// for game code.
//
// Property names are interned: PropertyToId turns a name into a small number once, and every
// accessor also takes that number, so code that sets a property every frame can skip the name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame_packet.h"
#include "engine/render/texture.h"

namespace engine {

using PropertyId = std::uint32_t;

class Material {
 public:
  // The same number for the same name, for the life of the process.
  static PropertyId PropertyToId(std::string_view name);
  static constexpr PropertyId kBaseColor = 0, kColor2 = 1, kBaseMap = 2, kGlossiness = 3, kEmission = 4;

  // What the shaders read, kept until the material changes.
  struct Surface {
    ShaderKind shader = ShaderKind::Lit;
    Color baseColor = Color::white();
    Color color2 = Color::clear();
    float gloss = 0;     // clamped to 0..1
    float emission = 0;  // clamped to 0..1
    std::shared_ptr<Texture> baseMap;
    Vector2 textureScale{1, 1};
    Vector2 textureOffset{0, 0};
  };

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
  void SetShader(ShaderKind shader);

  // "_BaseColor".
  Color color() const { return GetColor(kBaseColor); }
  void SetColor(Color color) { SetColor(kBaseColor, color); }
  void SetColor(const std::string& name, Color color) { SetColor(PropertyToId(name), color); }
  void SetColor(PropertyId id, Color color);
  // The colour under that name; white for "_BaseColor", clear for anything never set.
  Color GetColor(const std::string& name) const { return GetColor(PropertyToId(name)); }
  Color GetColor(PropertyId id) const;
  bool HasProperty(const std::string& name) const { return HasProperty(PropertyToId(name)); }
  bool HasProperty(PropertyId id) const;

  void SetFloat(const std::string& name, float value) { SetFloat(PropertyToId(name), value); }
  void SetFloat(PropertyId id, float value);
  // The value under that name, 0 when never set.
  float GetFloat(const std::string& name) const { return GetFloat(PropertyToId(name)); }
  float GetFloat(PropertyId id) const;

  // "_BaseMap".
  const std::shared_ptr<Texture>& mainTexture() const { return GetTexture(kBaseMap); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kBaseMap, std::move(texture)); }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    SetTexture(PropertyToId(name), std::move(texture));
  }
  void SetTexture(PropertyId id, std::shared_ptr<Texture> texture);
  // The texture under that name, or null.
  const std::shared_ptr<Texture>& GetTexture(const std::string& name) const { return GetTexture(PropertyToId(name)); }
  const std::shared_ptr<Texture>& GetTexture(PropertyId id) const;

  // Repeats of a texture across the surface ("tiling") and its offset; (1, 1) and (0, 0) by default.
  Vector2 GetTextureScale(const std::string& name) const { return GetTextureScale(PropertyToId(name)); }
  Vector2 GetTextureScale(PropertyId id) const;
  void SetTextureScale(const std::string& name, Vector2 scale) { SetTextureScale(PropertyToId(name), scale); }
  void SetTextureScale(PropertyId id, Vector2 scale);
  Vector2 GetTextureOffset(const std::string& name) const { return GetTextureOffset(PropertyToId(name)); }
  Vector2 GetTextureOffset(PropertyId id) const;
  void SetTextureOffset(const std::string& name, Vector2 offset) { SetTextureOffset(PropertyToId(name), offset); }
  void SetTextureOffset(PropertyId id, Vector2 offset);
  Vector2 mainTextureScale() const { return GetTextureScale(kBaseMap); }
  void SetMainTextureScale(Vector2 scale) { SetTextureScale(kBaseMap, scale); }

  // Copies every property of another material (not its name).
  void CopyPropertiesFrom(const Material& other);

  // Rises with every change, for caches.
  std::uint32_t version() const { return version_; }
  // The shader's inputs as of now.
  const Surface& surface() const;

 private:
  // Few properties per material: small lists searched in order beat a tree of strings.
  template <class T>
  using Table = std::vector<std::pair<PropertyId, T>>;
  template <class T>
  static const T* Find(const Table<T>& table, PropertyId id) {
    for (const auto& entry : table)
      if (entry.first == id) return &entry.second;
    return nullptr;
  }
  template <class T>
  void Put(Table<T>& table, PropertyId id, T value) {
    ++version_;
    for (auto& entry : table)
      if (entry.first == id) {
        entry.second = std::move(value);
        return;
      }
    table.emplace_back(id, std::move(value));
  }

  std::string name_;
  ShaderKind shader_;
  Table<Color> colors_;
  Table<float> floats_;
  Table<std::shared_ptr<Texture>> textures_;
  Table<Vector2> scales_, offsets_;
  std::uint32_t version_ = 1;
  mutable Surface surface_;
  mutable std::uint32_t surfaceVersion_ = 0;
};

}  // namespace engine
