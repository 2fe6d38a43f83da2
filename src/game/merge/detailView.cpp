#include "game/merge/detailView.h"

#include "engine/physics/Collider.h"

void detailView::Init(doubleInt _arrNumb, int32_t _level) {
  arrNumb = _arrNumb;
  level = _level;
}

void detailView::Lock() {
  locked_ = true;
  // Out of the physics world, so the grab ray passes through to what lies behind.
  if (touchCollider) touchCollider->setEnabled(false);
}
