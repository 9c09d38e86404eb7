/*
 * Draws a sprite as a shared unit quad that the model matrix stretches, moves and mirrors, while
 * texture scale and offset pick the part of the image to show. The size runs from pixelSize
 * through localBounds into Gather, so the bounds and the drawn quad agree.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/mesh_builder.h"

namespace engine {

namespace {
const std::shared_ptr<Mesh>& UnitQuad() {
  static const std::shared_ptr<Mesh> quad = Meshes::Quad(1, 1);
  return quad;
}
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
  static const std::shared_ptr<Material> material = Material::Create(ShaderKind::Sprite, Color::white(), "Sprite");
  return material;
}
}  // namespace

Vector2 Sprite::pixelSize() const {
  if (rect.width > 0 && rect.height > 0) return {rect.width, rect.height};
  if (!texture) return {0, 0};
  return {float(texture->width()), float(texture->height())};
}

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultSpriteMaterial()); }

Bounds SpriteRenderer::localBounds() const {
  if (!sprite_) return {};
  // A 200 × 100 pixel sprite at 100 pixels per unit is 2 × 1 units, and a centred pivot puts its
  // minimum at (-1, -0.5). The lower limit avoids dividing by zero.
  const Vector2 size = sprite_->pixelSize() / std::max(sprite_->pixelsPerUnit, 0.001f);
  const Vector3 min{-sprite_->pivot.x * size.x, -sprite_->pivot.y * size.y, 0};
  return {min, min + Vector3{size.x, size.y, 0}};
}

void SpriteRenderer::Gather(FramePacket& packet, const Matrix4& model) {
  if (!sprite_ || !sprite_->texture || sharedMaterials().empty() || !sharedMaterials()[0]) return;
  const Texture& texture = *sprite_->texture;
  const Vector2 pixels = sprite_->pixelSize();
  if (pixels.x <= 0 || pixels.y <= 0) return;
  const Bounds bounds = localBounds();
  DrawItem item;
  item.mesh = UnitQuad();
  ApplyMaterial(item, *sharedMaterials()[0], packet);
  // Set after ApplyMaterial, so the sprite's texture has the last word and the tint multiplies the
  // material's colour.
  item.baseMap = packet.UseTexture(sprite_->texture);
  item.baseColor = item.baseColor * color_;
  // The unit quad is scaled to the sprite and moved to its pivot; uv picks the sprite's rect.
  const Matrix4 local = Matrix4::TRS(bounds.center(), Quaternion::identity(),
                                     {bounds.size().x * (flipX_ ? -1.0f : 1.0f), bounds.size().y * (flipY_ ? -1.0f : 1.0f), 1});
  item.model = model * local;
  const bool whole = !(sprite_->rect.width > 0 && sprite_->rect.height > 0);
  // A 64 pixel wide rect at x = 128 in a 256 pixel wide texture gives scale 0.25 and offset 0.5.
  item.textureScale = {pixels.x / texture.width(), pixels.y / texture.height()};
  item.textureOffset = whole ? Vector2{0, 0} : Vector2{sprite_->rect.x / texture.width(), sprite_->rect.y / texture.height()};
  packet.draws.push_back(std::move(item));
}

}  // namespace engine
