// What a release does on the panel besides a move: a merge with its pop, a
// part sent onto the bike or into the trash, and the hints the panel offers
// with its own hand gliding along the path to make.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/core/eventManager.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/mergeRules.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"

namespace {

constexpr float kMergeFxTime = 1.5f;
constexpr float kMergeAnimationTime = 0.2f;
// How far apart the two parts swing before they become one, in canvas units.
constexpr float kMergeSpread = 100.f;
constexpr float kToBikeTime = 1.f;
constexpr float kToTrashTime = 0.3f;
constexpr float kPopTime = 0.25f;
constexpr float kFxBurstTime = 0.45f;
constexpr float kHandLoopTime = 2.f;

}  // namespace

// ---- Merging ----

void mergePanelUI::MergeDetails(mergeDetailUI& _current, mergeDetailUI& _income) {
  int32_t level = _current.level + 1;
  gs->CheckLevelByType(level, _current.myType);
  // From here the cell counts as holding the merged part, so the save written
  // at this release already has it.
  mergeCellContainerUI& cell = *CellAt(_current.arrNumb);
  cell.mergeLevel = level;
  _current.Lock();
  _income.Lock();
  startRoutine(MergeFx(cell.canvasPoint, kMergeFxTime));
  startRoutine(
      MergeAnimation(eng::Ref<mergeDetailUI>(_current), eng::Ref<mergeDetailUI>(_income), kMergeAnimationTime));
  if (ENG_EXPECT(hm)) hm->LightHaptic();
}

eng::Routine mergePanelUI::MergeFx(eng::Vec3 _point, float _time) {
  eng::GameObject* fx = nullptr;
  for (eng::GameObject* candidate : mergeFxObj)
    if (candidate && !candidate->activeSelf()) {
      fx = candidate;
      break;
    }
  // Every effect busy: this merge shows none rather than making another.
  if (!fx) co_return;
  eng::Ref<eng::GameObject> held(fx);
  if (fx->parent()) PlaceAt(*fx, FromContainer(eng::Vec2(_point), *fx->parent()));
  fx->setActive(true);
  // A flash that bursts out of the cell and fades.
  fx->transform().setLocalScale(eng::Vec3(0.3f));
  engine().tweens().scale(*fx, 1.3f, kFxBurstTime).setEase(eng::Ease::OutBack);
  for (eng::Image* image : fx->getComponentsInChildren<eng::Image>()) {
    image->setAlpha(1.f);
    engine().tweens().fade(*image, 0.f, kFxBurstTime);
  }
  co_await eng::seconds(_time);
  if (held) held->setActive(false);
}

void mergePanelUI::ReturnFxToPool() {
  for (eng::GameObject* fx : mergeFxObj)
    if (fx) fx->setActive(false);
}

eng::Routine mergePanelUI::MergeAnimation(eng::Ref<mergeDetailUI> _current, eng::Ref<mergeDetailUI> _income,
                                          float _time) {
  if (!_current || !_income) co_return;
  const eng::Vec3 mid = _current->transform().localPosition();
  const eng::Vec3 left = mid - eng::Vec3(kMergeSpread, 0.f, 0.f);
  const eng::Vec3 right = mid + eng::Vec3(kMergeSpread, 0.f, 0.f);
  const float half = _time * 0.5f;
  float timer = 0.f;
  while (timer < _time) {
    if (!_current || !_income) co_return;
    timer += engine().time().deltaTime();
    // Apart and back together: 0 -> 1 over the first half, 1 -> 0 over the second.
    const float progress =
        eng::clamp01(timer < half ? eng::inverseLerp(0.f, half, timer) : eng::inverseLerp(_time, half, timer));
    _current->transform().setLocalPosition(eng::lerp(mid, left, progress));
    _income->transform().setLocalPosition(eng::lerp(mid, right, progress));
    co_await eng::nextFrame();
  }
  MergeDelay(_current, _income);
}

void mergePanelUI::MergeDelay(eng::Ref<mergeDetailUI> _current, eng::Ref<mergeDetailUI> _income) {
  if (!_current) return;
  const int32_t arrNumb = _current->arrNumb;
  const DetailType type = _current->myType;
  mergeCellContainerUI& cell = *CellAt(arrNumb);
  const int32_t level = cell.mergeLevel;
  cell.mergeLevel = -1;
  CloseHintsOf(*_current);
  if (_income) CloseHintsOf(*_income);
  engine().destroy(_current->gameObject());
  if (_income) engine().destroy(_income->gameObject());
  mergeDetailUI* merged = CreateDetail(type, level, arrNumb);
  cell.haveDetail = merged != nullptr;
  cell.myDetail = merged;
  if (!merged) cell.keptEntry = doubleInt(level + 1, static_cast<int32_t>(type));
  MoveDataCalculate();
  em->InvokeEvent(EventTypes::CHANGE_UI);
  CloseHint(inMergeTutor, tutorState::mergeDetails);
  if (!merged) return;
  Pop(*merged);
  OfferDropHint(*merged, tutorState::drop2Detail, inDrop2Tutor, pm->drop2Tutor());
}

void mergePanelUI::Pop(mergeDetailUI& _detail) {
  // A new part grows out of its cell with a little overshoot.
  eng::GameObject& obj = _detail.gameObject();
  obj.transform().setLocalScale(eng::Vec3(detailScale_ * 0.4f));
  engine().tweens().scale(obj, detailScale_, kPopTime).setEase(eng::Ease::OutBack);
}

// ---- Leaving the board ----

void mergePanelUI::SendAway(mergeDetailUI& _detail, eng::Vec2 _to, float _time) {
  mergeCellContainerUI& cell = *CellAt(_detail.arrNumb);
  cell.haveDetail = false;
  cell.myDetail = nullptr;
  _detail.Lock();
  moveDetail = &_detail;
  eng::GameObject& obj = _detail.gameObject();
  deleteDetail = &obj;
  // Out of the scripts' way: the cell's name belongs to whatever comes next.
  obj.setName("uiDetailLeaving");
  eng::Ref<eng::GameObject> leaving(obj);
  engine().tweens().killTweensOf(&obj);
  engine().tweens().scale(obj, 0.f, _time);
  engine().tweens().localMove(obj, LocalFor(obj, _to), _time).onComplete([leaving] {
    if (leaving) leaving->engine().destroy(*leaving);
  });
}

void mergePanelUI::AddDetailToBike(mergeDetailUI& _detail) {
  // Towards the bike's point above the board, shrinking as it goes.
  const eng::Vec2 to = heroPoint ? engine().ui().positionIn(*heroPoint, *containerFolder).value_or(eng::Vec2(0.f))
                                 : eng::Vec2(0.f);
  const auto fitted = std::make_shared<detailContainer>(_detail.myType, _detail.level);
  CloseHintsOf(_detail);
  SendAway(_detail, to, kToBikeTime);
  pm->SaveOnce([&] {
    MoveDataCalculate();
    // The fitting raises the tapping hand, which a drop hint still on screen would refuse.
    CloseHint(inDrop1Tutor, tutorState::drop1Detail);
    CloseHint(inDrop2Tutor, tutorState::drop2Detail);
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, fitted);
  });
}

void mergePanelUI::AddDetailToTrash(mergeDetailUI& _detail) {
  const eng::Vec2 to =
      trashObj ? engine().ui().positionIn(*trashObj, *containerFolder).value_or(eng::Vec2(0.f)) : eng::Vec2(0.f);
  CloseHintsOf(_detail);
  SendAway(_detail, to, kToTrashTime);
  // Counted at once, with the save that drops the part: a process that ends
  // during the flight has both or neither.
  em->InvokeEvent(EventTypes::INCREASE_DELETE_DETAIL_COUNT);
  // A full board's spawn button becomes usable again.
  em->InvokeEvent(EventTypes::CHANGE_UI);
}

// ---- Hints ----

void mergePanelUI::OfferSpawnHints(mergeDetailUI& _spawned) {
  if (!pm->mergeTutor() && !inMergeTutor && !mergeRules::IsTopLevel(*gs, _spawned.myType, _spawned.level)) {
    if (mergeDetailUI* partner = CheckToMergeDetail(_spawned.myType, _spawned.arrNumb, _spawned.level)) {
      inMergeTutor = true;
      mergeHintPair_[0] = &_spawned;
      mergeHintPair_[1] = partner;
      tutorPoint1 = &_spawned.gameObject();
      tutorDetail1 = &_spawned;
      tutorPoint2 = &partner->gameObject();
      tutorDetail2 = partner;
      auto hint = std::make_shared<worldTutorContainer>();
      hint->myState = tutorState::mergeDetails;
      em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, hint);
      ActivateTutor(true);
    }
  }
  OfferDropHint(_spawned, tutorState::drop1Detail, inDrop1Tutor, pm->drop1Tutor());
}

void mergePanelUI::OfferDropHint(mergeDetailUI& _detail, tutorState _state, bool& _flag, bool _done) {
  if (_done || _flag || !CheckToAddDetail(_detail.myType, _detail.level)) return;
  _flag = true;
  dropHintDetail_ = &_detail;
  auto hint = std::make_shared<worldTutorContainer>();
  hint->myState = _state;
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, hint);
  tutorPoint1 = &_detail.gameObject();
  tutorDetail1 = &_detail;
  tutorPoint2 = heroPoint;
  tutorDetail2 = nullptr;
  ActivateTutor(true);
}

void mergePanelUI::CloseHint(bool& _flag, tutorState _state) {
  if (!_flag) return;
  _flag = false;
  em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, _state);
  PointHandAtOpenHint();
}

void mergePanelUI::CloseHintsOf(const mergeDetailUI& _leaving) {
  // A hint pointing at a part that goes has nothing left to show.
  if (inMergeTutor && (mergeHintPair_[0].get() == &_leaving || mergeHintPair_[1].get() == &_leaving))
    CloseHint(inMergeTutor, tutorState::mergeDetails);
  if (dropHintDetail_.get() != &_leaving) return;
  CloseHint(inDrop1Tutor, tutorState::drop1Detail);
  CloseHint(inDrop2Tutor, tutorState::drop2Detail);
}

void mergePanelUI::CloseAllHints() {
  CloseHint(inMergeTutor, tutorState::mergeDetails);
  CloseHint(inDrop1Tutor, tutorState::drop1Detail);
  CloseHint(inDrop2Tutor, tutorState::drop2Detail);
  ActivateTutor(false);
}

void mergePanelUI::PointHandAtOpenHint() {
  if ((inDrop1Tutor || inDrop2Tutor) && dropHintDetail_) {
    tutorPoint1 = &dropHintDetail_->gameObject();
    tutorPoint2 = heroPoint;
  } else if (inMergeTutor && mergeHintPair_[0] && mergeHintPair_[1]) {
    tutorPoint1 = &mergeHintPair_[0]->gameObject();
    tutorPoint2 = &mergeHintPair_[1]->gameObject();
  } else {
    ActivateTutor(false);
  }
}

void mergePanelUI::ActivateTutor(bool _active) {
  if (tutorHand) tutorHand->setActive(_active);
  if (!_active) {
    InHandTutor = false;
    return;
  }
  loop.stop();
  InHandTutor = true;
  loop = startRoutine(HandLoopMove(kHandLoopTime));
}

eng::Routine mergePanelUI::HandLoopMove(float _time) {
  float timer = 0.f;
  while (InHandTutor) {
    eng::GameObject* from = tutorPoint1.get();
    eng::GameObject* to = tutorPoint2.get();
    eng::GameObject* space = tutorHand ? tutorHand->parent() : nullptr;
    if (from && to && space) {
      if (timer > _time) timer = 0.f;
      const float progress = eng::clamp01(eng::inverseLerp(0.f, _time, timer));
      const eng::Vec2 a = engine().ui().positionIn(*from, *space).value_or(eng::Vec2(0.f));
      const eng::Vec2 b = engine().ui().positionIn(*to, *space).value_or(eng::Vec2(0.f));
      // Short paths play up to twice as fast, so the hand never crawls.
      const float speed = eng::lerp(1.f, 2.f, eng::clamp01(eng::inverseLerp(1000.f, 50.f, glm::length(b - a))));
      timer += speed * engine().time().deltaTime();
      PlaceAt(*tutorHand, a + (b - a) * progress);
      // Out of the way while the player already holds a part.
      if (tutorHandImage) tutorHandImage->setAlpha(inTouch ? 0.f : alphaCurve.evaluate(progress));
    }
    co_await eng::nextFrame();
  }
}
