/*
 * Finds a graphic's rectangle and root canvas through its game object.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const {
  if (auto* existing = GetComponent<RectTransform>()) return *existing;
  return *gameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  Canvas* root = nullptr;
  // The walk continues to the top of the hierarchy, so among nested canvases the outermost one
  // wins.
  for (const GameObject* at = &gameObject(); at; at = at->parent())
    if (auto* found = at->GetComponent<Canvas>()) root = found;
  return root;
}

bool Graphic::Raycast(Vector2 screenPoint) const { return rectTransform().ContainsScreenPoint(screenPoint); }

}  // namespace engine::ui
