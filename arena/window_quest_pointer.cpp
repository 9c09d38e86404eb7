/*
 * Gives each tracked minion an arrow and a name label and steers them over the canvas.
 * AddPointerTarget makes the pair and a TargetPointer record; AimNext projects one target per
 * frame, and Aim decides between arrow and label and keeps the arrow inside the border. Update
 * then glides every record towards its latest aim. Awake has to run before targets are added,
 * because it fills the name list they draw from.
 */
#include "arena/window_quest_pointer.h"

#include <algorithm>
#include <cmath>

#include "arena/pointer_subject.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace discarena {

float Window_QuestPointer::screenWidth() const { return _canvasRectT ? _canvasRectT->rect().width : 0.0f; }

float Window_QuestPointer::screenHeight() const { return _canvasRectT ? _canvasRectT->rect().height : 0.0f; }

std::vector<std::string> Window_QuestPointer::SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // A final line without a newline sets end to the text size, so the next start lies past it and
  // the loop stops. "Ann\r\n\nBob" gives Ann and Bob; the blank line is dropped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    // A name tag holds a name, not a paragraph: longer lines are no names.
    if (!name.empty() && name.size() <= kLongestName) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

std::string Window_QuestPointer::LabelText(int flag, const std::string& name) {
  return "<sprite=\"AllFlags\" index=" + std::to_string(flag) + ">  " + name;
}

// An empty name list (a missing names file) still hands out a readable name.
void Window_QuestPointer::Awake() {
  _pseudos = SplitNames(_aiNamesPointer.text);
  if (_pseudos.empty()) _pseudos.push_back("Player");
}

std::string Window_QuestPointer::AddPointerTarget(PointerSubject& ballon) {
  engine::GameObject* arrow = _pointerObjGenerator ? engine::Instantiate(_pointerObjGenerator, &transform()) : nullptr;
  engine::GameObject* label =
      _pointerNameObjGenerator ? engine::Instantiate(_pointerNameObjGenerator, &transform()) : nullptr;
  // Relies on _pseudos holding at least one entry, which Awake ensures; an empty list would make
  // the range 0 to −1.
  const int nameIndex = engine::Random::Int(0, int(_pseudos.size()) - 1);
  const int flag = engine::Random::Int(0, 11);
  const std::string& name = _pseudos[std::size_t(nameIndex)];
  if (label) {
    if (auto* text = label->GetComponentInChildren<engine::ui::Text>(true)) text->SetText(LabelText(flag, name));
  }
  if (arrow) {
    if (auto* image = arrow->GetComponentInChildren<engine::ui::Image>(true))
      image->SetColor(ballon.pointerArrowColor());
  }
  TargetPointer pointer;
  pointer.target = &ballon.pointedTransform();
  if (arrow) pointer.pointerRectTransformArrow = arrow->GetComponent<engine::ui::RectTransform>();
  if (label) pointer.pointerRectTransformText = label->GetComponent<engine::ui::RectTransform>();
  // Starts as off screen, with the arrow shown and the label hidden, until AimNext reaches this
  // record.
  pointer.SetNext(engine::Vector3::zero(), engine::Quaternion::identity(), true);
  targetPointers.push_back(pointer);
  if (label) {
    if (auto* image = label->GetComponentInChildren<engine::ui::Image>(true)) image->SetColor(ballon.pointerLabelColor());
  }
  return name;
}

void Window_QuestPointer::RemovePointerTarget(engine::Transform* targetransform) {
  // Records are matched by target address. A null argument therefore matches the first record
  // whose target is gone.
  auto it = std::find_if(targetPointers.begin(), targetPointers.end(),
                         [&](const TargetPointer& pointer) { return pointer.target.get() == targetransform; });
  if (it == targetPointers.end()) return;
  if (it->pointerRectTransformArrow) {
    engine::Destroy(&it->pointerRectTransformArrow->gameObject());
    if (it->pointerRectTransformText) engine::Destroy(&it->pointerRectTransformText->gameObject());
  }
  targetPointers.erase(it);
}

engine::Vector2 Window_QuestPointer::WordPointToScenesPosition(engine::Vector3 objectTransformPosition,
                                                               engine::Vector3& ViewportPosition) const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    // Without a camera, targets count as being in the middle of the view.
    ViewportPosition = {0.5f, 0.5f, 0};
    return {screenWidth() * 0.5f, screenHeight() * 0.5f};
  }
  // Points behind a perspective camera project mirrored, so z is held at the camera's own or
  // beyond: with the camera at z = −10, a target at −25 is projected from −10. Its height is
  // flattened to 0.
  const float z = std::max(objectTransformPosition.z, camera->transform().position().z);
  ViewportPosition = camera->WorldToViewportPoint({objectTransformPosition.x, 0, z});
  return {ViewportPosition.x * screenWidth(), ViewportPosition.y * screenHeight()};
}

bool Window_QuestPointer::Aim(engine::Vector2 position, engine::Vector2 viewport, float border, float width,
                              float height, engine::Vector3& placed, engine::Quaternion& rotation) {
  // The simple form uses the border as the visibility inset as well and reserves no strip at the
  // top.
  return Aim(position, viewport, Area{border, width, height, border, 0}, placed, rotation);
}

bool Window_QuestPointer::Aim(engine::Vector2 position, engine::Vector2 viewport, const Area& area,
                              engine::Vector3& placed, engine::Quaternion& rotation) {
  float x = position.x, y = position.y;
  const float border = area.border, width = area.width, top = area.height - area.top;
  // A reserved top strip is itself the upper limit, without a further inset. With height 1000 and
  // top 100, y = 900 is already off screen; with no strip and an inset of 40 the limit is 960.
  const bool offScreen = x <= area.visible || y <= area.visible || x >= width - area.visible ||
                         y >= top - (area.top > 0 ? 0 : area.visible);
  // Only off-screen positions are clamped. With border 50 and visible inset 10, a target at x = 30
  // is on screen and its label stays at 30.
  if (offScreen) {
    if (x <= border) x = border;
    if (x >= width - border) x = width - border;
    if (y <= border) y = border;
    // Under a top strip half the border is enough: height 1000, top 100 and border 40 give 880;
    // without the strip it is 960.
    const float highest = area.top > 0 ? top - border * 0.5f : top - border;
    if (y >= highest) y = highest;
  }
  // The direction is taken from the view centre to the unclamped viewport point, so clamping does
  // not bend the arrow. The factor turns radians into degrees: viewport (1, 0.5) gives 0 and (0.5,
  // 1) gives 90.
  const float angle = std::atan2(viewport.y - 0.5f, viewport.x - 0.5f) * 57.29578f;
  rotation = engine::Quaternion::AngleAxis(angle, engine::Vector3::forward());
  placed = {x, y, 0};
  return offScreen;
}

void Window_QuestPointer::Update() {
  const float dt = engine::Time::deltaTime();
  for (TargetPointer& pointer : targetPointers) pointer.Update(dt);
}

void Window_QuestPointer::LateUpdate() { AimNext(); }

// Aims a single pointer per call, in turn, which keeps the projection cost constant. With 10
// pointers each gets a new aim every tenth call, and the smoothing in Update covers the gap.
void Window_QuestPointer::AimNext() {
  if (targetPointers.empty()) return;
  // Wraps after the last record and also brings the index back into range when removals have
  // shortened the list.
  index = index % int(targetPointers.size());
  TargetPointer& pointer = targetPointers[std::size_t(index)];
  engine::Vector3 viewport;
  const engine::Vector2 projected = WordPointToScenesPosition(pointer.targetPosition(), viewport);
  engine::Vector3 placed;
  engine::Quaternion rotation;
  // A negative visibleInset means "same as the border", and a negative topInset counts as no
  // strip.
  const Area area{borderSize, screenWidth(), screenHeight(), visibleInset < 0 ? borderSize : visibleInset,
                  std::max(topInset, 0.0f)};
  const bool offScreen = Aim(projected, {viewport.x, viewport.y}, area, placed, rotation);
  pointer.SetNext(placed, rotation, offScreen);
  index = index + 1;
}

}  // namespace discarena
