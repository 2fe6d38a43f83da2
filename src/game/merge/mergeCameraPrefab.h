#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

// The component on every desk template: where the parts go, and the marks the
// desk shows while a part is dragged. Acceptance and refusal differ in shape
// as well as colour (a tick ring, a crossed ring), so they read without colour.
class mergeCameraPrefab : public eng::Component {
 public:
  // The node that holds the parts; every cell position is local to it.
  eng::Transform* container = nullptr;
  // Moved under the cell the dragged part would land in; holds the two looks.
  eng::GameObject* cellHighlight = nullptr;
  eng::GameObject* acceptMark = nullptr;
  eng::GameObject* refuseMark = nullptr;
  // The area above the cells where a part goes onto the bike. Always active,
  // so scripts can aim at it; its marks show only during a drag.
  eng::GameObject* dropZone = nullptr;
  // Shown while the dragged part would improve the bike; brightened under the finger.
  eng::GameObject* dropHint = nullptr;
  eng::GameObject* dropAccept = nullptr;
  // Under the finger when the held part would not improve the bike: the
  // zone's answer in the refused cell's look (a red frame with a cross).
  eng::GameObject* dropRefuse = nullptr;
  // The way out of a desk with no move left: a bin over the top-left cell,
  // shown only then; its frame lights while a part is held over it.
  eng::GameObject* trashZone = nullptr;
  eng::GameObject* trashHover = nullptr;

  eng::Transform* GetContainer() const { return container; }

  // The mark under the cell at `point` (container space), accepting or refusing.
  void ShowCellHighlight(const eng::Vec3& point, bool accepted);
  void HideCellHighlight();
  // canFit: the dragged part would improve the bike; hovered: it is over the
  // zone now, which then accepts or refuses it where the finger is.
  void ShowDropZone(bool canFit, bool hovered);
  void ShowTrash(bool shown);
  void ShowTrashHover(bool hovered);
  void HideHighlights();
};
