/*
 * Switches the desk's drag marks so that at most one look of each accept/refuse group is lit.
 */
#include "game/merge/mergeCameraPrefab.h"

#include "engine/core/GameObject.h"

namespace {
// Skips unset marks and redundant setActive calls, so callers can repeat freely.
void show(eng::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void mergeCameraPrefab::ShowCellHighlight(const eng::Vec3& point, bool accepted) {
  if (!cellHighlight) return;
  // Just in front of the tray, behind the floating part.
  cellHighlight->transform().setLocalPosition({point.x, point.y, point.z - 0.05f});
  show(cellHighlight, true);
  show(acceptMark, accepted);
  show(refuseMark, !accepted);
}

void mergeCameraPrefab::HideCellHighlight() { show(cellHighlight, false); }

void mergeCameraPrefab::ShowDropZone(bool canFit, bool hovered) {
  // A part that fits swaps hint for accept on hover; a misfit shows nothing until hovered.
  show(dropHint, canFit && !hovered);
  show(dropAccept, canFit && hovered);
  show(dropRefuse, !canFit && hovered);
}

void mergeCameraPrefab::ShowTrash(bool shown) {
  show(trashZone, shown);
  // Otherwise the frame could still be lit when the bin returns.
  if (!shown) show(trashHover, false);
}

void mergeCameraPrefab::ShowTrashHover(bool hovered) { show(trashHover, hovered); }

// Leaves the bin itself up; only ShowTrash(false) hides it.
void mergeCameraPrefab::HideHighlights() {
  HideCellHighlight();
  show(dropHint, false);
  show(dropAccept, false);
  show(dropRefuse, false);
  show(trashHover, false);
}
