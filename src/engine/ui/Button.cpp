/*
 * Keeps an interactable and a pressed flag from pointer callbacks, repaints the target image
 * through tint() when they change, and runs the listeners on a click.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace eng {

void Button::awake() {
  if (!targetImage) targetImage = gameObject().getComponent<Image>();
  tint();
}

void Button::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Otherwise a button disabled while held would look held again once enabled.
  if (!on) pressed_ = false;
  tint();
}

void Button::press() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  auto copy = listeners_;  // a listener may add or clear listeners
  for (auto& fn : copy) fn();
}

void Button::onPointerDown(const PointerEvent&) {
  if (!interactable_) return;
  pressed_ = true;
  tint();
}

void Button::onPointerUp(const PointerEvent&) {
  pressed_ = false;
  tint();
}

void Button::onPointerExit(const PointerEvent&) {
  // Exit also arrives when the pointer merely hovered past, with nothing to repaint.
  if (!pressed_) return;
  pressed_ = false;
  tint();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::tint() {
  if (!targetImage) return;
  // Tested first, so grey wins over the held look.
  if (!interactable_)
    targetImage->tint = Vec4(0.55f, 0.55f, 0.58f, 1.f);
  else if (pressed_)
    targetImage->tint = Vec4(0.8f, 0.8f, 0.8f, 1.f);
  else
    targetImage->tint = Vec4(1.f);
}

}  // namespace eng
