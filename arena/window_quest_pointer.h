#pragma once
// The overlay on the HUD canvas that follows every AI minion: a name label with a flag while
// the minion is on screen, an arrow pinned to the screen border pointing at it while it is off
// screen. One pointer is re-aimed per frame, in turn; all of them glide every frame.
//
// Canvas units throughout, measured from the canvas's bottom-left corner (the arrow and label
// templates are anchored there); the canvas's size is the screen size of the pointer maths.

#include <cstddef>
#include <string>
#include <vector>

#include "arena/target_pointer.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/platform/resources.h"
#include "engine/ui/rect_transform.h"

namespace discarena {

class PointerSubject;

class Window_QuestPointer : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> _canvasRectT;  // the canvas; its size is the screen's
  float borderSize = 100;                               // margin to the canvas edge, canvas units
  std::vector<TargetPointer> targetPointers;            // one per registered minion, in order
  int index = 0;                                        // the pointer re-aimed next
  engine::Prefab _pointerObjGenerator;                  // an arrow: a UI object with an Image
  engine::Prefab _pointerNameObjGenerator;              // a label: a rich Text and an Image
  engine::TextAsset _aiNamesPointer;                    // the names, one per line
  std::vector<std::string> _pseudos;                    // the names, split when created
  std::vector<engine::Color> _colorsPointer;            // kept with the scene; no step reads it
  // How far inside the canvas edge a target still counts as on screen; below 0 the border
  // margin does (a target inside the margin band then shows its arrow).
  float visibleInset = -1;
  // Canvas units along the top covered by the HUD strip: a target under it counts as off
  // screen, and its arrow stays below the strip.
  float topInset = 0;

  float screenWidth() const;   // canvas units
  float screenHeight() const;  // canvas units

  // Creates the minion's arrow and label, registers it and returns the name drawn for it.
  std::string AddPointerTarget(PointerSubject& ballon);
  // Removes the first pointer of that target and destroys its arrow and label; others untouched.
  void RemovePointerTarget(engine::Transform* targetransform);
  // Canvas position of a world point projected at ground height (never from behind the
  // camera's z); `ViewportPosition` receives the viewport point (0..1, bottom-left origin).
  engine::Vector2 WordPointToScenesPosition(engine::Vector3 objectTransformPosition, engine::Vector3& ViewportPosition) const;

  // Where an arrow or label goes for a target projected at `position` (canvas units) with
  // viewport point `viewport`: clamped to the border margin when off screen (on the margin
  // line counts as off screen); the arrow turns by atan2 of the viewport offset from the
  // centre (0° right, 90° up). Returns whether the target is off screen.
  static bool Aim(engine::Vector2 position, engine::Vector2 viewport, float border, float width, float height,
                  engine::Vector3& placed, engine::Quaternion& rotation);
  // The same on a screen whose visible part ends `visible` inside the side and bottom edges and
  // `top` below the top edge; arrows keep `border` from the sides and the bottom, and from `top`.
  struct Area {
    float border = 100, width = 0, height = 0, visible = 100, top = 0;
  };
  static bool Aim(engine::Vector2 position, engine::Vector2 viewport, const Area& area, engine::Vector3& placed,
                  engine::Quaternion& rotation);
  // The names of a names file: split at line feeds; a carriage return before a line feed,
  // empty lines and lines longer than kLongestName bytes are dropped.
  static std::vector<std::string> SplitNames(const std::string& text);
  static constexpr std::size_t kLongestName = 64;
  // The label's rich text for flag `flag` and `name`.
  static std::string LabelText(int flag, const std::string& name);

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void AimNext();
};

}  // namespace discarena
