// One-finger dragging on the desk: the grab, the part following the finger
// over the desk plane with the mark of where it would land, the release, and
// every way a drag can end without a release (the part goes back to its cell).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeSystem.h"
#include "game/ui/uiManager.h"

namespace {

constexpr float kGrabDistance = 100.f;
// The dragged part floats a little above the finger and in front of the tray.
constexpr float kDragLift = 0.2f;
constexpr float kDragDepth = -1.f;

}  // namespace

bool mergeSystem::PressIsOnScreenUi(eng::Vec2 _position) const {
  eng::UiSystem& ui = engine().ui();
  eng::Graphic* hit = ui.raycast(_position);
  if (!hit) return false;
  eng::Canvas* canvas = ui.canvasOf(hit->gameObject());
  return canvas && canvas->mode == eng::CanvasMode::ScreenSpace;
}

std::optional<eng::Vec3> mergeSystem::FingerOnDesk(eng::Vec2 _position) const {
  if (!myCam || !cellContainer) return std::nullopt;
  // The finger's ray met with the tray's plane (z = 0 in the container), so
  // the part stays under the finger however the tray is tilted.
  const eng::Ray ray = myCam->screenPointToRay(_position);
  const eng::Mat4 toLocal = cellContainer->worldToLocalMatrix();
  const eng::Vec3 origin(toLocal * eng::Vec4(ray.origin, 1.f));
  const eng::Vec3 direction(toLocal * eng::Vec4(ray.direction, 0.f));
  if (std::fabs(direction.z) < 1e-6f) return std::nullopt;
  const float t = -origin.z / direction.z;
  if (t <= 0.f) return std::nullopt;
  return origin + direction * t;
}

void mergeSystem::StartTouch(eng::Vec2 _position) {
  if (haveDetail || !deskReady_ || !myCam) return;
  // An unlock page is up over the desk: its parts wait for it to close.
  if (um->inUnlockPage) return;
  // A press on a button or a page belongs to the UI, never to a part behind it.
  if (PressIsOnScreenUi(_position)) return;
  eng::RaycastHit hit;
  const eng::Ray ray = myCam->screenPointToRay(_position);
  if (!engine().physics().raycast(ray.origin, ray.direction, kGrabDistance, detailLM, &hit)) return;
  if (!hit.collider || hit.collider->gameObject().layer() != kDetailLayer) return;
  detailView* d = hit.collider->gameObject().getComponentInParent<detailView>();
  const mergeCellContainer* cell = d ? CellAt(d->arrNumb) : nullptr;
  if (!d || d->IsLocked() || !cell || cell->myDetail.get() != d) return;
  const std::vector<eng::Touch>& touches = engine().input().touches();
  if (touches.size() > 1) {
    engine().log().warning("merge desk: a part is taken with one finger; a press with " +
                           std::to_string(touches.size()) + " fingers down is ignored");
    return;
  }
  const std::optional<eng::Vec3> p = FingerOnDesk(_position);
  if (!p) return;
  grabFingers_.clear();
  for (const eng::Touch& t : touches) grabFingers_.push_back(t.fingerId);
  takingDetail = d;
  haveDetail = true;
  touchDistance = glm::length(d->transform().position() - myCam->transform().position());
  touchOffset = *p - d->transform().localPosition();
}

void mergeSystem::TouchUpdate(eng::Vec2 _position) {
  if (!haveDetail) return;
  if (const char* why = DragInterruption(_position)) return CancelDrag(why);
  detailView* d = takingDetail.get();
  if (!d) return EndDrag();
  const std::optional<eng::Vec3> p = FingerOnDesk(_position);
  if (!p) return;
  d->transform().setLocalPosition({p->x - touchOffset.x, p->y - touchOffset.y + kDragLift, kDragDepth});
  ShowDragFeedback(*d, FindReleaseTarget(*d));
}

void mergeSystem::StopTouch(eng::Vec2 _position) {
  if (!haveDetail) return;
  if (const char* why = DragInterruption(_position)) return CancelDrag(why);
  detailView* d = takingDetail.get();
  if (!d) return EndDrag();
  const releaseTarget target = FindReleaseTarget(*d);
  // The bike said no where the finger let go: that is heard, whatever the desk then does with the part.
  if (target.refusedByBike) eng::playSfx(engine().audio(), eng::Sfx::refused);
  if (target.toTrash) {
    AddDetailToTrash(*d);
  } else if (target.toBike) {
    AddDetailToBike(*d);
  } else if (ChangeDetailArrNumb(d, target.cell)) {
    d->transform().setLocalPosition(CellAt(target.cell)->point);
    MoveDataCalculate();
  } else {
    // Let go over a place that will not take it: the part goes home with a refusal.
    if (!target.refusedByBike && !target.ownCell) eng::playSfx(engine().audio(), eng::Sfx::refused);
    d->transform().setLocalPosition(CellAt(d->arrNumb)->point);
  }
  EndDrag();
}

void mergeSystem::update() {
  if (!haveDetail) return;
  const eng::Input& in = engine().input();
  // The press ended while nobody listened (the input manager stopped, a lost
  // release): there is no release to act on.
  if (!in.pointerHeld() && !in.pointerReleasedThisFrame()) return CancelDrag("the press ended unseen");
  if (const char* why = DragInterruption(in.pointerPosition())) CancelDrag(why);
}

mergeSystem::releaseTarget mergeSystem::FindReleaseTarget(const detailView& _detail) const {
  releaseTarget t;
  const eng::Vec3 p = _detail.transform().localPosition();
  const int32_t column = std::clamp(eng::roundHalfEven(p.x / cellStep), 0, Columns() - 1);
  const int32_t row = eng::roundHalfEven(p.y / cellStep);
  // Nothing fits the bike while the bin shows, so the bin takes the band
  // above the top-left cell.
  if (trashShown && row >= Rows() && column == 0) {
    t.toTrash = true;
    t.accepted = true;
    return t;
  }
  if (row >= Rows() && CheckToAddDetail(_detail.myType, _detail.level)) {
    t.toBike = true;
    t.accepted = true;
    return t;
  }
  t.refusedByBike = row >= Rows();
  t.cell = doubleInt(column, std::clamp(row, 0, Rows() - 1));
  t.ownCell = t.cell == _detail.arrNumb;
  t.accepted = CanMoveTo(_detail, t.cell);
  return t;
}

void mergeSystem::ShowDragFeedback(const detailView& _detail, const releaseTarget& _target) {
  mergeCameraPrefab* view = DeskView();
  if (!view) return;
  view->ShowDropZone(CheckToAddDetail(_detail.myType, _detail.level), _target.toBike || _target.refusedByBike);
  view->ShowTrashHover(_target.toTrash);
  // Over the bike or the bin the zone answers; over its own cell the part simply goes back.
  if (_target.toBike || _target.refusedByBike || _target.toTrash || _target.ownCell)
    view->HideCellHighlight();
  else
    view->ShowCellHighlight(CellAt(_target.cell)->point, _target.accepted);
}

const char* mergeSystem::DragInterruption(eng::Vec2 _position) const {
  if (!engine().hasFocus()) return "the window lost focus";
  for (const eng::Touch& t : engine().input().touches()) {
    if (t.phase == eng::TouchPhase::Cancelled) return "the system cancelled the touch";
    if (std::find(grabFingers_.begin(), grabFingers_.end(), t.fingerId) == grabFingers_.end())
      return "a second finger touched the screen";
  }
  const eng::Vec2 screen = engine().screenSize();
  if (_position.x < 0.f || _position.y < 0.f || _position.x > screen.x || _position.y > screen.y)
    return "the finger left the window";
  return nullptr;
}

void mergeSystem::CancelDrag(const char* _reason) {
  if (detailView* d = takingDetail.get()) {
    const mergeCellContainer* cell = CellAt(d->arrNumb);
    if (cell) d->transform().setLocalPosition(cell->point);
    engine().log().warning(std::string("merge desk: drag stopped (") + _reason +
                           "); the part goes back to its cell (" + std::to_string(d->arrNumb.x) + ", " +
                           std::to_string(d->arrNumb.y) + ")");
  }
  EndDrag();
}

void mergeSystem::EndDrag() {
  haveDetail = false;
  takingDetail = nullptr;
  grabFingers_.clear();
  if (mergeCameraPrefab* view = DeskView()) view->HideHighlights();
}
