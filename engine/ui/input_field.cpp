/*
 * Holds an edited UTF-8 string with a caret and mirrors both into a label, a placeholder and a
 * caret image. SetText, typed text and changes of rule pass characters through Accepts, so the
 * stored value obeys the content type and limit. An edit then runs in one order: store the value,
 * snap the caret, refresh the label, raise onValueChanged if the text differs. Focus itself is
 * kept by UiSystem; FocusGained saves the text and FocusLost may restore it before raising
 * onEndEdit. The caret is a byte offset on a character boundary, which the erase and arrow keys
 * rely on.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
// The boundaries include the end of the text, hence the minus one: "né" has 0, 1 and 3, so two
// characters.
int CodepointCount(const std::string& text) { return int(Utf8Boundaries(text).size()) - 1; }
}  // namespace

Text* InputField::textComponent() const { return text_.get(); }

void InputField::SetTextComponent(Text* text) {
  text_ = Ref<Text>(text);
  // With rich text on, typed tags could vanish from the label and its caret places would no longer
  // match the bytes of value_.
  if (text) text->SetRichText(false);
  Refresh();
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  // Filters the present text again under the new rule: "a1b2" turned into an IntegerNumber becomes
  // "12" and raises onValueChanged.
  SetText(value_);
}

void InputField::SetCharacterLimit(int limit) {
  // A negative limit becomes 0, no limit; a shorter one cuts the end off the present text.
  characterLimit_ = std::max(limit, 0);
  SetText(value_);
}

// Tells whether c may be inserted into text at byte offset at. In numbers nothing may go before a
// leading '-': with "-5", a '3' is refused at 0 and accepted at 1.
bool InputField::Accepts(char32_t c, const std::string& text, int at) const {
  // Control characters, which include tab and newline, and the Unicode replacement character are
  // refused for every content type.
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
  if (characterLimit_ > 0 && CodepointCount(text) >= characterLimit_) return false;
  const bool digit = c >= U'0' && c <= U'9';
  const bool beforeSign = at == 0 && !text.empty() && text[0] == '-';
  switch (contentType_) {
    case ContentType::Standard: return true;
    case ContentType::IntegerNumber:
      return (digit && !beforeSign) || (c == U'-' && at == 0 && !beforeSign);
    case ContentType::DecimalNumber:
      if (digit) return !beforeSign;
      if (c == U'-') return at == 0 && !beforeSign;
      return c == U'.' && text.find('.') == std::string::npos && !beforeSign;
  }
  return false;
}

// Tests each character against what has been kept so far, not the source, so the sign and point
// rules hold for the result: "1-2.3.4" as a DecimalNumber gives "12.34". DecodeUtf8 moves at
// forward.
std::string InputField::Filter(const std::string& text) const {
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = DecodeUtf8(text, at);
    if (Accepts(c, kept, int(kept.size()))) AppendUtf8(kept, c);
  }
  return kept;
}

void InputField::SetText(std::string text) {
  std::string kept = Filter(text);
  const bool changed = kept != value_;
  value_ = std::move(kept);
  caret_ = std::min(caret_, int(value_.size()));
  SetCaretPosition(caret_);
  Refresh();
  // Raised last, so handlers find the text, caret and label already in step.
  if (changed) onValueChanged.Raise(value_);
}

// Takes the last boundary not past position: in "né" position 2 falls inside the 'é' and gives 1.
// Negative positions give 0. The blink restarts so that a moved caret shows at once.
void InputField::SetCaretPosition(int position) {
  const std::vector<int> bounds = Utf8Boundaries(value_);
  int best = 0;
  for (int b : bounds)
    if (b <= position) best = b;
  caret_ = best;
  blinkStart_ = world().clock().unscaledTime;
}

bool InputField::isFocused() const {
  const UiSystem* ui = world().GetSystem<UiSystem>();
  return ui && ui->focusedField() == this;
}

void InputField::ActivateInputField() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  UiSystem::Of(world()).SetFocus(this);
}

void InputField::DeactivateInputField() {
  // Without this test, disabling one field would take the focus from another.
  if (isFocused()) UiSystem::Of(world()).SetFocus(nullptr);
}

void InputField::FocusGained() {
  original_ = value_;
  // An Escape handled while unfocused can leave the flag set, and it must not cancel this new
  // edit.
  cancelled_ = false;
  SetCaretPosition(int(value_.size()));
}

void InputField::FocusLost() {
  // Restoring goes through SetText, so onValueChanged may be raised before onEndEdit.
  if (cancelled_) SetText(original_);
  cancelled_ = false;
  PlaceCaret();
  onEndEdit.Raise(value_);
}

void InputField::ProcessText(const TextEvent& event) {
  if (!interactable_) return;
  const std::vector<int> bounds = Utf8Boundaries(value_);
  // The search succeeds because caret_ is kept on a boundary; index is the caret's place counted
  // in characters.
  const auto index = std::find(bounds.begin(), bounds.end(), caret_) - bounds.begin();
  std::string next = value_;
  int caret = caret_;
  switch (event.key) {
    case TextKey::None:
      for (size_t at = 0; at < event.text.size();) {
        const char32_t c = DecodeUtf8(event.text, at);
        // Checked against the growing copy, so the limit also holds within one event: with limit
        // 4, "xyz" typed at offset 1 of "ab" gives "axyb" with the caret at 3.
        if (!Accepts(c, next, caret)) continue;
        std::string piece;
        AppendUtf8(piece, c);
        next.insert(size_t(caret), piece);
        caret += int(piece.size());
      }
      break;
    case TextKey::Backspace:
      if (index > 0) {
        // Removes a whole character: in "né" with the caret at 3, two bytes go from offset 1.
        next.erase(size_t(bounds[size_t(index - 1)]), size_t(caret_ - bounds[size_t(index - 1)]));
        caret = bounds[size_t(index - 1)];
      }
      break;
    case TextKey::Delete:
      if (size_t(index) + 1 < bounds.size()) next.erase(size_t(caret_), size_t(bounds[size_t(index + 1)] - caret_));
      break;
    case TextKey::Left: caret = index > 0 ? bounds[size_t(index - 1)] : 0; break;
    case TextKey::Right: caret = size_t(index) + 1 < bounds.size() ? bounds[size_t(index + 1)] : caret_; break;
    case TextKey::Home: caret = 0; break;
    case TextKey::End: caret = int(value_.size()); break;
    case TextKey::Enter: DeactivateInputField(); return;
    case TextKey::Escape:
      // Must be set before the focus goes, as FocusLost reads it. Returning afterwards keeps the
      // copy in next from overwriting the restored text.
      cancelled_ = true;
      DeactivateInputField();
      return;
  }
  const bool changed = next != value_;
  value_ = std::move(next);
  SetCaretPosition(caret);
  Refresh();
  if (changed) onValueChanged.Raise(value_);
}

void InputField::OnPointerClick(const PointerEventData& event) {
  if (!interactable_) return;
  // Read before activating: the click that gives focus leaves the caret at the end, where
  // FocusGained put it.
  const bool wasFocused = isFocused();
  ActivateInputField();
  Text* text = text_.get();
  if (!text || !isFocused() || !wasFocused) return;
  // A click inside a field being edited moves the caret there.
  Vector2 local;
  if (text->rectTransform().ScreenPointToLocalPoint(event.position, local)) SetCaretPosition(text->layout().NearestCaret(local));
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::Refresh() {
  if (Text* text = text_.get()) text->SetText(value_);
  if (Graphic* placeholder = placeholder_.get()) placeholder->SetEnabled(value_.empty());
}

bool InputField::caretVisible() const {
  if (!isFocused()) return false;
  if (blinkRate_ <= 0) return true;
  const double period = 1.0 / blinkRate_;
  // Lit for the first half of each period: at rate 2 the period is 0.5 s and the caret shows for
  // 0.25 s.
  return std::fmod(world().clock().unscaledTime - blinkStart_, period) < period * 0.5;
}

void InputField::PlaceCaret() {
  Text* text = text_.get();
  if (!text) return;
  Image* caret = caretImage_.get();
  if (!caret) {
    // The image is made only once the field is first focused, then reused.
    if (!isFocused()) return;
    GameObject* object = world().CreateGameObject("Caret", &text->transform());
    caret = object->AddComponent<Image>();
    caret->SetRaycastTarget(false);
    caretImage_ = Ref<Image>(caret);
  }
  caret->SetColor(caretColor_);
  caret->SetEnabled(caretVisible());
  const Rect box = text->layout().CaretRect(caret_, caretWidth_);
  // Anchored at the label's pivot, the caret's anchored position is a point of the label's rectangle.
  const Vector2 pivot = text->rectTransform().pivot();
  // The zero pivot makes box.min() the caret's lower-left corner, and equal anchors make the size
  // independent of the label's.
  caret->rectTransform().Set(pivot, pivot, {0, 0}, box.min(), box.size());
}

void InputField::LateUpdate() { PlaceCaret(); }

}  // namespace engine::ui
