/*
 * Passes presses and releases on a part picture to the panel by the part's cell number, and does
 * nothing until Init has linked that panel.
 */
#include "game/merge/mergeDetailUI.h"

#include "engine/core/GameObject.h"
#include "game/merge/mergePanelUI.h"

void mergeDetailUI::Init(mergePanelUI* _panel, int32_t _arrNumb, int32_t _level) {
  myPanel = _panel;
  arrNumb = _arrNumb;
  level = _level;
}

void mergeDetailUI::ActivateOutline(bool _active) {
  if (myOutline) myOutline->setActive(_active);
}

void mergeDetailUI::onPointerDown(const eng::PointerEvent&) {
  if (myPanel) myPanel->StartTouchDetail(arrNumb);
}

void mergeDetailUI::onPointerUp(const eng::PointerEvent&) {
  if (myPanel) myPanel->StopTouchDetail(arrNumb);
}
