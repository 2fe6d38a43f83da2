#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/math/Curve.h"
#include "engine/math/Math.h"
#include "game/core/Payloads.h"
#include "game/ui/uiManager.h"
#include "game/core/Roles.h"
#include "game/merge/mergeDetailUI.h"
#include "game/merge/mergeRules.h"
#include "game/merge/uiSprite.h"
#include "game/core/updateOrder.h"

namespace eng {
class Canvas;
class GameObject;
class Image;
}  // namespace eng
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class playerManager;
class uiManager;

// The flat garage: the merge desk's rules on a screen panel. Parts are
// pictures in rounded cells; a finger drags one onto a free cell, onto an
// equal part (they merge into the next level), above the board onto the bike,
// or into the trash, which shows up once the board is nearly full. The cells
// are coloured while a part is held: green where it would be taken, red where
// it would be refused. It writes the same cell list as the 3D desk, entry i
// for cell i, at once after every change.
class mergePanelUI : public eng::Component, public iBaseGameElement {
 public:
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  uiManager* um = nullptr;
  hapticManager* hm = nullptr;

  eng::GameObject* containerFolder = nullptr;
  std::vector<eng::GameObject*> mergeFxObj;
  eng::GameObject* tutorHand = nullptr;
  eng::Image* tutorHandImage = nullptr;
  eng::Curve alphaCurve = eng::Curve::constant(1.f);
  eng::GameObject* heroPoint = nullptr;
  // The bike's answer while a part is held over it, at the bike and not on a
  // cell: accepted (green, a tick) or refused (red, a cross).
  eng::GameObject* bikeAccept = nullptr;
  eng::GameObject* bikeRefuse = nullptr;
  eng::Color defaultCellColor{1.f, 0.9f, 0.56f, 1.f};
  eng::Color selectCellColor{0.56f, 1.f, 0.56f, 1.f};
  eng::Color uneableCellColor{1.f, 0.4f, 0.4f, 1.f};
  eng::GameObject* trashObj = nullptr;
  eng::Image* trashImage = nullptr;
  // Where the trash picture waits, off screen, until the trash is shown.
  eng::Vec3 trashHiddenPosition{400.f, 0.f, 0.f};
  // The lid of the trash: it lifts while a part hovers over the trash.
  eng::GameObject* trashLid = nullptr;
  uiSprite defaultTrash;
  uiSprite activeTrash;
  std::vector<mergeCellContainerUI> myCells;
  mergeUIPrefab* myDesk = nullptr;
  bool inputIsActive = false;
  bool inTouch = false;
  bool inTrash = false;
  bool trashAvailable = false;
  int32_t moveArrNumb = 0;
  int32_t closestArrNumb = 0;
  eng::Ref<mergeDetailUI> moveDetail;
  eng::Ref<eng::GameObject> deleteDetail;
  eng::Canvas* myCanvas = nullptr;
  eng::Vec2 moveRaznica{0.f};
  bool inMergeTutor = false;
  bool inDrop1Tutor = false;
  bool inDrop2Tutor = false;
  bool InHandTutor = false;
  eng::RoutineHandle loop;
  eng::Ref<eng::GameObject> tutorPoint1;
  eng::Ref<mergeDetailUI> tutorDetail1;
  eng::Ref<eng::GameObject> tutorPoint2;
  eng::Ref<mergeDetailUI> tutorDetail2;

  // How far the held part's picture floats above the finger, so the finger
  // never hides it. Only the picture floats: where the part goes is read
  // where the finger holds it, so a release on a cell lands on that cell.
  // Then how near the trash the finger must come, and how far above the top
  // cell the bike's drop zone starts.
  static constexpr float kLift = 100.f;
  static constexpr float kTrashReach = 100.f;
  static constexpr float kDropZoneAbove = 100.f;
  // Object names a script can drag: the cells, the part in a cell, the trash
  // and the bike's drop point.
  static std::string CellName(int32_t _arrNumb);
  static std::string DetailName(int32_t _arrNumb);

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::actors; }
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

  void Init();
  void ActivateLobby();
  void ExitLobby() { inputIsActive = false; }
  void ActivateInput(bool _active) { inputIsActive = _active; }
  void SpawnDetail();
  void ChangeDesk();
  bool CheckFreeSpace() const;
  void StartTouchDetail(int32_t _arrNumb);
  void StopTouchDetail(int32_t _arrNumb);
  virtual void AvailableActivation();
  void ActivateTrash(bool _active, bool _move);
  void ActivateTutor(bool _active);
  std::string CellDebug() const;
  // One row per cell, in flat-index order, for the state dump and the autoplayer.
  std::vector<mergeRules::cellDescription> describeCells() const;

  // Moves the part to the cell or merges it with an equal part there; false
  // when nothing happened (its own cell, a different or top-level part, a
  // cell busy with a merge).
  bool ChangeDetailArrNumb(mergeDetailUI* _detail, int32_t _arrNumb);
  // The last cell other than _arrNumb holding a part of that kind and level.
  mergeDetailUI* CheckToMergeDetail(DetailType _type, int32_t _arrNumb, int32_t _level) const;
  bool CheckToAddDetail(DetailType _type, int32_t _level) const;

  // Where the held part is held (its picture floats kLift higher), in the container's space.
  eng::Vec2 DragPoint() const { return dragPoint_; }
  // Whether a release where the part is now would fit it onto the bike.
  bool InDropZone() const;

 private:
  // Board and cells (mergePanelUI.cpp).
  void GetDeskSize();
  void CheckSaveData();
  void GetUnitCellsCanvasPoints();
  void GenerateSaveDetails();
  void MoveDataCalculate();
  void CheckTrash();
  void DestroyDetails();
  void DestroyDesk();
  mergeDetailUI* CreateDetail(DetailType _type, int32_t _level, int32_t _arrNumb);
  void PlaceSavedEntry(int32_t _index, const doubleInt& _entry);
  mergeCellContainerUI* CellAt(int32_t _arrNumb);
  const mergeCellContainerUI* CellAt(int32_t _arrNumb) const;
  bool CanMoveTo(const mergeDetailUI& _detail, int32_t _arrNumb) const;
  // The local position that puts an element's pivot at a point of its parent's space.
  eng::Vec3 LocalFor(const eng::GameObject& _obj, eng::Vec2 _point) const;
  void PlaceAt(eng::GameObject& _obj, eng::Vec2 _point);
  // A point of the container's space in another element's space.
  eng::Vec2 FromContainer(eng::Vec2 _point, const eng::GameObject& _space) const;
  void BlockTouch(bool _block);
  void ColorCells(const eng::Color& _color);
  void SetTrashColor(const eng::Color& _color);

  // Hints (mergePanelUIMerge.cpp).
  void OfferSpawnHints(mergeDetailUI& _spawned);
  void OfferDropHint(mergeDetailUI& _detail, tutorState _state, bool& _flag, bool _done);
  void CloseHint(bool& _flag, tutorState _state);
  void CloseHintsOf(const mergeDetailUI& _leaving);
  void PointHandAtOpenHint();
  void CloseAllHints();
  eng::Routine HandLoopMove(float _time);

  // Merging, fitting, trashing (mergePanelUIMerge.cpp).
  void MergeDetails(mergeDetailUI& _current, mergeDetailUI& _income);
  void MergeDelay(eng::Ref<mergeDetailUI> _current, eng::Ref<mergeDetailUI> _income);
  eng::Routine MergeFx(eng::Vec3 _point, float _time);
  eng::Routine MergeAnimation(eng::Ref<mergeDetailUI> _current, eng::Ref<mergeDetailUI> _income, float _time);
  void AddDetailToBike(mergeDetailUI& _detail);
  void AddDetailToTrash(mergeDetailUI& _detail);
  void SendAway(mergeDetailUI& _detail, eng::Vec2 _to, float _time);
  void Pop(mergeDetailUI& _detail);
  void ReturnFxToPool();

  // Dragging (mergePanelUITouch.cpp).
  bool FollowFinger(eng::Vec2 _screen);
  void CheckForClosestCell();
  // Shows the bike's answer (or hides both looks when `_over` is false).
  void ShowBikeAnswer(bool _over, bool _fits);
  const char* DragInterruption() const;
  void CancelDrag(const char* _reason);
  void EndDrag();
  void PutBack(mergeDetailUI& _detail);
  // Back to its resting size in a cell.
  void Settle(mergeDetailUI& _detail);
  void ShowPartners(const mergeDetailUI& _detail);
  void HideSelects();
  void OpenTrashLid(bool _open);

  bool deskReady_ = false;
  float detailScale_ = 1.f;
  eng::Vec2 dragPoint_{0.f};
  // The touch block is lifted after every component heard the release, so
  // the release of a drag never reads as a tap on the road.
  bool unblockPending_ = false;
  bool trashLidOpen_ = false;
  eng::Vec3 trashLidRest_{0.f};
  std::vector<int> grabFingers_;
  // What each open hint points at, so a part leaving the board closes its own hint.
  eng::Ref<mergeDetailUI> mergeHintPair_[2];
  eng::Ref<mergeDetailUI> dropHintDetail_;
  eng::Ref<uiManager> umRef_;
};
