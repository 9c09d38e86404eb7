#pragma once
// A push button: raises onClick when a pointer goes down and comes up over it. Its target
// graphic (the Graphic on its object unless set) shows the state by a tint that fades in
// fadeDuration: normal, highlighted under a hovering mouse, pressed while held over it, disabled
// when not interactable.

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;   // 1..5
  float fadeDuration = 0.1f;   // seconds of unscaled time; 0 switches at once
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  Notification<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  Graphic* targetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* graphic) { target_ = Ref<Graphic>(graphic); }
  ColorBlock& colors() { return colors_; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors) { colors_ = colors; }

  SelectionState state() const;
  // The tint the target graphic shows now (fading towards the state's colour).
  Color currentTint() const { return tint_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
  void OnPointerEnter(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;

 private:
  Color TargetTint() const;
  void ShowTint();

  Ref<Graphic> target_;
  ColorBlock colors_;
  bool interactable_ = true;
  bool pressed_ = false;
  int inside_ = 0;  // pointers over the button
  Color tint_ = Color::white();
  Color fadeFrom_ = Color::white(), fadeTo_ = Color::white();
  float fadeElapsed_ = 0;
};

}  // namespace engine::ui
