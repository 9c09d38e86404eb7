#pragma once
// Base of everything a canvas draws (images, text). A graphic fills its RectTransform, tinted by
// its colour and by the state tint a control (a Button) sets for its pressed or hover look.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

class Canvas;

class Graphic : public Component {
 public:
  using ComponentFamilyClass = Graphic;
  static constexpr unsigned char kComponentFamily = GraphicFamily;
  Graphic() { JoinFamily(kComponentFamily); }

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Whether pointers stop at this graphic (it can be the topmost element under a pointer).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // Multiplier over the colour, for controls; white leaves the colour as it is.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color tint) { stateTint_ = tint; }
  // Colour times state tint.
  Color drawColor() const { return color_ * stateTint_; }

  // The object's RectTransform (added with the graphic when missing).
  RectTransform& rectTransform() const;
  // The root canvas this graphic is drawn by, or null.
  Canvas* canvas() const;

  // Adds this graphic's quads; list.mapping() is already this object's local-to-screen mapping
  // and list.area() its rectangle.
  virtual void Populate(UiDrawList& list) = 0;
  // True when a screen point falls on the graphic (its rectangle, by default).
  virtual bool Raycast(Vector2 screenPoint) const;

  void Awake() override { rectTransform(); }

 private:
  Color color_ = Color::white();
  Color stateTint_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
