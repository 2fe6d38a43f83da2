#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace eng {

Vec2 RectTransform::anchoredPosition() const { return Vec2(gameObject().transform().localPosition()); }

void RectTransform::setAnchoredPosition(Vec2 p) {
  Vec3 l = gameObject().transform().localPosition();
  gameObject().transform().setLocalPosition({p.x, p.y, l.z});
}

}  // namespace eng
