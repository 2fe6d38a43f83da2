// What a release does on the desk: a move, a merge of two equal parts with its
// effect and animation, or a part fitted onto the bike.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/core/eventManager.h"
#include "game/core/levelManager.h"
#include "game/hero/heroView.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"

namespace {

constexpr float kMergeFxTime = 1.5f;
constexpr float kMergeAnimationTime = 0.2f;
constexpr float kFlyToBikeTime = 0.3f;
constexpr float kPopTime = 0.25f;

}  // namespace

bool mergeSystem::CanMoveTo(const detailView& _detail, doubleInt _arrNumb) const {
  const mergeCellContainer* target = CellAt(_arrNumb);
  if (!target || _arrNumb == _detail.arrNumb) return false;
  if (target->Merging() || target->keptEntry.x > 0) return false;
  if (!target->haveDetail) return true;
  const detailView* other = target->myDetail.get();
  // The top level has nothing to become: two such parts stay two parts.
  return other && other->myType == _detail.myType && other->level == _detail.level &&
         !IsTopLevel(_detail.myType, _detail.level);
}

bool mergeSystem::ChangeDetailArrNumb(detailView* _detail, doubleInt _arrNumb) {
  if (!_detail || !CanMoveTo(*_detail, _arrNumb)) return false;
  mergeCellContainer& source = *CellAt(_detail->arrNumb);
  mergeCellContainer& target = *CellAt(_arrNumb);
  source.haveDetail = false;
  source.myDetail = nullptr;
  if (target.haveDetail) {
    MergeDetails(*target.myDetail.get(), *_detail);
  } else {
    _detail->SetArrNumb(_arrNumb);
    target.haveDetail = true;
    target.myDetail = _detail;
  }
  return true;
}

void mergeSystem::MergeDetails(detailView& _current, detailView& _income) {
  engine().log().info("MERGE DETAILS");
  int32_t level = _current.level + 1;
  gs->CheckLevelByType(level, _current.myType);
  // From here the cell counts as holding the merged part, so the save written
  // at this release already has it.
  CellAt(_current.arrNumb)->mergeLevel = level;
  _current.Lock();
  _income.Lock();
  startRoutine(MergeFx(_current.gameObject().parent(), _current.transform().position(), kMergeFxTime));
  startRoutine(MergeAnimation(eng::Ref<detailView>(_current), eng::Ref<detailView>(_income), kMergeAnimationTime));
  if (ENG_EXPECT(hm)) hm->LightHaptic();
}

eng::Routine mergeSystem::MergeFx(eng::GameObject* _parent, eng::Vec3 _position, float _time) {
  eng::GameObject* fx = nullptr;
  for (eng::GameObject* candidate : mergeFxObj)
    if (candidate && !candidate->activeSelf()) {
      fx = candidate;
      break;
    }
  // Every effect busy: this merge shows none rather than making another.
  if (!fx) co_return;
  fx->setParent(_parent, true);
  fx->transform().setPosition(_position);
  fx->setActive(true);
  co_await eng::seconds(_time);
  fx->setActive(false);
  fx->setParent(&gameObject(), true);
}

void mergeSystem::ReturnFxToPool() {
  // The effects may hang under a desk that is about to go; they belong to this component.
  for (eng::GameObject* fx : mergeFxObj) {
    if (!fx) continue;
    fx->setActive(false);
    if (fx->parent() != &gameObject()) fx->setParent(&gameObject(), true);
  }
}

eng::Routine mergeSystem::MergeAnimation(eng::Ref<detailView> _current, eng::Ref<detailView> _income, float _time) {
  if (!_current || !_income) co_return;
  const eng::Vec3 mid = _current->transform().position();
  const eng::Vec3 left = mid - eng::Vec3(0.5f, 0.f, 0.f);
  const eng::Vec3 right = mid + eng::Vec3(0.5f, 0.f, 0.f);
  const float half = _time * 0.5f;
  float timer = 0.f;
  while (timer < _time) {
    if (!_current || !_income) co_return;
    timer += engine().time().deltaTime();
    // Apart and back together: 0 -> 1 over the first half, 1 -> 0 over the second.
    const float progress = timer < half ? eng::inverseLerp(0.f, half, timer) : eng::inverseLerp(_time, half, timer);
    _current->transform().setPosition(eng::lerp(mid, left, progress));
    _income->transform().setPosition(eng::lerp(mid, right, progress));
    co_await eng::nextFrame();
  }
  MergeDelay(_current, _income);
}

void mergeSystem::MergeDelay(eng::Ref<detailView> _current, eng::Ref<detailView> _income) {
  if (!_current) return;
  const doubleInt arrNumb = _current->arrNumb;
  const DetailType type = _current->myType;
  mergeCellContainer& cell = *CellAt(arrNumb);
  const int32_t level = cell.mergeLevel;
  cell.mergeLevel = -1;
  detailView* merged = CreateDetail(type, level, arrNumb);
  cell.haveDetail = merged != nullptr;
  cell.myDetail = merged;
  if (!merged) cell.keptEntry = doubleInt(level + 1, static_cast<int32_t>(type));
  engine().destroy(_current->gameObject());
  if (_income) engine().destroy(_income->gameObject());
  MoveDataCalculate();
  em->InvokeEvent(EventTypes::CHANGE_UI);
  if (inMergeTutor) {
    inMergeTutor = false;
    em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::mergeDetails);
  }
  if (!merged) return;
  Pop(*merged);
  if (!pm->drop1Tutor() && !inDropTutor && CheckToAddDetail(type, level)) {
    heroView* hero = lm ? lm->GetHero() : nullptr;
    inDropTutor = true;
    auto hint = std::make_shared<worldTutorContainer>();
    hint->myState = tutorState::drop1Detail;
    hint->point1 = &merged->gameObject();
    if (hero) hint->point2 = &hero->gameObject();
    em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, hint);
  }
}

// Into the bin: the part shrinks into it, and the emptied cell and the count
// of thrown parts are one write.
void mergeSystem::AddDetailToTrash(detailView& _detail) {
  mergeCellContainer& cell = *CellAt(_detail.arrNumb);
  cell.haveDetail = false;
  cell.myDetail = nullptr;
  _detail.Lock();
  eng::GameObject& obj = _detail.gameObject();
  eng::Ref<eng::GameObject> leaving(obj);
  const mergeCameraPrefab* view = DeskView();
  const eng::Vec3 bin =
      view && view->trashZone ? view->trashZone->transform().localPosition() : obj.transform().localPosition();
  engine().tweens().localMove(obj, bin, kFlyToBikeTime);
  engine().tweens().scale(obj, 0.f, kFlyToBikeTime).onComplete([leaving] {
    if (leaving) leaving->engine().destroy(*leaving);
  });
  pm->SaveOnce([&] {
    em->InvokeEvent(EventTypes::INCREASE_DELETE_DETAIL_COUNT);
    MoveDataCalculate();
  });
  // The new-part button is usable again.
  em->InvokeEvent(EventTypes::CHANGE_UI);
}

void mergeSystem::AddDetailToBike(detailView& _detail) {
  mergeCellContainer& cell = *CellAt(_detail.arrNumb);
  cell.haveDetail = false;
  cell.myDetail = nullptr;
  moveDetail = &_detail;
  _detail.Lock();
  eng::GameObject& obj = _detail.gameObject();
  eng::Ref<eng::GameObject> flying(obj);
  auto destroyIt = [flying] {
    if (flying) flying->engine().destroy(*flying);
  };
  if (heroView* hero = lm ? lm->GetHero() : nullptr) {
    obj.setParent(&hero->gameObject(), true);
    engine().tweens().localMove(obj, eng::Vec3(0.f), kFlyToBikeTime).onComplete(destroyIt);
  } else {
    if (!warnedNoHero_)
      engine().log().warning("merge desk: no hero is in the lobby to carry the part; it is fitted and fades out here");
    warnedNoHero_ = true;
    engine().tweens().scale(obj, 0.f, kFlyToBikeTime).onComplete(destroyIt);
  }
  // The drop hint ends before the part is fitted: the fitting raises the
  // tapping hand, which a drop hint still on screen would refuse, and the
  // lobby would then wait for a touch that a new player does not know to make.
  if (inDropTutor) {
    em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::drop1Detail);
    inDropTutor = false;
  }
  pm->SaveOnce([&] {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE,
                    std::make_shared<detailContainer>(_detail.myType, _detail.level));
    MoveDataCalculate();
  });
  em->InvokeEvent(EventTypes::CHANGE_UI);
}

void mergeSystem::Pop(detailView& _detail) {
  // A new part grows out of its cell with a little overshoot; it ends at scale 1.
  eng::GameObject& obj = _detail.gameObject();
  obj.transform().setLocalScale(eng::Vec3(0.4f));
  engine().tweens().scale(obj, 1.f, kPopTime).setEase(eng::Ease::OutBack);
}
