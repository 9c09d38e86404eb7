#pragma once
// A picture filling its rectangle: plain colour, a sprite stretched, nine-sliced (corners kept,
// edges and centre stretched), or partly filled horizontally, vertically or radially (a clock
// wipe) by fillAmount. A material adds its "_BaseColor" as a tint, its "_BaseMap" when there is
// no sprite, and its "_Color2", when set, as the colour of the top edge (a vertical gradient).

#include <memory>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Widths of a sprite's fixed edges in sprite pixels, for slicing.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  static constexpr SpriteBorder All(float pixels) { return {pixels, pixels, pixels, pixels}; }
};

class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  ImageType type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }
  // Used by Sliced images.
  SpriteBorder border() const { return border_; }
  void SetBorder(SpriteBorder border) { border_ = border; }
  // Sprite pixels per canvas unit of the sliced edges (above 0; 2 draws them half as wide).
  float pixelsPerUnitMultiplier() const { return pixelsPerUnit_; }
  void SetPixelsPerUnitMultiplier(float value) { pixelsPerUnit_ = value > 0 ? value : 1.0f; }
  // Keeps the sprite's proportions inside the rectangle (Simple and Filled images).
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

  // Filled images: how much is drawn, 0..1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  // Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  // Radial fills turn clockwise unless set otherwise.
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

  // Shared with whatever else uses it; null draws with the image's colour alone.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void Populate(UiDrawList& list) override;

 private:
  struct Look {
    TextureId texture = 0;
    UvRect uv;
    Color bottom, top;
  };
  Look LookFor(FramePacket& packet) const;
  Rect DrawnRect() const { return DrawnRect(rectTransform().rect()); }
  Rect DrawnRect(Rect area) const;
  void AddColored(UiDrawList& list, const Look& look, Rect whole, Rect part, UvRect uv, Corner drop = Corner::None) const;
  void PopulateSliced(UiDrawList& list, const Look& look, Rect area) const;
  void PopulateFilled(UiDrawList& list, const Look& look, Rect area) const;
  void PopulateRadial(UiDrawList& list, const Look& look, Rect area) const;

  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  SpriteBorder border_;
  float pixelsPerUnit_ = 1;
  bool preserveAspect_ = false;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  std::shared_ptr<Material> material_;
};

}  // namespace engine::ui
