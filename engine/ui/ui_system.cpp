/*
 * Keeps a world's canvases laid out, drawn and fed with pointer and text input. Layout goes
 * through LayoutCanvases, which stamps the clock's frame count; pointer events and BeforeFrame
 * reuse a layout stamped for the current frame, while Draw always lays out anew at the packet's
 * size. Hit tests walk the draw order backwards, so what is painted last is hit first. Canvases
 * are held as raw pointers, so each must be removed before it is destroyed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

namespace {
void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
  // An inactive object cuts off its whole subtree, whereas a disabled graphic is skipped alone and
  // its children are still visited.
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components())
    if (auto* graphic = GameObject::As<Graphic>(component.get()); graphic && graphic->isActiveAndEnabled())
      out.push_back(graphic);
  for (const auto& child : object.children()) CollectGraphics(*child, out);
}

// Parents first; each rectangle is worked out once, from its parent's (null: no parent rectangle).
// With `drawn`, the enabled graphics are listed as they are met, which is the draw order.
template <class Placed>
void PlaceRects(const GameObject& object, const Rect* parentArea, std::vector<Placed>* drawn) {
  if (!object.activeInHierarchy()) return;
  Rect area;
  // Stays null on an object without a RectTransform, so its children are placed as if they had no
  // parent rectangle; they don't inherit one from further up.
  const Rect* childArea = nullptr;
  if (auto* rect = object.GetComponent<RectTransform>()) {
    rect->ApplyUnder(parentArea);
    area = rect->RectUnder(parentArea);
    childArea = &area;
  }
  if (drawn)
    for (const auto& component : object.components())
      if (auto* graphic = GameObject::As<Graphic>(component.get()); graphic && graphic->isActiveAndEnabled())
        drawn->push_back({graphic, childArea ? area : graphic->rectTransform().rect()});
  // The children get a pointer to this call's local `area`, valid because the recursion ends
  // before the call returns.
  for (const auto& child : object.children()) PlaceRects(*child, childArea, drawn);
}
}  // namespace

// The world's input and render systems outlive nothing of ours: the world frees every system
// only after its scenes, and runs no frame after that, so the listeners need no removal.
UiSystem::UiSystem(World& world) : world_(&world), router_(*this) {
  Input& input = Input::Of(world);
  // The callbacks capture `this`, so the system must stay at one address.
  input.AddPointerListener([this](const PointerEvent& event) { OnPointer(event); });
  input.AddTextListener([this](const TextEvent& event) { OnText(event); });
  RenderSystem::Of(world).AddOverlay([this](FramePacket& packet) { Draw(packet); });
}

UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas* canvas) {
  // Adding a canvas twice keeps its first position, which matters because list order breaks ties
  // between equal sorting orders.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

std::vector<Canvas*> UiSystem::rootCanvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : canvases_)
    if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
  // Stability keeps that tie-break: canvases added as A (5), B (0), C (5) come out as B, A, C.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
  std::vector<Graphic*> graphics;
  for (Canvas* canvas : rootCanvases()) CollectGraphics(canvas->gameObject(), graphics);
  return graphics;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<Graphic*> hits;
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    if ((*it)->raycastTarget() && (*it)->Raycast(screenPoint)) hits.push_back(*it);
  return hits;
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) const {
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  // Stops at the first hit, giving what RaycastAll would list first without testing the graphics
  // beneath.
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    if ((*it)->raycastTarget() && (*it)->Raycast(screenPoint)) return *it;
  return nullptr;
}

void UiSystem::LayoutCanvases(const std::vector<Canvas*>& roots, int width, int height, std::vector<Placed>* drawn,
                              std::vector<size_t>* ends) {
  for (Canvas* canvas : roots) {
    canvas->FitScreen(width, height);
    // A root canvas sits at the scene root, but its rectangle follows a parent's if it has one.
    const RectTransform* above = canvas->rectTransform().parentRect();
    const Rect aboveArea = above ? above->rect() : Rect{};
    PlaceRects(canvas->gameObject(), above ? &aboveArea : nullptr, drawn);
    // Needs `drawn` as well. Canvases with 3, 0 and 2 graphics give ends 3, 3, 5.
    if (ends) ends->push_back(drawn->size());
  }
  laidOutFrame_ = world_->clock().frameCount;
}

void UiSystem::Layout(int width, int height) { LayoutCanvases(rootCanvases(), width, height, nullptr, nullptr); }

void UiSystem::LayoutOnce() {
  // The stamp starts at -1, so a frame count of 0 still gets its layout. Changes made after the
  // frame's layout wait for Draw or an explicit Layout.
  if (laidOutFrame_ != world_->clock().frameCount) Layout(Screen::width(), Screen::height());
}

void UiSystem::Draw(FramePacket& packet) {
  const std::vector<Canvas*> roots = rootCanvases();
  drawn_.clear();
  canvasEnds_.clear();
  LayoutCanvases(roots, packet.width, packet.height, &drawn_, &canvasEnds_);
  // Runs on across the canvases without a reset: each one starts where the last ended, and one
  // with no graphics draws nothing.
  size_t at = 0;
  for (size_t c = 0; c < roots.size(); ++c) {
    UiDrawList list(packet, roots[c]->sortingOrder());
    for (; at < canvasEnds_[c]; ++at) {
      // The layout above has just placed every rectangle, and populating moves none.
      Graphic* graphic = drawn_[at].graphic;
      list.SetMapping(graphic->rectTransform().placedMapping());
      list.SetArea(drawn_[at].area);
      graphic->Populate(list);
    }
  }
  DrawLabels(packet);
}

void UiSystem::DrawLabels(FramePacket& packet) {
  if (labels_.empty()) return;
  const std::shared_ptr<Font> font = Fonts::Book();
  if (!font) return;
  UiDrawList list(packet, kGuiSortOrder);
  const TextureId atlas = packet.UseTexture(font->texture());
  for (const GuiLabel& label : labels_) {
    TextSettings settings;
    settings.font = font.get();
    settings.fontSize = label.fontSize;
    settings.color = label.color;
    const TextLayout laid = LayoutText(ParseRichText(label.text, false), int(label.text.size()), settings, label.rect);
    // No bold font or sprite sheets are set, so every quad is a glyph of this one atlas.
    for (const LaidQuad& quad : laid.quads) list.AddRect(quad.box, quad.uv, label.color, atlas);
  }
}

void UiSystem::SetFocus(InputField* field) {
  if (focused_.get() == field) return;
  InputField* previous = focused_.get();
  // Updated before the callbacks, so focusedField() already returns the new field inside FocusLost
  // and FocusGained.
  focused_ = Ref<InputField>(field);
  Input::Of(*world_).SetTextInputActive(field != nullptr);
  if (previous) previous->FocusLost();
  if (field) field->FocusGained();
}

void UiSystem::NotePress(GameObject* hit) {
  InputField* field = focused_.get();
  if (!field) return;
  // Climbs from the hit object, so a press on a child of the field keeps its focus; a null hit
  // skips the loop and ends it.
  for (GameObject* at = hit; at; at = at->parent())
    if (at == &field->gameObject()) return;
  SetFocus(nullptr);
}

void UiSystem::OnPointer(const PointerEvent& event) {
  // The router must see this frame's rectangles, so layout comes first.
  LayoutOnce();
  lastWasTouch_ = event.pointerId != 0;
  if (event.pointerId == 0) mouseSeen_ = true;
  router_.Handle(event);
}

void UiSystem::OnText(const TextEvent& event) {
  if (InputField* field = focused_.get()) field->ProcessText(event);
}

void UiSystem::BeforeFrame() {
  LayoutOnce();
  if (InputField* field = focused_.get(); field && !field->isActiveAndEnabled()) SetFocus(nullptr);
  // A mouse hovers; a finger that lifted hovers nowhere.
  const Vector2 position = Input::Of(*world_).pointerPosition();
  // Movement counts as a mouse only if the last pointer event wasn't a touch; once set, mouseSeen_
  // stays set.
  if (position != lastHover_) mouseSeen_ = mouseSeen_ || !lastWasTouch_;
  lastHover_ = position;
  // Runs even when the mouse is still, since the UI may have moved beneath it.
  if (mouseSeen_ && !lastWasTouch_) router_.Hover(position);
}

void UiSystem::EndFrame() {
  labels_.clear();
  // Scale and font size last one frame, so callers set them again each frame.
  guiScale_ = 1;
  guiFontSize_ = 16;
}

}  // namespace engine::ui
