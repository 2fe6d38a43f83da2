// The desk itself: building it for the desk level, the cell list it saves and
// restores, spawning and the hint the desk offers. Dragging lives in
// mergeSystemTouch.cpp, merging and fitting in mergeSystemMerge.cpp.
#include "game/merge/mergeSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeRules.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

// Keeps a grid of part cells in step with the flat cell list held by the player manager. A desk is
// made under the lobby camera first, then the saved list is fitted to its cell count, and the
// parts are created from that list when the lobby opens. Changes travel back the other way: the
// grid is flattened and sent out with CHANGE_CELL_DATA, after which the trash is decided anew. The
// grid is indexed by column then row, the list runs row by row, and deskReady_ tells whether there
// is a desk to work on.
const char* mergeSystem::KindName(DetailType _type) { return mergeRules::KindName(_type); }

// Takes the row first, while cell positions elsewhere are doubleInt(column, row): the cell at
// doubleInt(2, 1) is named "cell-1-2".
std::string mergeSystem::CellName(int32_t _row, int32_t _column) {
  return "cell-" + std::to_string(_row) + "-" + std::to_string(_column);
}

void mergeSystem::injectFields(Injector& in) {
  in(im);
  in(pm);
  in(gs);
  in(lm);
  in(em);
  in(hm);
  in(um);
}

// The input manager holds calls bound to this object, so they are taken off before it goes.
void mergeSystem::onDestroy() {
  if (inputActive_ && im) ActivateInput(false);
}

// The order matters: the desk is parented to the camera, and the list can only be fitted once the
// desk size is known. No part is created yet; that waits for ActivateLobby.
void mergeSystem::Init() {
  myCam = lm ? lm->GetCamera() : nullptr;
  GetDeskSize();
  CheckSaveData();
}

void mergeSystem::ActivateLobby() {
  GenerateSaveDetails();
  ActivateInput(true);
}

void mergeSystem::ExitLobby() { ActivateInput(false); }

void mergeSystem::ActivateInput(bool _active) {
  // Comes before the early return, so a held part is let go even when input is already off or
  // there is no input manager.
  if (!_active && haveDetail) CancelDrag("the garage closed");
  // Asking for the state already in force does nothing, which keeps the three calls from being
  // added twice.
  if (_active == inputActive_ || !im) return;
  inputActive_ = _active;
  using touch = BoundCall<eng::Vec2>;
  // Built the same way for both branches, so that remove is given the same object and methods that
  // add was given.
  const touch start = touch::bind(this, &mergeSystem::StartTouch);
  const touch move = touch::bind(this, &mergeSystem::TouchUpdate);
  const touch stop = touch::bind(this, &mergeSystem::StopTouch);
  if (_active) {
    im->OnStartTouch.add(start);
    im->OnTouchUpdate.add(move);
    im->OnStopTouch.add(stop);
  } else {
    im->OnStartTouch.remove(start);
    im->OnTouchUpdate.remove(move);
    im->OnStopTouch.remove(stop);
  }
}

void mergeSystem::GetDeskSize() {
  // Cleared first, so that each early return below leaves the desk marked as missing.
  // cellHightWigth may already be filled in by then, so test deskReady_ and not the size.
  deskReady_ = false;
  eng::Log& log = engine().log();
  if (!myCam) {
    log.error("merge desk: the level manager has no lobby camera; the desk is not built and no part can be spawned");
    return;
  }
  const auto& desks = gs->mergeSettings->mergeDeskLevelSettings;
  if (desks.empty()) {
    log.error("merge desk: the settings list no desk level; the desk is not built and no part can be spawned");
    return;
  }
  const int32_t last = static_cast<int32_t>(desks.size()) - 1;
  // A desk level outside the settings takes the nearest desk: level 5 with three desks gives index
  // 2.
  const mergeDeskContainer& desk = desks[static_cast<size_t>(std::clamp(pm->mergeDeskLevel(), 0, last))];
  cellHightWigth = desk.size;
  if (cellHightWigth.x < 1.f || cellHightWigth.y < 1.f) {
    log.error("merge desk: desk '" + desk.cameraPrefab + "' has no whole cell; the desk is not built");
    return;
  }
  camPrefab = engine().instantiate(desk.cameraPrefab, &myCam->gameObject());
  if (!camPrefab) {
    log.error("merge desk: desk template '" + desk.cameraPrefab + "' cannot be made; the desk is not built");
    return;
  }
  // The desk hangs under the camera, so zeroing the local values fixes it to the camera whatever
  // the template had stored.
  camPrefab->transform().setLocalPosition(eng::Vec3(0.f));
  camPrefab->transform().setLocalEulerAngles(eng::Vec3(0.f));
  camPrefab->transform().setLocalScale(eng::Vec3(1.f));
  mergeCameraPrefab* view = camPrefab->getComponent<mergeCameraPrefab>();
  cellContainer = view ? view->GetContainer() : nullptr;
  if (!cellContainer) {
    log.error("merge desk: template '" + desk.cameraPrefab + "' has no part container; the desk is not built");
    // A desk without a container can hold no parts, so the new object is removed and the pointer
    // cleared before leaving.
    engine().destroy(*camPrefab);
    camPrefab = nullptr;
    return;
  }
  deskReady_ = true;
}

void mergeSystem::CheckSaveData() {
  if (!deskReady_) return;  // without a desk the saved parts are left exactly as they are
  const size_t n = deskCellCount(cellHightWigth);
  // Read before the event goes out, so the warning can still give the old length.
  const size_t had = pm->myCells().size();
  const auto repaired = mergeRules::RepairedCellList(pm->myCells(), n);
  if (!repaired) return;
  em->InvokeEvent(EventTypes::CHANGE_CELL_DATA, *repaired);
  engine().log().warning("SAVE DATA INCORECT LENGTH: the desk has " + std::to_string(n) + " cells, the save listed " +
                         std::to_string(had));
}

void mergeSystem::GenerateSaveDetails() {
  // Clearing first lets this run again on a desk that already has parts without doubling them.
  DestroyDetails();
  if (!deskReady_) return;
  const auto columns = static_cast<int32_t>(cellHightWigth.x);
  const auto rows = static_cast<int32_t>(cellHightWigth.y);
  cellData.assign(static_cast<size_t>(columns), std::vector<mergeCellContainer>(static_cast<size_t>(rows)));
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      cellData[static_cast<size_t>(c)][static_cast<size_t>(r)].point =
          eng::Vec3(cellStep * static_cast<float>(c), cellStep * static_cast<float>(r), 0.f);
  // The list is read only after every cell has its point, because CreateDetail places each part at
  // that point.
  const std::vector<doubleInt>& saved = pm->myCells();
  for (size_t i = 0; i < saved.size(); ++i) PlaceSavedEntry(static_cast<int32_t>(i), saved[i]);
  UpdateTrash();
}

// An entry holds the level plus one in x and the kind in y, so x of 0 means an empty cell. The
// index counts along a row first: with 4 columns, index 6 is column 2, row 1.
void mergeSystem::PlaceSavedEntry(int32_t _index, const doubleInt& _entry) {
  if (_entry.x <= 0) return;
  const int32_t columns = Columns();
  const doubleInt cell(_index % columns, _index / columns);
  mergeCellContainer* target = CellAt(cell);
  if (!target) return;  // beyond a desk whose size is not whole: CheckSaveData kept the list as long
  int32_t type = _entry.y;
  if (type < 0 || type >= gameData::kDetailTypeCount) {
    type = std::clamp(type, 0, gameData::kDetailTypeCount - 1);
    engine().log().warning("merge desk: saved cell " + std::to_string(_index) + " holds kind " +
                           std::to_string(_entry.y) + ", read as " + KindName(static_cast<DetailType>(type)));
  }
  const auto kind = static_cast<DetailType>(type);
  int32_t level = _entry.x - 1;
  // The level is passed by reference and may be corrected here; comparing it with the entry
  // afterwards shows whether a warning is due.
  gs->CheckLevelByType(level, kind);
  if (level != _entry.x - 1)
    engine().log().warning("merge desk: saved cell " + std::to_string(_index) + " holds " + KindName(kind) +
                           " level " + std::to_string(_entry.x - 1) + ", read as level " + std::to_string(level));
  if (detailView* d = CreateDetail(kind, level, cell)) {
    target->haveDetail = true;
    target->myDetail = d;
  } else {
    // The entry is kept as it was read, without the corrected kind or level, so the next
    // MoveDataCalculate writes it back unchanged.
    target->keptEntry = _entry;
  }
}

// Only makes and places the part; the caller must record it in the cell. On nullptr the caller has
// to fill keptEntry instead, or the part would drop out of the next saved list.
detailView* mergeSystem::CreateDetail(DetailType _type, int32_t _level, doubleInt _arrNumb) {
  mergeCellContainer* cell = CellAt(_arrNumb);
  const std::string name = gs->GetDetailPrefabByTypeAndLevel(_type, _level);
  eng::GameObject* obj = cell && !name.empty() ? engine().instantiate(name, &cellContainer->gameObject()) : nullptr;
  detailView* d = obj ? obj->getComponent<detailView>() : nullptr;
  // Reached for a position off the desk, an empty template name, a template that cannot be made,
  // or one without a detailView. Only the last leaves an object to destroy.
  if (!d) {
    engine().log().error("merge desk: no part template for " + std::string(KindName(_type)) + " level " +
                         std::to_string(_level) + " ('" + name + "'); the part is kept in the save but not shown");
    if (obj) engine().destroy(*obj);
    return nullptr;
  }
  obj->transform().setLocalPosition(cell->point);
  obj->transform().setLocalEulerAngles(eng::Vec3(0.f));
  obj->transform().setLocalScale(eng::Vec3(1.f));
  d->Init(_arrNumb, _level);
  return d;
}

// Does not write the cell list itself: the grid is dropped, and GenerateSaveDetails builds it
// again from the saved entries. The drag is ended first, while the cells and parts still exist.
void mergeSystem::DestroyDetails() {
  if (haveDetail) CancelDrag("the desk is being rebuilt");
  // Routines hold the parts of a running merge; the save already has its result.
  stopAllRoutines();
  ReturnFxToPool();
  CloseHints();
  for (auto& column : cellData)
    for (mergeCellContainer& cell : column)
      if (detailView* d = cell.myDetail.get()) engine().destroy(d->gameObject());
  cellData.clear();
}

// Parts go before the desk, since ending a drag and closing hints still deal with live parts.
// Clearing deskReady_ makes later spawning and restoring stop early.
void mergeSystem::DestroyDesk() {
  DestroyDetails();
  if (camPrefab) engine().destroy(*camPrefab);
  camPrefab = nullptr;
  cellContainer = nullptr;
  deskReady_ = false;
}

// The new desk level must already be set in the player manager, as GetDeskSize reads it there. The
// list is resized before parts are made from it. Entries keep their index and not their place:
// going from 3 to 4 columns moves index 3 from column 0, row 1 to column 3, row 0.
void mergeSystem::ChangeDesk() {
  DestroyDesk();
  GetDeskSize();
  CheckSaveData();
  GenerateSaveDetails();
}

// Turns the grid into the row-by-row list that PlaceSavedEntry reads. A merging cell is written
// with its coming level, so a merge towards level 3 is stored as 4. A cell without a live part
// writes its keptEntry, which preserves parts that could not be shown.
void mergeSystem::MoveDataCalculate() {
  const int32_t columns = Columns(), rows = Rows();
  std::vector<doubleInt> cells(static_cast<size_t>(columns * rows));
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      const mergeCellContainer& cell = cellData[static_cast<size_t>(c)][static_cast<size_t>(r)];
      doubleInt& entry = cells[static_cast<size_t>(r * columns + c)];
      if (const detailView* d = cell.haveDetail ? cell.myDetail.get() : nullptr)
        entry = doubleInt((cell.Merging() ? cell.mergeLevel : d->level) + 1, static_cast<int32_t>(d->myType));
      else
        entry = cell.keptEntry;
    }
  em->InvokeEvent(EventTypes::CHANGE_CELL_DATA, cells);
  UpdateTrash();
}

// True only when the desk is full, no larger desk level is left, and no part can be fitted or
// merged. With three desks, level 1 still has level 2 ahead, so the answer is false. A cell taken
// by a kept entry with no part on show also gives false.
bool mergeSystem::NoMoveLeft() const {
  if (!deskReady_ || CheckFreeSpace()) return false;
  const auto& desks = gs->mergeSettings->mergeDeskLevelSettings;
  if (pm->mergeDeskLevel() + 1 < static_cast<int32_t>(desks.size())) return false;
  for (int32_t c = 0; c < Columns(); ++c)
    for (int32_t r = 0; r < Rows(); ++r) {
      const mergeCellContainer& cell = cellData[static_cast<size_t>(c)][static_cast<size_t>(r)];
      const detailView* d = cell.haveDetail ? cell.myDetail.get() : nullptr;
      // A merge under way changes the desk by itself.
      if (!d || cell.Merging()) return false;
      if (CheckToAddDetail(d->myType, d->level)) return false;
      // The part's own cell is passed along so that it does not count as its own partner.
      if (!IsTopLevel(d->myType, d->level) && CheckToMergeDetail(d->myType, doubleInt(c, r), d->level, nullptr))
        return false;
    }
  return true;
}

// Spawning and restoring reach this too, so trashShown follows the grid and not just the player's
// moves.
void mergeSystem::UpdateTrash() {
  trashShown = NoMoveLeft();
  if (mergeCameraPrefab* view = DeskView()) view->ShowTrash(trashShown);
}

bool mergeSystem::CheckFreeSpace() const {
  for (const auto& column : cellData)
    for (const mergeCellContainer& cell : column)
      if (!cell.Occupied()) return true;
  return false;
}

void mergeSystem::SpawnDetail() {
  if (!deskReady_) {
    engine().log().warning("merge desk: there is no desk to spawn onto; no part is spawned");
    return;
  }
  std::vector<doubleInt> free;
  for (int32_t c = 0; c < Columns(); ++c)
    for (int32_t r = 0; r < Rows(); ++r)
      if (!cellData[static_cast<size_t>(c)][static_cast<size_t>(r)].Occupied()) free.emplace_back(c, r);
  if (free.empty()) {
    engine().log().warning("merge desk: every cell is taken; no part is spawned");
    return;
  }
  // The index must stay below free.size(), so this relies on the range leaving out its upper
  // bound.
  const doubleInt pick = free[static_cast<size_t>(engine().random().range(0, static_cast<int>(free.size())))];
  // Read before the player manager advances the spawn number.
  auto record = std::make_shared<detailContainer>(gs->GetDetailByLevel(pm->spawnLevel()));
  // Only this copy is corrected to the kind's table; the record sent with the event keeps its own
  // myLevel.
  int32_t level = record->myLevel;
  gs->CheckLevelByType(level, record->myType);
  mergeCellContainer& cell = *CellAt(pick);
  detailView* d = CreateDetail(record->myType, level, pick);
  if (d) {
    cell.haveDetail = true;
    cell.myDetail = d;
    Pop(*d);
  } else {
    // Even a part that cannot be shown takes its cell and counts as spawned. It is stored with the
    // level plus one, like a saved entry.
    cell.keptEntry = doubleInt(level + 1, static_cast<int32_t>(record->myType));
  }
  em->InvokeEvent(EventTypes::INCREASE_SPAWN_DETAIL_COUNT, record);
  MoveDataCalculate();
  // Comes last, when the part is in its cell and the list has been sent.
  if (d) ShowMergeHint(*d);
}

void mergeSystem::ShowMergeHint(detailView& _spawned) {
  if (pm->mergeTutor() || inMergeTutor || IsTopLevel(_spawned.myType, _spawned.level)) return;
  eng::Transform* partner = nullptr;
  if (!CheckToMergeDetail(_spawned.myType, _spawned.arrNumb, _spawned.level, &partner)) return;
  // Set before the event, so the hint already counts as open for whatever the event sets off.
  // CloseHints likewise clears its flags before sending.
  inMergeTutor = true;
  auto hint = std::make_shared<worldTutorContainer>();
  hint->myState = tutorState::mergeDetails;
  hint->point1 = &_spawned.gameObject();
  hint->point2 = &partner->gameObject();
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, hint);
}

void mergeSystem::CloseHints() {
  // A hint pointing at parts that are about to go has nothing left to show.
  if (inMergeTutor) {
    inMergeTutor = false;
    em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::mergeDetails);
  }
  if (inDropTutor) {
    inDropTutor = false;
    em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::drop1Detail);
  }
}

// Looks for another part of the same kind and level, leaving out _arrNumb and merging cells. The
// search does not stop at the first match, so the last one wins: with matches at column 0, row 2
// and column 3, row 0, the latter is returned. _found may be null; otherwise it is set to nullptr
// when nothing matches.
bool mergeSystem::CheckToMergeDetail(DetailType _type, doubleInt _arrNumb, int32_t _level,
                                     eng::Transform** _found) const {
  const detailView* match = nullptr;
  for (int32_t c = 0; c < Columns(); ++c)
    for (int32_t r = 0; r < Rows(); ++r) {
      const mergeCellContainer& cell = cellData[static_cast<size_t>(c)][static_cast<size_t>(r)];
      const detailView* d = cell.haveDetail && !cell.Merging() ? cell.myDetail.get() : nullptr;
      if (d && doubleInt(c, r) != _arrNumb && d->myType == _type && d->level == _level) match = d;
    }
  if (_found) *_found = match ? &match->gameObject().transform() : nullptr;
  return match != nullptr;
}

bool mergeSystem::CheckToAddDetail(DetailType _type, int32_t _level) const {
  return mergeRules::FitsBike(*pm, _type, _level);
}

bool mergeSystem::IsTopLevel(DetailType _type, int32_t _level) const {
  return mergeRules::IsTopLevel(*gs, _type, _level);
}

// Gives nullptr for a position off the desk. The pointer is good only until cellData is cleared or
// assigned again, so do not keep it across a rebuild.
mergeCellContainer* mergeSystem::CellAt(doubleInt _arrNumb) {
  if (_arrNumb.x < 0 || _arrNumb.x >= Columns() || _arrNumb.y < 0 || _arrNumb.y >= Rows()) return nullptr;
  return &cellData[static_cast<size_t>(_arrNumb.x)][static_cast<size_t>(_arrNumb.y)];
}

const mergeCellContainer* mergeSystem::CellAt(doubleInt _arrNumb) const {
  // The other overload changes nothing itself, so the cast merely shares its bounds check.
  return const_cast<mergeSystem*>(this)->CellAt(_arrNumb);
}

void mergeSystem::SetWin() {
  // Input goes first, which ends a running drag while the container is still active.
  ActivateInput(false);
  ActivateCellContainer(false);
}

void mergeSystem::ActivateCellContainer(bool _active) {
  if (cellContainer) cellContainer->gameObject().setActive(_active);
}

mergeCameraPrefab* mergeSystem::DeskView() const {
  return camPrefab ? camPrefab->getComponent<mergeCameraPrefab>() : nullptr;
}

// Rows are the outer loop, so each description's place in the result equals its index in the saved
// list.
std::vector<mergeSystem::cellDescription> mergeSystem::describeCells() const {
  std::vector<cellDescription> out;
  const int32_t columns = Columns(), rows = Rows();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const mergeCellContainer& cell = cellData[static_cast<size_t>(c)][static_cast<size_t>(r)];
      cellDescription row;
      row.index = r * columns + c;
      row.row = r;
      row.column = c;
      row.name = CellName(r, c);
      row.partName = row.name;
      row.merging = cell.Merging();
      if (const detailView* d = cell.haveDetail ? cell.myDetail.get() : nullptr) {
        row.haveDetail = true;
        row.kind = d->myType;
        row.level = cell.Merging() ? cell.mergeLevel : d->level;
      } else if (cell.keptEntry.x > 0) {
        // A kept entry is reported as a part although nothing is shown for it. Its kind is brought
        // into range, but its level is given as saved.
        row.haveDetail = true;
        row.kind = static_cast<DetailType>(std::clamp(cell.keptEntry.y, 0, gameData::kDetailTypeCount - 1));
        row.level = cell.keptEntry.x - 1;
      }
      if (myCam && cellContainer) {
        const eng::Vec3 p = myCam->worldToScreenPoint(cellContainer->transformPoint(cell.point));
        row.screen = eng::Vec2(p.x, p.y);
        // Asks only for a positive z; x and y are not compared with the screen's edges.
        row.onScreen = p.z > 0.f;
      }
      out.push_back(row);
    }
  return out;
}
