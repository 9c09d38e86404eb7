/*
 * Fits a root canvas to the screen and registers enabled canvases with the UI system. FitScreen
 * derives the scale from the screen size, then writes it to the transform and the matching size to
 * the rectangle.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Canvas::SetReferenceResolution(Vector2 resolution) {
  reference_ = {std::max(resolution.x, 1.0f), std::max(resolution.y, 1.0f)};
}

float Canvas::ScaleForScreen(Vector2 screen, Vector2 reference, float match) {
  const float width = std::max(screen.x, 1.0f) / std::max(reference.x, 1.0f);
  const float height = std::max(screen.y, 1.0f) / std::max(reference.y, 1.0f);
  // In log space, so a screen twice as wide and half as tall as the reference scales by 1 at 0.5.
  const float logScale = Mathf::LerpUnclamped(std::log2(width), std::log2(height), Mathf::Clamp01(match));
  // At 2160 × 1920 against 1080 × 1920 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about
  // 1.41.
  return std::exp2(logScale);
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since the canvas would otherwise find itself.
  for (Transform* up = transform().parent(); up; up = up->parent())
    if (up->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

RectTransform& Canvas::rectTransform() const {
  if (auto* existing = GetComponent<RectTransform>()) return *existing;
  return *gameObject().AddComponent<RectTransform>();
}

void Canvas::FitScreen(int width, int height) {
  if (!isRootCanvas()) return;
  // At least one pixel each way keeps the scale above zero for the division below.
  const Vector2 screen{float(std::max(width, 1)), float(std::max(height, 1))};
  scale_ = scaleMode_ == CanvasScaleMode::ScaleWithScreenSize ? ScaleForScreen(screen, reference_, match_) : constantScale_;
  // Set only when different: a write marks the whole UI tree's world placement stale.
  Transform& t = transform();
  if (!(t.localRotation() == Quaternion::identity())) t.SetLocalRotation(Quaternion::identity());
  if (!(t.localScale() == Vector3{scale_, scale_, 1})) t.SetLocalScale({scale_, scale_, 1});
  RectTransform& rect = rectTransform();
  // A 540 × 960 screen with the default settings has scale 0.5, giving centre (270, 480) and size
  // 1080 × 1920.
  rect.Set({0, 0}, {0, 0}, {0.5f, 0.5f}, screen * 0.5f, screen / scale_);
}

void Canvas::Awake() {
  // Called for its side effect: a nested canvas gets its rectangle too, though FitScreen returns
  // early for it.
  rectTransform();
  FitScreen(Screen::width(), Screen::height());
}

void Canvas::OnEnable() { UiSystem::Of(world()).AddCanvas(this); }

void Canvas::OnDisable() {
  if (auto* ui = world().GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}

}  // namespace engine::ui
