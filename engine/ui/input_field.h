#pragma once
// A single-line text field. A click focuses it (the app then takes typed text: SDL text input,
// the on-screen keyboard on phones); typed text goes in at the caret, which blinks in the label.
// Enter, a press elsewhere or focusing another field ends the edit and raises onEndEdit with
// the text; Escape puts back the text from before the edit, then ends it the same way.

#include <string>

#include "engine/core/input.h"
#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Image;
class Text;

enum class ContentType {
  Standard,       // any printable text
  IntegerNumber,  // digits with an optional leading '-'
  DecimalNumber,  // digits, one '.', an optional leading '-'
};

class InputField : public Component, public IPointerClickHandler {
 public:
  Notification<const std::string&> onValueChanged;
  Notification<const std::string&> onEndEdit;

  const std::string& text() const { return value_; }
  // Keeps what the content type and the limit allow; raises onValueChanged on a change.
  void SetText(std::string text);
  // The label showing the text (its rich text is switched off) and the graphic shown while empty.
  Text* textComponent() const;
  void SetTextComponent(Text* text);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* placeholder) { placeholder_ = Ref<Graphic>(placeholder); }
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  // Longest text in characters; 0 has no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // Byte offset of the caret in text(), on a character boundary.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);

  // Blinks per second (0 keeps the caret lit), width in canvas units, colour.
  float caretBlinkRate() const { return blinkRate_; }
  void SetCaretBlinkRate(float rate) { blinkRate_ = std::max(rate, 0.0f); }
  float caretWidth() const { return caretWidth_; }
  void SetCaretWidth(float width) { caretWidth_ = Mathf::Clamp(width, 1.0f, 50.0f); }
  Color caretColor() const { return caretColor_; }
  void SetCaretColor(Color color) { caretColor_ = color; }
  // True while the caret is drawn this frame.
  bool caretVisible() const;

  // One typed text or editing key; the UI system hands the focused field what it gets.
  void ProcessText(const TextEvent& event);

  void OnPointerClick(const PointerEventData& event) override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class UiSystem;
  void FocusGained();
  void FocusLost();
  bool Accepts(char32_t c, const std::string& text, int at) const;
  std::string Filter(const std::string& text) const;
  void Refresh();
  void PlaceCaret();

  std::string value_, original_;
  Ref<Text> text_;
  Ref<Graphic> placeholder_;
  Ref<Image> caretImage_;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  bool interactable_ = true;
  int caret_ = 0;
  float blinkRate_ = 0.85f, caretWidth_ = 4;
  Color caretColor_{0.1f, 0.1f, 0.15f, 1};
  double blinkStart_ = 0;
  bool cancelled_ = false;
};

}  // namespace engine::ui
