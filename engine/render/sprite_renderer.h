#pragma once
// A textured quad in the scene, facing −z of its transform, sized by the sprite's pixels.

#include <memory>

#include "engine/render/renderer.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  UiRect rect;                 // pixels of the texture (all of it when width or height is 0)
  Vector2 pivot{0.5f, 0.5f};   // 0..1 within the rect
  float pixelsPerUnit = 100;
  std::string name;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
  }
  // Size of the rect in pixels.
  Vector2 pixelSize() const;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  // Tint, multiplied with the sprite and the material colour.
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  Bounds localBounds() const override;
  void Gather(FramePacket& packet, const Matrix4& model) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
