// Dragging on the panel: the grab lifts the part out of its cell and under
// the finger, the cells show where it would go, the release decides, and a
// drag that ends without a release (focus lost, a cancelled touch, the panel
// hidden) puts the part back in its cell with nothing changed.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/merge/mergePanelUI.h"

namespace {

// The held part grows a little, so it reads as picked up.
constexpr float kHeldScale = 1.2f;
constexpr float kScaleTime = 0.1f;
constexpr float kOverTrashScale = 0.6f;
// Cells farther than this from the part are never its target.
constexpr float kCellReach = 1000.f;
constexpr eng::Vec3 kLidOpen{-18.f, 30.f, 0.f};

}  // namespace

void mergePanelUI::StartTouchDetail(int32_t _arrNumb) {
  // The panel stays in sight through the fade to the race, but takes no part then.
  if (inTouch || !deskReady_ || !inputIsActive) return;
  mergeCellContainerUI* cell = CellAt(_arrNumb);
  mergeDetailUI* d = cell && cell->haveDetail ? cell->myDetail.get() : nullptr;
  // A part in a running merge is about to become another one.
  if (!d || d->IsLocked() || cell->Merging()) return;
  const std::vector<eng::Touch>& touches = engine().input().touches();
  if (touches.size() > 1) {
    engine().log().warning("merge panel: a part is taken with one finger; a press with " +
                           std::to_string(touches.size()) + " fingers down is ignored");
    return;
  }
  const std::optional<eng::Vec2> finger =
      engine().ui().screenToLocal(*containerFolder, engine().input().pointerPosition());
  if (!finger) return;
  grabFingers_.clear();
  for (const eng::Touch& t : touches) grabFingers_.push_back(t.fingerId);
  BlockTouch(true);
  unblockPending_ = false;
  moveArrNumb = _arrNumb;
  closestArrNumb = _arrNumb;
  inTouch = true;
  moveDetail = d;
  eng::GameObject& obj = d->gameObject();
  engine().tweens().killTweensOf(&obj);
  // Under the panel itself, so it is drawn over every other part.
  engine().ui().reparent(obj, &gameObject());
  dragPoint_ = eng::Vec2(cell->canvasPoint);
  moveRaznica = dragPoint_ - *finger;
  PlaceAt(obj, FromContainer(dragPoint_ + eng::Vec2(0.f, kLift), gameObject()));
  engine().tweens().scale(obj, detailScale_ * kHeldScale, kScaleTime);
  d->ActivateOutline(true);
  ShowPartners(*d);
  CheckForClosestCell();
}

void mergePanelUI::update() {
  if (!inTouch) return;
  if (const char* why = DragInterruption()) return CancelDrag(why);
  if (!moveDetail) return CancelDrag("the held part is gone");
  if (FollowFinger(engine().input().pointerPosition())) CheckForClosestCell();
}

void mergePanelUI::lateUpdate() {
  if (!unblockPending_) return;
  unblockPending_ = false;
  BlockTouch(false);
}

void mergePanelUI::onDisable() {
  if (inTouch) CancelDrag("the panel was hidden");
  if (unblockPending_) lateUpdate();
}

void mergePanelUI::StopTouchDetail(int32_t _arrNumb) {
  if (!inTouch || _arrNumb != moveArrNumb) return;
  if (const char* why = DragInterruption()) return CancelDrag(why);
  mergeDetailUI* d = moveDetail.get();
  if (!d) return CancelDrag("the held part is gone");
  if (FollowFinger(engine().input().pointerPosition())) CheckForClosestCell();
  const bool toTrash = inTrash && trashAvailable;
  const bool overBike = !toTrash && InDropZone();
  const bool toBike = overBike && CheckToAddDetail(d->myType, d->level);
  // The bike said no where the finger let go: that is heard, whatever the board then does with the part.
  if (overBike && !toBike) eng::playSfx(engine().audio(), eng::Sfx::refused);
  engine().ui().reparent(d->gameObject(), containerFolder);
  inTouch = false;
  d->ActivateOutline(false);
  if (toTrash) {
    AddDetailToTrash(*d);
    MoveDataCalculate();
  } else if (toBike) {
    AddDetailToBike(*d);
  } else if (const int32_t target = closestArrNumb; ChangeDetailArrNumb(d, target)) {
    // A merged part swings from the cell it merged into; a moved one now owns it.
    PlaceAt(d->gameObject(), eng::Vec2(CellAt(target)->canvasPoint));
    Settle(*d);
    MoveDataCalculate();
  } else {
    // Let go over a place that will not take it: the part goes home with a refusal.
    if (!overBike && closestArrNumb != d->arrNumb) eng::playSfx(engine().audio(), eng::Sfx::refused);
    PutBack(*d);
  }
  EndDrag();
  // The road's tap listener hears this release later in the frame.
  unblockPending_ = true;
}

bool mergePanelUI::FollowFinger(eng::Vec2 _screen) {
  mergeDetailUI* d = moveDetail.get();
  const std::optional<eng::Vec2> finger = engine().ui().screenToLocal(*containerFolder, _screen);
  if (!d || !finger) return false;
  dragPoint_ = *finger + moveRaznica;
  eng::GameObject& obj = d->gameObject();
  if (obj.parent()) PlaceAt(obj, FromContainer(dragPoint_ + eng::Vec2(0.f, kLift), *obj.parent()));
  return true;
}

bool mergePanelUI::InDropZone() const {
  if (myCells.empty()) return false;
  return dragPoint_.y > myCells.back().canvasPoint.y + kDropZoneAbove;
}

void mergePanelUI::CheckForClosestCell() {
  const mergeDetailUI* d = moveDetail.get();
  if (!d) return;
  const std::optional<eng::Vec2> trash =
      trashObj ? engine().ui().positionIn(*trashObj, *containerFolder) : std::nullopt;
  if (trashAvailable && trash && glm::length(dragPoint_ - *trash) < kTrashReach) {
    SetTrashColor(selectCellColor);
    inTrash = true;
    OpenTrashLid(true);
    ColorCells(defaultCellColor);
    ShowBikeAnswer(false, false);
    return;
  }
  SetTrashColor(defaultCellColor);
  inTrash = false;
  OpenTrashLid(false);
  float best = kCellReach;
  closestArrNumb = moveArrNumb;
  for (size_t i = 0; i < myCells.size(); ++i) {
    const float distance = glm::length(dragPoint_ - eng::Vec2(myCells[i].canvasPoint));
    if (distance < best) {
      best = distance;
      closestArrNumb = static_cast<int32_t>(i);
    }
  }
  ColorCells(defaultCellColor);
  // Over the bike the bike answers, where the finger is; no cell lights up.
  if (InDropZone()) return ShowBikeAnswer(true, CheckToAddDetail(d->myType, d->level));
  ShowBikeAnswer(false, false);
  mergeCellContainerUI& target = *CellAt(closestArrNumb);
  if (!target.cellImage) return;
  bool accepted = true;
  if (closestArrNumb != d->arrNumb && target.Occupied()) accepted = CanMoveTo(*d, closestArrNumb);
  target.cellImage->setColor(accepted ? selectCellColor : uneableCellColor);
}

void mergePanelUI::ShowBikeAnswer(bool _over, bool _fits) {
  if (bikeAccept) bikeAccept->setActive(_over && _fits);
  if (bikeRefuse) bikeRefuse->setActive(_over && !_fits);
}

const char* mergePanelUI::DragInterruption() const {
  if (!engine().hasFocus()) return "the window lost focus";
  const eng::Input& in = engine().input();
  for (const eng::Touch& t : in.touches()) {
    if (t.phase == eng::TouchPhase::Cancelled) return "the system cancelled the touch";
    if (std::find(grabFingers_.begin(), grabFingers_.end(), t.fingerId) == grabFingers_.end())
      return "a second finger touched the screen";
  }
  if (!in.pointerHeld() && !in.pointerReleasedThisFrame()) return "the press ended unseen";
  return nullptr;
}

void mergePanelUI::CancelDrag(const char* _reason) {
  if (mergeDetailUI* d = moveDetail.get(); d && inTouch) {
    engine().ui().reparent(d->gameObject(), containerFolder);
    d->ActivateOutline(false);
    PutBack(*d);
    engine().log().warning(std::string("merge panel: drag stopped (") + _reason + "); the part goes back to cell " +
                           std::to_string(d->arrNumb));
  }
  inTouch = false;
  EndDrag();
  BlockTouch(false);
}

void mergePanelUI::EndDrag() {
  inTouch = false;
  inTrash = false;
  grabFingers_.clear();
  HideSelects();
  ColorCells(defaultCellColor);
  SetTrashColor(defaultCellColor);
  OpenTrashLid(false);
  ShowBikeAnswer(false, false);
}

void mergePanelUI::PutBack(mergeDetailUI& _detail) {
  if (const mergeCellContainerUI* cell = CellAt(_detail.arrNumb))
    PlaceAt(_detail.gameObject(), eng::Vec2(cell->canvasPoint));
  Settle(_detail);
}

void mergePanelUI::Settle(mergeDetailUI& _detail) {
  eng::GameObject& obj = _detail.gameObject();
  engine().tweens().killTweensOf(&obj);
  engine().tweens().scale(obj, detailScale_, kScaleTime);
}

void mergePanelUI::ShowPartners(const mergeDetailUI& _detail) {
  for (size_t i = 0; i < myCells.size(); ++i) {
    const mergeCellContainerUI& cell = myCells[i];
    const mergeDetailUI* other = cell.haveDetail ? cell.myDetail.get() : nullptr;
    const bool partner = other && other != &_detail && other->myType == _detail.myType &&
                         other->level == _detail.level && CanMoveTo(_detail, static_cast<int32_t>(i));
    if (cell.selectObj) cell.selectObj->setActive(partner);
  }
}

void mergePanelUI::HideSelects() {
  for (mergeCellContainerUI& cell : myCells)
    if (cell.selectObj) cell.selectObj->setActive(false);
}

void mergePanelUI::OpenTrashLid(bool _open) {
  if (!trashLid || _open == trashLidOpen_) return;
  if (!trashLidOpen_) trashLidRest_ = trashLid->transform().localPosition();
  trashLidOpen_ = _open;
  trashLid->transform().setLocalPosition(_open ? trashLidRest_ + kLidOpen : trashLidRest_);
  // Over the open trash the held part shrinks, as if already dropping in, so the bin shows.
  if (mergeDetailUI* d = inTouch ? moveDetail.get() : nullptr)
    engine().tweens().scale(d->gameObject(), detailScale_ * (_open ? kOverTrashScale : kHeldScale), kScaleTime);
  // The look swaps the shape only: the trash's colour says whether it takes the part.
  const uiSprite& look = _open ? activeTrash : defaultTrash;
  if (trashImage && !look.shape.empty()) trashImage->sprite = look.shape;
}

void mergePanelUI::AvailableActivation() {
  if (inTouch) CancelDrag("an unlock page opened");
  ColorCells(defaultCellColor);
}
