/*
 * Maps an element's anchored position to the x and y of its local position, keeping z, and picks
 * the way it is re-parented.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace eng {

Vec2 RectTransform::anchoredPosition() const { return Vec2(gameObject().transform().localPosition()); }

void RectTransform::setAnchoredPosition(Vec2 p) {
  Vec3 l = gameObject().transform().localPosition();
  gameObject().transform().setLocalPosition({p.x, p.y, l.z});
}

bool RectTransform::setParent(GameObject* newParent, bool keepPlace) {
  // False means the move was refused, or was made without keeping the place.
  if (keepPlace) return engine().ui().reparent(gameObject(), newParent);
  gameObject().setParent(newParent, false);
  return true;
}

}  // namespace eng
