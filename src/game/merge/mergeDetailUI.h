#pragma once
// The pieces of the UI merge panel's board: a part's picture that answers the
// finger, the board template with its cell points, and one cell.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandler.h"
#include "game/core/Payloads.h"
#include "game/core/gameData.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng
class mergePanelUI;

// The component on the root of every part picture of the panel. Its kind is
// fixed by the template; the panel tells it its cell and level. A press on it
// starts a drag, the release of that press ends it.
class mergeDetailUI : public eng::Component, public eng::PointerHandler {
 public:
  DetailType myType = DetailType::wheel;
  // A glow around the picture, when the template has one.
  eng::GameObject* myOutline = nullptr;
  int32_t arrNumb = 0;
  // 0-based.
  int32_t level = 0;
  mergePanelUI* myPanel = nullptr;

  void Init(mergePanelUI* _panel, int32_t _arrNumb, int32_t _level);
  void SetArrNumb(int32_t _arrNumb) { arrNumb = _arrNumb; }
  void ActivateOutline(bool _active);

  // Taken by a running merge, or on its way to the bike or the trash: the
  // picture is about to go, so no finger may pick it up again.
  void Lock() { locked_ = true; }
  bool IsLocked() const { return locked_; }

  void onPointerDown(const eng::PointerEvent& _event) override;
  void onPointerUp(const eng::PointerEvent& _event) override;

 private:
  bool locked_ = false;
};

// The component on every board template of the panel: one cell point per
// cell in cell-number order (the last is the top cell) with its highlight.
class mergeUIPrefab : public eng::Component {
 public:
  std::vector<eng::GameObject*> myCellPoints;
  std::vector<eng::GameObject*> selectObjs;
  // The scale a part picture takes in a cell of this board, so a picture
  // made for one cell size fits every board.
  float detailScale = 1.f;
};

// One cell of the panel.
struct mergeCellContainerUI {
  // The cell's centre in the container's space.
  eng::Vec3 canvasPoint{0.f};
  eng::GameObject* selectObj = nullptr;
  // The cell point's picture, coloured while a part is dragged.
  eng::Image* cellImage = nullptr;
  bool haveDetail = false;
  eng::Ref<mergeDetailUI> myDetail;
  // Level the cell's part becomes once its running merge completes, -1 when
  // none runs; the save already holds the merged part.
  int32_t mergeLevel = -1;
  // A saved entry whose picture cannot be made: kept and written back with
  // every save, so it is never lost.
  doubleInt keptEntry;

  bool Occupied() const { return haveDetail || keptEntry.x > 0; }
  bool Merging() const { return mergeLevel >= 0; }
};
