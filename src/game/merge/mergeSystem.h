#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/core/Payloads.h"
#include "game/core/Roles.h"
#include "game/merge/mergeCellContainer.h"
#include "game/merge/mergeRules.h"
#include "game/core/updateOrder.h"

namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng
class detailView;
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class inputManager;
class levelManager;
class mergeCameraPrefab;
class playerManager;
class uiManager;

// The 3D merge desk of the garage: a grid of cells hanging in front of the
// lobby camera that holds bike parts. The player spawns parts onto free cells,
// drags one with a single finger onto an empty cell, onto an equal part (the
// two become one of the next level) or above the desk onto the bike. Every
// change is written to the player's cell list at once, before any animation
// runs, so the save always holds the result.
class mergeSystem : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  levelManager* lm = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;
  uiManager* um = nullptr;

  // x = columns, y = rows, from the desk level record.
  eng::Vec2 cellHightWigth{0.f};
  // Distance between neighbouring cell centres in the container's units.
  float cellStep = 1.f;
  eng::GameObject* camPrefab = nullptr;
  eng::Transform* cellContainer = nullptr;
  uint32_t detailLM = 0;
  std::vector<eng::GameObject*> mergeFxObj;
  // [column][row].
  std::vector<std::vector<mergeCellContainer>> cellData;
  eng::Camera* myCam = nullptr;
  bool haveDetail = false;
  eng::Vec3 touchOffset{0.f};
  float touchDistance = 0.f;
  eng::Ref<detailView> takingDetail;
  eng::Ref<detailView> moveDetail;
  bool inMergeTutor = false;
  bool inDropTutor = false;
  // The desk is full, no part pairs or improves the bike and no bigger desk
  // exists: the bin shows, and a part dropped on it is thrown away.
  bool trashShown = false;

  // Physics layer every part's collider sits on.
  static constexpr int kDetailLayer = 6;
  // Object name of the cell at (row, column) in every desk template.
  static std::string CellName(int32_t _row, int32_t _column);
  // The kind as the dump and the log name it ("wheel", "nitro", ...).
  static const char* KindName(DetailType _type);

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::actors; }
  void update() override;
  void onDestroy() override;

  void Init();
  void ActivateLobby();
  void ExitLobby();
  void ActivateInput(bool _active);
  void GenerateSaveDetails();
  void SpawnDetail();
  void ChangeDesk();
  bool CheckFreeSpace() const;
  uint32_t GetDetailLM() const { return detailLM; }
  void SetWin();
  void ActivateCellContainer(bool _active);

  void StartTouch(eng::Vec2 _position);
  void TouchUpdate(eng::Vec2 _position);
  void StopTouch(eng::Vec2 _position);

  // Moves the part to the cell or merges it with an equal part there; false
  // when nothing happened (its own cell, a different or top-level part, a
  // cell busy with a merge).
  bool ChangeDetailArrNumb(detailView* _detail, doubleInt _arrNumb);
  // The last cell other than _arrNumb holding a part of that kind and level.
  bool CheckToMergeDetail(DetailType _type, doubleInt _arrNumb, int32_t _level, eng::Transform** _found) const;
  // Whether a part of that kind and level would improve the bike.
  bool CheckToAddDetail(DetailType _type, int32_t _level) const;
  // No free cell, no pair to merge, nothing to fit and no bigger desk to buy.
  bool NoMoveLeft() const;

  int32_t Columns() const { return static_cast<int32_t>(cellData.size()); }
  int32_t Rows() const { return cellData.empty() ? 0 : static_cast<int32_t>(cellData.front().size()); }

  // One row of the state dump per cell, in flat-index order.
  using cellDescription = mergeRules::cellDescription;
  std::vector<cellDescription> describeCells() const;
  // The built desk's view (its container and bike drop zone); null before Init.
  mergeCameraPrefab* DeskView() const;

 private:
  // Where a part released at a local position goes.
  struct releaseTarget {
    bool toBike = false;
    // Over the bike's zone with a part the bike refuses: the zone says no, and
    // the part lands in (or merges with, or bounces off) its column's top cell.
    bool refusedByBike = false;
    bool toTrash = false;
    doubleInt cell;
    bool ownCell = false;
    bool accepted = false;
  };

  // Desk and cells.
  void GetDeskSize();
  void CheckSaveData();
  void MoveDataCalculate();
  void DestroyDetails();
  void DestroyDesk();
  detailView* CreateDetail(DetailType _type, int32_t _level, doubleInt _arrNumb);
  void PlaceSavedEntry(int32_t _index, const doubleInt& _entry);
  mergeCellContainer* CellAt(doubleInt _arrNumb);
  const mergeCellContainer* CellAt(doubleInt _arrNumb) const;
  bool CanMoveTo(const detailView& _detail, doubleInt _arrNumb) const;
  bool IsTopLevel(DetailType _type, int32_t _level) const;
  void ShowMergeHint(detailView& _spawned);
  void CloseHints();

  // Merging and fitting.
  void MergeDetails(detailView& _current, detailView& _income);
  void MergeDelay(eng::Ref<detailView> _current, eng::Ref<detailView> _income);
  void AddDetailToBike(detailView& _detail);
  void AddDetailToTrash(detailView& _detail);
  void UpdateTrash();
  eng::Routine MergeFx(eng::GameObject* _parent, eng::Vec3 _position, float _time);
  eng::Routine MergeAnimation(eng::Ref<detailView> _current, eng::Ref<detailView> _income, float _time);
  void ReturnFxToPool();
  void Pop(detailView& _detail);

  // Dragging.
  std::optional<eng::Vec3> FingerOnDesk(eng::Vec2 _position) const;
  releaseTarget FindReleaseTarget(const detailView& _detail) const;
  void ShowDragFeedback(const detailView& _detail, const releaseTarget& _target);
  const char* DragInterruption(eng::Vec2 _position) const;
  void CancelDrag(const char* _reason);
  void EndDrag();
  bool PressIsOnScreenUi(eng::Vec2 _position) const;

  bool deskReady_ = false;
  bool inputActive_ = false;
  // The fingers down when the drag began; any other finger interrupts it.
  std::vector<int> grabFingers_;
  // Refused presses and missing heroes are told once per desk, not every frame.
  bool warnedNoHero_ = false;
};
