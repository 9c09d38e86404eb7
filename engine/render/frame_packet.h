#pragma once
// Everything one frame draws, gathered from the scene before drawing starts. A backend reads
// only this packet (and the meshes and textures it points to); it never calls into components.
//
// Screen space (UI quads, viewports, clip rects) is in pixels of the drawable with the origin at
// the bottom-left corner and y up, the same convention as Camera::WorldToScreenPoint and the
// pointer events of engine/core/input.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/matrix.h"
#include "engine/render/texture.h"

namespace engine {

class Mesh;

// Index into the packet's texture table by Texture::id(); 0 is plain white.
using TextureId = std::uint32_t;

// How a surface is shaded.
enum class ShaderKind : std::uint8_t {
  Lit,          // key light + ambient on the base colour (times _BaseMap)
  Unlit,        // base colour as it is (glowing things, markers)
  Transparent,  // lit, alpha blended, drawn after everything opaque
  Sprite,       // unlit, alpha blended, textured quad (sprites)
};

struct CameraView {
  Matrix4 view;
  Matrix4 projection;
  Vector3 position;
  int viewport[4] = {0, 0, 0, 0};  // x, y, width, height in pixels
  Color clearColor{0.2f, 0.25f, 0.3f, 1};
  bool clearColorBuffer = true;
  bool clearDepthBuffer = true;
  float depth = 0;                 // cameras draw in increasing depth
};

struct LightData {
  Vector3 direction{0, -1, 0};  // the way the light travels (unit length)
  Color color = Color::white();
  float intensity = 1;
};

struct AmbientData {
  Color sky{0.40f, 0.44f, 0.54f, 1};     // light from above (cool)
  Color ground{0.22f, 0.20f, 0.27f, 1};  // light from below
};

// One mesh (or one sub-mesh of it) with one material at one placement. Items that share mesh,
// sub-mesh, shader, texture and texture transform are drawn together in one instanced call.
struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  int submesh = 0;
  ShaderKind shader = ShaderKind::Lit;
  TextureId baseMap = 0;
  Vector2 textureScale{1, 1};
  Vector2 textureOffset{0, 0};
  Color baseColor = Color::white();
  Color color2 = Color::clear();  // second tint, mixed over the base colour by its alpha
  float gloss = 0;                // 0..1 specular highlight
  float emission = 0;             // 0..1 self lighting
  float blendWeights[2] = {0, 0}; // first two blend shapes, 0..1
  Matrix4 model;
};

// A soft round shadow on the floor under a character or disc.
struct ShadowBlob {
  Vector3 center;      // on the floor
  float radius = 0.5f; // world units
  float opacity = 0.5f;
};

// One camera-facing particle.
struct ParticleQuad {
  Vector3 center;
  float size = 1;       // world units across
  float rotation = 0;   // degrees about the view axis
  Color color = Color::white();
  TextureId texture = 0;
  bool additive = false;
};

// Trail ribbons as triangles; each vertex is moved sideways, facing the camera, by `side`.
struct TrailVertex {
  Vector3 position;
  Vector3 tangent;  // direction of the trail at this point
  float side = 0;   // signed half width in world units
  float u = 0;      // 0 at the head, 1 at the tail
  Color color = Color::white();
};

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, bottom-left corner
  bool Contains(Vector2 point) const {
    return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
  }
};

// A screen-space quad for the UI layer: images, glyphs of text, flashes.
struct UiQuad {
  // Corners in pixels: bottom-left, bottom-right, top-right, top-left (any rotation allowed).
  Vector2 corners[4];
  // Texture coordinates of the bottom-left and top-right corners (0..1, v up).
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  Color color = Color::white();
  // With `gradient`, the top edge takes color2 and the bottom `color`.
  Color color2 = Color::white();
  bool gradient = false;
  TextureId texture = 0;
  // Lower orders draw first (underneath); equal orders keep the order they were added in.
  int sortOrder = 0;
  // With `clip`, pixels outside `clipRect` are not drawn.
  bool clip = false;
  UiRect clipRect;

  // An axis-aligned quad.
  static UiQuad Rect(UiRect rect, Color color, TextureId texture = 0) {
    UiQuad quad;
    quad.corners[0] = {rect.x, rect.y};
    quad.corners[1] = {rect.x + rect.width, rect.y};
    quad.corners[2] = {rect.x + rect.width, rect.y + rect.height};
    quad.corners[3] = {rect.x, rect.y + rect.height};
    quad.color = color;
    quad.texture = texture;
    return quad;
  }
};

struct FramePacket {
  int width = 0, height = 0;  // drawable size in pixels
  std::int64_t frame = 0;
  std::vector<CameraView> cameras;  // sorted by depth
  std::vector<LightData> lights;
  AmbientData ambient;
  std::vector<DrawItem> draws;
  std::vector<ShadowBlob> shadows;
  std::vector<ParticleQuad> particles;
  std::vector<TrailVertex> trailVertices;  // three per triangle
  std::vector<UiQuad> uiQuads;
  // Every texture that an id above refers to (by Texture::id()).
  std::vector<std::shared_ptr<const Texture>> textures;

  // Adds a texture to the table (once) and returns its id; null gives 0 (white). Takes the
  // caller's pointer as it is: a texture already in the table costs no reference count.
  template <class T>
  TextureId UseTexture(const std::shared_ptr<T>& texture) {
    if (!texture) return 0;
    const TextureId id = texture->id();
    for (auto& known : textures)
      if (known->id() == id) return id;
    textures.push_back(texture);
    return id;
  }
  const Texture* FindTexture(TextureId id) const {
    for (auto& known : textures)
      if (known->id() == id) return known.get();
    return nullptr;
  }
  void Clear() {
    cameras.clear();
    lights.clear();
    draws.clear();
    shadows.clear();
    particles.clear();
    trailVertices.clear();
    uiQuads.clear();
    textures.clear();
  }
};

// Figures of one drawn frame.
struct RenderStats {
  int drawCalls = 0;   // GL draw calls (or what they would be, for the null backend)
  int instances = 0;   // mesh placements drawn
  int triangles = 0;
  int uiQuads = 0;
};

}  // namespace engine
