#pragma once
// The UI of a world: its canvases, the drawing of their graphics over the scene (a render
// overlay, so the UI is part of the frame packet), pointer routing, the focused input field,
// the sprite sheets of rich text and the immediate-mode labels of the frame.
//
// Draw order: root canvases by sortingOrder (equal orders in the order they were enabled), each
// canvas depth first, parents before children, siblings in order. Immediate-mode labels go
// over everything. Pointers hit the last drawn raycast target under them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/render/frame_packet.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_sheet.h"

namespace engine::ui {

class Canvas;
class Graphic;
class InputField;

// One immediate-mode label queued for this frame.
struct GuiLabel {
  Rect rect;  // screen pixels, origin bottom-left
  std::string text;
  Color color = Color::white();
  float fontSize = 16;  // pixels per em
};

class UiSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Ui; }
  // Sort order of immediate-mode labels: above every canvas.
  static constexpr int kGuiSortOrder = 1 << 24;

  explicit UiSystem(World& world);
  ~UiSystem() override;
  // The world's UI, added on first use (it hooks into the world's input and render systems).
  static UiSystem& Of(World& world) { return world.GetOrAddSystem<UiSystem>(world); }

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Enabled root canvases on active objects, in draw order.
  std::vector<Canvas*> rootCanvases() const;
  // Enabled graphics on active objects under the root canvases, in draw order.
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // Raycast targets under a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
  // The topmost raycast target under a screen point, or null.
  Graphic* Raycast(Vector2 screenPoint) const;

  // Lays the root canvases over a screen of width × height pixels and places every rectangle.
  void Layout(int width, int height);
  // Adds the UI's quads to a frame packet (the render overlay calls it each frame).
  void Draw(FramePacket& packet);

  SpriteSheetRegistry& spriteSheets() { return sheets_; }
  PointerRouter& pointers() { return router_; }

  // The input field receiving typed text, or null. Focusing a field ends the edit of the one
  // before; null ends the current edit.
  InputField* focusedField() const { return focused_.get(); }
  void SetFocus(InputField* field);
  // A pointer went down over `hit` (null: over no UI): a focused field elsewhere loses focus.
  void NotePress(GameObject* hit);

  // Immediate-mode labels (see gui.h).
  void QueueLabel(GuiLabel label) { labels_.push_back(std::move(label)); }
  const std::vector<GuiLabel>& queuedLabels() const { return labels_; }
  float guiScale() const { return guiScale_; }
  void SetGuiScale(float scale) { guiScale_ = scale > 0 ? scale : 1.0f; }
  float guiFontSize() const { return guiFontSize_; }
  void SetGuiFontSize(float size) { guiFontSize_ = Mathf::Clamp(size, 1.0f, 500.0f); }

  void BeforeFrame() override;
  void EndFrame() override;

 private:
  void OnPointer(const PointerEvent& event);
  void OnText(const TextEvent& event);
  // A graphic to draw and its rectangle, as this frame's layout placed them.
  struct Placed {
    Graphic* graphic;
    Rect area;
  };
  // Lays out the root canvases; with `drawn`, also lists each canvas's graphics in draw order
  // (`ends`: where each canvas's graphics end in `drawn`).
  void LayoutCanvases(const std::vector<Canvas*>& roots, int width, int height, std::vector<Placed>* drawn,
                      std::vector<size_t>* ends);
  void LayoutOnce();
  void DrawLabels(FramePacket& packet);

  World* world_;
  std::vector<Canvas*> canvases_;
  SpriteSheetRegistry sheets_;
  PointerRouter router_;
  Ref<InputField> focused_;
  std::vector<GuiLabel> labels_;
  std::vector<Placed> drawn_;
  std::vector<size_t> canvasEnds_;
  float guiScale_ = 1, guiFontSize_ = 16;
  std::int64_t laidOutFrame_ = -1;
  bool mouseSeen_ = false, lastWasTouch_ = false;
  Vector2 lastHover_;
};

}  // namespace engine::ui
