// The panel's board: building it, the cell list it restores and saves, the
// spawn, the trash's arrival and the cell debug line. Dragging lives in
// mergePanelUITouch.cpp; merging, fitting, trashing and the hints in
// mergePanelUIMerge.cpp.
#include "game/merge/mergePanelUI.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/merge/mergeRules.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/uiManager.h"

namespace {

constexpr float kTrashSlideTime = 0.4f;
// The trash comes once at most this many cells are free.
constexpr int32_t kTrashFreeCells = 3;
const char* const kWho = "merge panel";

}  // namespace

std::string mergePanelUI::CellName(int32_t _arrNumb) { return "uiCell" + std::to_string(_arrNumb); }
std::string mergePanelUI::DetailName(int32_t _arrNumb) { return "uiDetail" + std::to_string(_arrNumb); }

// umRef_ is a second handle to the UI manager that can be tested before use; BlockTouch goes
// through it instead of um.
void mergePanelUI::injectFields(Injector& in) {
  in(pm);
  in(gs);
  in(em);
  in(um);
  in(hm);
  umRef_ = um;
}

void mergePanelUI::onDestroy() {
  // Parts still flying to the bike or the trash belong to the board; they go with it.
  stopAllRoutines();
}

// The order matters: the board must exist before the saved list can be fitted to its number of
// cells, and the cells are read from its points last. No part is made here; that waits for
// ActivateLobby.
void mergePanelUI::Init() {
  myCanvas = engine().ui().canvasOf(gameObject());
  if (tutorHand) tutorHand->setActive(false);
  GetDeskSize();
  CheckSaveData();
  GetUnitCellsCanvasPoints();
}

void mergePanelUI::ActivateLobby() {
  GenerateSaveDetails();
  ActivateTrash(pm->showTrash(), false);
  inputIsActive = true;
}

// deskReady_ turns true only at the very end, so each early return leaves the panel without a
// board, and the methods that need one test the flag.
void mergePanelUI::GetDeskSize() {
  deskReady_ = false;
  myDesk = nullptr;
  eng::Log& log = engine().log();
  if (!containerFolder) {
    log.error("merge panel: there is no container for the board; the board is not built and no part can be spawned");
    return;
  }
  const auto& desks = gs->mergeSettings->mergeDeskLevelSettings;
  if (desks.empty()) {
    log.error("merge panel: the settings list no desk level; the board is not built and no part can be spawned");
    return;
  }
  // The desk level of the player, as on the 3D desk: both garages then have
  // the same cells for the same list, and a garage switched between two
  // starts finds every part where the other one left it.
  const int32_t last = static_cast<int32_t>(desks.size()) - 1;
  // A level outside the list takes the nearest desk: with three desks, level 5 uses index 2 and
  // level -1 uses index 0.
  const mergeDeskContainer& desk = desks[static_cast<size_t>(std::clamp(pm->mergeDeskLevel(), 0, last))];
  eng::GameObject* obj = engine().instantiate(desk.canvasPrefab, containerFolder);
  mergeUIPrefab* board = obj ? obj->getComponent<mergeUIPrefab>() : nullptr;
  // The highlights are later read with the index of the cell points, so the two lists must have
  // the same length.
  if (!board || board->myCellPoints.empty() || board->selectObjs.size() != board->myCellPoints.size()) {
    log.error("merge panel: board template '" + desk.canvasPrefab +
              "' cannot be made or has no cell points with a highlight each; the board is not built");
    // The template may have been made and still be unusable; without this its instance would stay
    // in the container.
    if (obj) engine().destroy(*obj);
    return;
  }
  obj->transform().setLocalPosition(eng::Vec3(0.f));
  obj->transform().setLocalEulerAngles(eng::Vec3(0.f));
  obj->transform().setLocalScale(eng::Vec3(1.f));
  myDesk = board;
  detailScale_ = board->detailScale;
  deskReady_ = true;
}

void mergePanelUI::CheckSaveData() {
  if (!deskReady_) return;  // without a board the saved parts are left exactly as they are
  const size_t n = myDesk->myCellPoints.size();
  const std::vector<doubleInt>& saved = pm->myCells();
  // The old length is taken before the event goes out, because saved may refer to the very list
  // that the event replaces.
  const size_t had = saved.size();
  const auto repaired = mergeRules::RepairedCellList(saved, n);
  if (!repaired) return;
  em->InvokeEvent(EventTypes::CHANGE_CELL_DATA, *repaired);
  engine().log().warning("SAVE DATA INCORECT LENGTH: the merge panel has " + std::to_string(n) +
                         " cells, the save listed " + std::to_string(had));
}

void mergePanelUI::GetUnitCellsCanvasPoints() {
  myCells.clear();
  if (!deskReady_) return;
  eng::UiSystem& ui = engine().ui();
  for (size_t i = 0; i < myDesk->myCellPoints.size(); ++i) {
    eng::GameObject* point = myDesk->myCellPoints[i];
    mergeCellContainerUI cell;
    // A missing point still gets a cell, at the container's origin and without a picture, so that
    // cell i keeps matching entry i of the save.
    if (point) {
      const eng::Vec2 p = ui.positionIn(*point, *containerFolder).value_or(eng::Vec2(0.f));
      cell.canvasPoint = eng::Vec3(p, 0.f);
      cell.cellImage = point->getComponent<eng::Image>();
      // Stable names, so a script can drag to a cell.
      point->setName(CellName(static_cast<int32_t>(i)));
    }
    cell.selectObj = myDesk->selectObjs[i];
    if (cell.selectObj) cell.selectObj->setActive(false);
    myCells.push_back(cell);
  }
  ColorCells(defaultCellColor);
}

void mergePanelUI::GenerateSaveDetails() {
  DestroyDetails();
  const std::vector<doubleInt>& saved = pm->myCells();
  // Both bounds count: without a board myCells is empty, and then nothing is placed and the save
  // is not touched.
  for (size_t i = 0; i < saved.size() && i < myCells.size(); ++i) PlaceSavedEntry(static_cast<int32_t>(i), saved[i]);
}

// Fills one cell from its saved entry, where x is the level plus one and 0 or less means empty: x
// = 3 is a part of level 2. When no picture can be made, the raw entry goes into keptEntry, from
// where MoveDataCalculate writes it back. The index must belong to an existing cell.
void mergePanelUI::PlaceSavedEntry(int32_t _index, const doubleInt& _entry) {
  if (_entry.x <= 0) return;
  const mergeRules::savedPart part = mergeRules::ReadSavedEntry(*gs, _index, _entry, kWho);
  if (!part.warning.empty()) engine().log().warning(part.warning);
  mergeCellContainerUI& cell = *CellAt(_index);
  if (mergeDetailUI* d = CreateDetail(part.kind, part.level, _index)) {
    cell.haveDetail = true;
    cell.myDetail = d;
  } else {
    cell.keptEntry = _entry;
  }
}

// Makes, names, scales and places the picture but leaves the cell's own fields alone. The caller
// must set haveDetail and myDetail, or store a keptEntry when null comes back, or the next save
// loses the part.
mergeDetailUI* mergePanelUI::CreateDetail(DetailType _type, int32_t _level, int32_t _arrNumb) {
  mergeCellContainerUI* cell = CellAt(_arrNumb);
  const std::string name = gs->GetDetailUIPrefabByTypeAndLevel(_type, _level);
  eng::GameObject* obj = cell && !name.empty() ? engine().instantiate(name, containerFolder) : nullptr;
  mergeDetailUI* d = obj ? obj->getComponent<mergeDetailUI>() : nullptr;
  if (!d) {
    engine().log().error("merge panel: no part picture for " + std::string(mergeRules::KindName(_type)) + " level " +
                         std::to_string(_level) + " ('" + name + "'); the part is kept in the save but not shown");
    if (obj) engine().destroy(*obj);
    return nullptr;
  }
  obj->setName(DetailName(_arrNumb));
  obj->transform().setLocalScale(eng::Vec3(detailScale_));
  PlaceAt(*obj, eng::Vec2(cell->canvasPoint));
  d->Init(this, _arrNumb, _level);
  return d;
}

eng::Vec3 mergePanelUI::LocalFor(const eng::GameObject& _obj, eng::Vec2 _point) const {
  // A child's local position counts from its anchor point in the parent's
  // rectangle; the point is in the parent's own (pivot-centred) space.
  eng::Vec2 anchor(0.f);
  // Example: in a parent reaching from (-200, -100) to (200, 100), a child with both anchors at
  // (0, 0) counts from (-200, -100), so the point (50, 20) becomes the local position (250, 120).
  // Between split anchors the child's pivot picks the spot. Without a RectTransform or a parent
  // the point is used as it is.
  const eng::RectTransform* rt = _obj.getComponent<eng::RectTransform>();
  if (rt && _obj.parent()) {
    const eng::UiBox parent = engine().ui().layout(*_obj.parent());
    const eng::Vec2 size = parent.max - parent.min;
    anchor = parent.min + size * rt->anchorMin + size * (rt->anchorMax - rt->anchorMin) * rt->pivot;
  }
  return {_point.x - anchor.x, _point.y - anchor.y, _obj.transform().localPosition().z};
}

void mergePanelUI::PlaceAt(eng::GameObject& _obj, eng::Vec2 _point) {
  _obj.transform().setLocalPosition(LocalFor(_obj, _point));
}

// Falls back to the unchanged point when there is no container or the conversion gives no result.
eng::Vec2 mergePanelUI::FromContainer(eng::Vec2 _point, const eng::GameObject& _space) const {
  if (!containerFolder) return _point;
  return engine().ui().localToLocal(*containerFolder, _point, _space).value_or(_point);
}

void mergePanelUI::BlockTouch(bool _block) {
  if (uiManager* ui = umRef_.get()) ui->BlockInputTouch(_block);
}

void mergePanelUI::DestroyDetails() {
  // The drag ends first, while the held part and its cell still exist.
  if (inTouch) CancelDrag("the board is being rebuilt");
  // Routines hold the parts of a running merge; the save already has its result.
  stopAllRoutines();
  // The handle belonged to the hint hand's routine, which has just been stopped with the others.
  loop = {};
  // MergeFx switches its effect off only after its wait, and that routine is gone now. An effect
  // left active would count as busy and not be picked again.
  ReturnFxToPool();
  // The hints point at parts of the board, so they close before those parts are destroyed.
  CloseAllHints();
  for (mergeCellContainerUI& cell : myCells) {
    if (mergeDetailUI* d = cell.myDetail.get()) engine().destroy(d->gameObject());
    cell.myDetail = nullptr;
    cell.haveDetail = false;
    cell.mergeLevel = -1;
    cell.keptEntry = doubleInt();
  }
}

void mergePanelUI::DestroyDesk() {
  DestroyDetails();
  if (myDesk) engine().destroy(myDesk->gameObject());
  myDesk = nullptr;
  myCells.clear();
  deskReady_ = false;
}

// Runs the steps of Init again for the new desk and then refills it from the save. A merge cut
// short here loses only its animation, since its result is already in the saved list.
void mergePanelUI::ChangeDesk() {
  DestroyDesk();
  GetDeskSize();
  CheckSaveData();
  GetUnitCellsCanvasPoints();
  GenerateSaveDetails();
}

bool mergePanelUI::CheckFreeSpace() const {
  return std::any_of(myCells.begin(), myCells.end(), [](const mergeCellContainerUI& c) { return !c.Occupied(); });
}

// Writes the whole board as one list, entry i for cell i, with x as level plus one and y as the
// kind. A cell whose level 2 part is merging into level 3 is written with x = 4. A cell without a
// part writes its keptEntry, which holds either the preserved entry or the empty default. Call it
// only after the cells have their new state.
void mergePanelUI::MoveDataCalculate() {
  std::vector<doubleInt> cells(myCells.size());
  for (size_t i = 0; i < myCells.size(); ++i) {
    const mergeCellContainerUI& cell = myCells[i];
    if (const mergeDetailUI* d = cell.haveDetail ? cell.myDetail.get() : nullptr)
      cells[i] = doubleInt((cell.Merging() ? cell.mergeLevel : d->level) + 1, static_cast<int32_t>(d->myType));
    else
      cells[i] = cell.keptEntry;
  }
  em->InvokeEvent(EventTypes::CHANGE_CELL_DATA, cells);
  CheckTrash();
}

// Brings the trash in once; after showTrash is set this returns at once. On a board of 12 cells it
// comes when 9 are occupied, counting kept entries too.
void mergePanelUI::CheckTrash() {
  if (pm->showTrash()) return;
  const auto taken = std::count_if(myCells.begin(), myCells.end(), [](const mergeCellContainerUI& c) {
    return c.Occupied();
  });
  // The subtraction is signed on purpose: a board of 2 cells gives -1, which an unsigned type
  // would turn into a huge number.
  if (taken < static_cast<std::ptrdiff_t>(myCells.size()) - kTrashFreeCells) return;
  ActivateTrash(true, true);
  em->InvokeEvent(EventTypes::ACTIVATE_TRASH, true);
}

void mergePanelUI::ActivateTrash(bool _active, bool _move) {
  trashAvailable = _active;
  if (!trashImage) return;
  eng::GameObject& obj = trashImage->gameObject();
  const eng::Vec3 target = _active ? eng::Vec3(0.f) : trashHiddenPosition;
  // A slide still running would go on moving the picture away from the new target.
  engine().tweens().killTweensOf(&obj);
  if (_move)
    engine().tweens().localMove(obj, target, kTrashSlideTime);
  else
    obj.transform().setLocalPosition(target);
}

// Puts a new part into a random free cell. The cell is filled before MoveDataCalculate saves the
// board, and the hints come last because they look through the finished cells for an equal
// partner.
void mergePanelUI::SpawnDetail() {
  if (!deskReady_) {
    engine().log().warning("merge panel: there is no board to spawn onto; no part is spawned");
    return;
  }
  std::vector<int32_t> free;
  for (size_t i = 0; i < myCells.size(); ++i)
    if (!myCells[i].Occupied()) free.push_back(static_cast<int32_t>(i));
  if (free.empty()) {
    engine().log().warning("merge panel: every cell is taken; no part is spawned");
    return;
  }
  const int32_t pick = free[static_cast<size_t>(engine().random().range(0, static_cast<int>(free.size())))];
  // Read before the player manager advances the spawn number.
  auto record = std::make_shared<detailContainer>(gs->GetDetailByLevel(pm->spawnLevel()));
  // A copy goes through CheckLevelByType, so the record sent with the event keeps its own level.
  int32_t level = record->myLevel;
  gs->CheckLevelByType(level, record->myType);
  mergeCellContainerUI& cell = *CellAt(pick);
  mergeDetailUI* d = CreateDetail(record->myType, level, pick);
  if (d) {
    cell.haveDetail = true;
    cell.myDetail = d;
    Pop(*d);
  } else {
    // Without a picture the part still takes the cell and reaches the save, and the spawn is
    // counted as usual.
    cell.keptEntry = doubleInt(level + 1, static_cast<int32_t>(record->myType));
  }
  em->InvokeEvent(EventTypes::INCREASE_SPAWN_DETAIL_COUNT, record);
  MoveDataCalculate();
  if (d) OfferSpawnHints(*d);
}

// Null for a number outside the board. Callers that dereference the result directly rely on a
// number that came from an existing cell.
mergeCellContainerUI* mergePanelUI::CellAt(int32_t _arrNumb) {
  if (_arrNumb < 0 || _arrNumb >= static_cast<int32_t>(myCells.size())) return nullptr;
  return &myCells[static_cast<size_t>(_arrNumb)];
}

// The cast is harmless, as the other overload only looks the cell up and changes nothing.
const mergeCellContainerUI* mergePanelUI::CellAt(int32_t _arrNumb) const {
  return const_cast<mergePanelUI*>(this)->CellAt(_arrNumb);
}

// Decides without changing anything whether a drop on that cell would be taken, either as a move
// onto a free cell or as a merge with an equal part.
bool mergePanelUI::CanMoveTo(const mergeDetailUI& _detail, int32_t _arrNumb) const {
  const mergeCellContainerUI* target = CellAt(_arrNumb);
  if (!target || _arrNumb == _detail.arrNumb) return false;
  // A kept entry has no picture, so haveDetail is false there; without this test the cell would
  // pass for free and the entry would be hidden by the new part.
  if (target->Merging() || target->keptEntry.x > 0) return false;
  if (!target->haveDetail) return true;
  const mergeDetailUI* other = target->myDetail.get();
  // The top level has nothing to become: two such parts stay two parts.
  return other && !other->IsLocked() && other->myType == _detail.myType && other->level == _detail.level &&
         !mergeRules::IsTopLevel(*gs, _detail.myType, _detail.level);
}

// The source cell is freed before the target is filled, so the part is never listed in two cells.
// A plain move changes only the bookkeeping and the name: placing the picture and writing the save
// are left to the caller.
bool mergePanelUI::ChangeDetailArrNumb(mergeDetailUI* _detail, int32_t _arrNumb) {
  if (!_detail || !CanMoveTo(*_detail, _arrNumb)) return false;
  mergeCellContainerUI& source = *CellAt(_detail->arrNumb);
  mergeCellContainerUI& target = *CellAt(_arrNumb);
  source.haveDetail = false;
  source.myDetail = nullptr;
  if (target.haveDetail) {
    // The part already in the target sets the place of the merge. The incoming one belongs to no
    // cell from here on, and only the merge routine still holds it.
    MergeDetails(*target.myDetail.get(), *_detail);
  } else {
    _detail->SetArrNumb(_arrNumb);
    _detail->gameObject().setName(DetailName(_arrNumb));
    target.haveDetail = true;
    target.myDetail = _detail;
  }
  return true;
}

// The scan does not stop at the first match: with equal parts in cells 1, 4 and 7, asking for cell
// 7 returns the one in cell 4. Merging cells are skipped because their pictures are about to go.
mergeDetailUI* mergePanelUI::CheckToMergeDetail(DetailType _type, int32_t _arrNumb, int32_t _level) const {
  mergeDetailUI* match = nullptr;
  for (size_t i = 0; i < myCells.size(); ++i) {
    const mergeCellContainerUI& cell = myCells[i];
    mergeDetailUI* d = cell.haveDetail && !cell.Merging() ? cell.myDetail.get() : nullptr;
    if (d && static_cast<int32_t>(i) != _arrNumb && d->myType == _type && d->level == _level) match = d;
  }
  return match;
}

bool mergePanelUI::CheckToAddDetail(DetailType _type, int32_t _level) const {
  return mergeRules::FitsBike(*pm, _type, _level);
}

void mergePanelUI::ColorCells(const eng::Color& _color) {
  for (mergeCellContainerUI& cell : myCells)
    if (cell.cellImage) cell.cellImage->setColor(_color);
}

void mergePanelUI::SetTrashColor(const eng::Color& _color) {
  if (trashImage) trashImage->setColor(_color);
}

// Rows and columns come from the width of the player's desk level: with 4 columns, cell 6 is row
// 1, column 2. Without any desk level a single column is assumed, which also avoids dividing by
// zero.
std::vector<mergeRules::cellDescription> mergePanelUI::describeCells() const {
  std::vector<mergeRules::cellDescription> out;
  const auto& desks = gs && gs->mergeSettings ? gs->mergeSettings->mergeDeskLevelSettings : std::vector<mergeDeskContainer>{};
  int32_t columns = 1;
  if (!desks.empty()) {
    const int32_t last = static_cast<int32_t>(desks.size()) - 1;
    const auto& size = desks[static_cast<size_t>(std::clamp(pm->mergeDeskLevel(), 0, last))].size;
    columns = std::max(1, static_cast<int32_t>(std::lround(size.x)));
  }
  const bool seen = gameObject().activeInHierarchy();
  for (size_t i = 0; i < myCells.size(); ++i) {
    const mergeCellContainerUI& cell = myCells[i];
    mergeRules::cellDescription row;
    row.index = static_cast<int32_t>(i);
    row.row = row.index / columns;
    row.column = row.index % columns;
    row.name = CellName(row.index);
    row.partName = DetailName(row.index);
    row.merging = cell.mergeLevel >= 0;
    if (const mergeDetailUI* d = cell.haveDetail ? cell.myDetail.get() : nullptr) {
      row.haveDetail = true;
      row.kind = d->myType;
      // During a merge this reports the resulting level, the same one the save holds.
      row.level = row.merging ? cell.mergeLevel : d->level;
    } else if (cell.keptEntry.x > 0) {
      // A kept entry is reported as a part although nothing is shown for it, so the cell does not
      // look free to the reader of the rows.
      row.haveDetail = true;
      // The kind comes straight from the save, so it is brought into the valid range before it
      // becomes an enum value.
      row.kind = static_cast<DetailType>(std::clamp(cell.keptEntry.y, 0, gameData::kDetailTypeCount - 1));
      row.level = cell.keptEntry.x - 1;
    }
    // A screen position is given only while the panel is active and the cell has a picture;
    // otherwise onScreen keeps its default.
    if (seen && cell.cellImage)
      if (auto p = engine().ui().localToScreen(cell.cellImage->gameObject(), eng::Vec2(0.f))) {
        row.screen = *p;
        row.onScreen = true;
      }
    out.push_back(row);
  }
  return out;
}

// A cell 0 holding a level 2 part reads "0 - True _ 0 / 2", an empty cell 1 reads "1 - False". The
// first number is the cell's index and the one after the underscore is the part's own arrNumb; the
// two differ when the bookkeeping is out of step.
std::string mergePanelUI::CellDebug() const {
  std::string line;
  for (size_t i = 0; i < myCells.size(); ++i) {
    const mergeCellContainerUI& cell = myCells[i];
    line += std::to_string(i) + " - " + (cell.haveDetail ? "True" : "False") + " ";
    if (const mergeDetailUI* d = cell.haveDetail ? cell.myDetail.get() : nullptr)
      line += "_ " + std::to_string(d->arrNumb) + " / " + std::to_string(d->level) + " ";
    line += " || ";
  }
  engine().log().info(line);
  return line;
}
