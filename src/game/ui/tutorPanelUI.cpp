#include "game/ui/tutorPanelUI.h"

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace {

// The world hand rests on the part for the first fifth of a loop and on the target for the last.
constexpr float kRestAtPart = 0.2f;
constexpr float kRestAtTarget = 0.8f;

}  // namespace

bool tutorPanelUI::IsWorldHint(tutorState _state) {
  return _state == tutorState::mergeDetails || _state == tutorState::drop1Detail || _state == tutorState::drop2Detail;
}

float tutorPanelUI::HandMoveProgress(float _loopProgress) {
  const float t = eng::inverseLerp(kRestAtPart, kRestAtTarget, _loopProgress);
  // Picks the part up gently and sets it down gently, as a finger would.
  return t * t * (3.f - 2.f * t);
}

void tutorPanelUI::Init(eng::Transform* _cam) {
  camTransform = _cam;
  SetState(tutorState::wait);
}

// --- Requests ---

void tutorPanelUI::ActivateTutor(tutorState _state) {
  if (_state == myState || myState == tutorState::raceButtonTap) return;
  if (_state == tutorState::raceButtonTap) {
    SetState(tutorState::raceButtonTap);
    return;
  }
  if (IsWorldHint(myState)) return;
  // A garage hint asked for without a request has no parts to point between.
  if (IsWorldHint(_state)) tutorContainer = worldTutorContainer{_state, {}, {}};
  SetState(_state);
}

void tutorPanelUI::ActivateWorldTutor(const std::shared_ptr<worldTutorContainer>& _container) {
  if (!_container) {
    engine().log().warning("tutorPanelUI: a world hint request came without its record; it is ignored");
    return;
  }
  if (!IsWorldHint(_container->myState)) {
    engine().log().warning("tutorPanelUI: a world hint request names state " +
                           std::to_string(static_cast<int>(_container->myState)) +
                           ", which is not a garage hint; it is ignored");
    return;
  }
  if (_container->myState == myState || myState == tutorState::raceButtonTap) return;
  tutorContainer = *_container;
  SetState(_container->myState);
}

void tutorPanelUI::DeactivateTutor(tutorState _state) {
  // The race button pointer and the garage hints end only when their own end is asked for.
  const bool endsAnyway = myState == tutorState::wait || myState == tutorState::singleHand ||
                          myState == tutorState::multyHand || myState == tutorState::raceSwipe ||
                          myState == tutorState::spawnDetail;
  if (_state == myState || endsAnyway) SetState(tutorState::wait);
}

// --- States ---

void tutorPanelUI::Show(eng::GameObject* _obj, const char* _field, bool _on) {
  if (_obj) {
    _obj->setActive(_on);
    return;
  }
  if (_on && warned_.insert(_field).second)
    engine().log().warning(std::string("tutorPanelUI: ") + _field + " is not set in the scene; its hint shows nothing");
}

void tutorPanelUI::SetState(tutorState s) {
  const tutorState was = myState;
  auto single = [&](bool on) { Show(singleHandTutor, "singleHandTutor", on); };
  auto multy = [&](bool on) { Show(multyHandTutor, "multyHandTutor", on); };
  auto swipe = [&](bool on) { Show(raceSwipeTutor, "raceSwipeTutor", on); };
  auto raceButton = [&](bool on) { Show(raceButtonTutor, "raceButtonTutor", on); };
  auto spawnButton = [&](bool on) { Show(spawnButtonTutor, "spawnButtonTutor", on); };
  // The hand, swipe and race button hints leave the spawn pointer alone: a
  // pointer at the spawn button stays on screen while one of them shows.
  myState = s;
  switch (s) {
    case tutorState::wait:
      if (was == tutorState::singleHand)
        SmoothTutorDeactivation(tutorState::singleHand);
      else
        single(false);
      if (was == tutorState::multyHand)
        SmoothTutorDeactivation(tutorState::multyHand);
      else
        multy(false);
      swipe(false);
      raceButton(false);
      spawnButton(false);
      HideWorldHint();
      break;
    case tutorState::singleHand:
      single(true);
      SmoothTutorActivation(s);
      multy(false);
      swipe(false);
      raceButton(false);
      HideWorldHint();
      break;
    case tutorState::multyHand:
      single(false);
      multy(true);
      SmoothTutorActivation(s);
      swipe(false);
      raceButton(false);
      HideWorldHint();
      break;
    case tutorState::raceSwipe:
      single(false);
      multy(false);
      swipe(true);
      raceButton(false);
      HideWorldHint();
      break;
    case tutorState::raceButtonTap:
      single(false);
      multy(false);
      swipe(false);
      raceButton(true);
      HideWorldHint();
      break;
    case tutorState::mergeDetails:
    case tutorState::drop1Detail:
    case tutorState::drop2Detail:
      single(false);
      multy(false);
      swipe(false);
      raceButton(false);
      ShowWorldHint(s);
      break;
    case tutorState::spawnDetail:
      single(false);
      multy(false);
      swipe(false);
      raceButton(false);
      HideWorldHint();
      spawnButton(true);
      break;
    default:
      // A state this overlay does not know is only remembered.
      break;
  }
}

// --- World hints ---

void tutorPanelUI::HideWorldHint() {
  inWorldTutor = false;
  loop.stop();
  if (worldCanvasObj) worldCanvasObj->setActive(false);
}

void tutorPanelUI::ShowWorldHint(tutorState _state) {
  HideWorldHint();
  // Only a request with both points is the 3D desk's; the UI merge panel draws its own hand.
  if (!tutorContainer.point1 || !tutorContainer.point2 || tutorContainer.myState != _state) return;
  Show(worldCanvasObj, "worldCanvasObj", true);
  if (!worldCanvasObj || !worldHand) return;
  inWorldTutor = true;
  // A hidden overlay cannot run the loop; onEnable starts it when the overlay shows.
  if (gameObject().activeInHierarchy()) loop = startRoutine(HandLoopMove(kWorldLoopTime, _state));
}

void tutorPanelUI::onEnable() {
  if (inWorldTutor && !loop.running() && IsWorldHint(myState))
    loop = startRoutine(HandLoopMove(kWorldLoopTime, myState));
}

eng::Routine tutorPanelUI::HandLoopMove(float _time, tutorState _state) {
  float timer = 0.f;
  while (inWorldTutor && myState == _state) {
    timer += engine().time().deltaTime();
    if (timer > _time) timer = 0.f;
    PlaceWorldHand(_time > 0.f ? timer / _time : 1.f);
    co_await eng::nextFrame();
  }
}

bool tutorPanelUI::WorldPointOnScreen(const eng::Ref<eng::GameObject>& _point, eng::Vec2& _screen) const {
  const eng::Camera* cam = camTransform ? camTransform->gameObject().getComponent<eng::Camera>() : nullptr;
  if (!cam || !_point) return false;
  // The hand lies on the overlay, over the pixel the point shows at.
  const eng::Vec3 px = cam->worldToScreenPoint(_point->transform().position());
  if (px.z <= 0.f) return false;
  _screen = eng::Vec2(px);
  return true;
}

void tutorPanelUI::PlaceWorldHand(float _loopProgress) {
  eng::Vec2 from(0.f), to(0.f);
  const bool seen = WorldPointOnScreen(tutorContainer.point1, from) && WorldPointOnScreen(tutorContainer.point2, to);
  eng::UiSystem& ui = engine().ui();
  std::optional<eng::Vec2> local;
  if (seen) local = ui.screenToLocal(*worldCanvasObj, from + (to - from) * HandMoveProgress(_loopProgress));
  // A part gone from the desk, or one the camera cannot see, shows no hand rather than a stray one.
  if (worldHandImage) worldHandImage->setAlpha(local ? alphaCurve.evaluate(_loopProgress) : 0.f);
  if (!local) return;
  eng::Transform& hand = worldHand->transform();
  // The hand's pivot goes to the point, whatever its anchors in the holder.
  const std::optional<eng::Vec2> now = ui.positionIn(*worldHand, *worldCanvasObj);
  if (!now) return;
  const eng::Vec3 at = hand.localPosition();
  hand.setLocalPosition(eng::Vec3(eng::Vec2(at) + (*local - *now), at.z));
}

// --- Fades ---

void tutorPanelUI::StopFades(std::vector<eng::RoutineHandle>& _fades) {
  for (eng::RoutineHandle& fade : _fades) fade.stop();
  _fades.clear();
}

void tutorPanelUI::StartFade(std::vector<eng::RoutineHandle>& _fades, eng::GameObject* _obj, eng::Image* _image,
                             bool _out) {
  if (!_image) return;
  if (isActiveAndEnabled()) {
    _fades.push_back(startRoutine(UISmoothAlphaColor(_obj, _image, kFadeTime, _out)));
    return;
  }
  // A hidden overlay skips the fade but not its outcome, so the hint is right when the overlay shows again.
  _image->setAlpha(_out ? 0.f : 1.f);
  if (_out && _obj) _obj->setActive(false);
}

void tutorPanelUI::SmoothTutorActivation(tutorState _state) {
  if (_state == tutorState::singleHand) {
    StopFades(singleFades_);
    StartFade(singleFades_, singleHandTutor, singleHandImage, false);
  } else if (_state == tutorState::multyHand) {
    StopFades(multyFades_);
    for (eng::Image* image : multyHandImage) StartFade(multyFades_, multyHandTutor, image, false);
  }
}

void tutorPanelUI::SmoothTutorDeactivation(tutorState _state) {
  auto out = [&](std::vector<eng::RoutineHandle>& fades, eng::GameObject* obj, const std::vector<eng::Image*>& images) {
    StopFades(fades);
    bool any = false;
    for (eng::Image* image : images)
      if (image) {
        StartFade(fades, obj, image, true);
        any = true;
      }
    // Nothing to fade: the hint just goes.
    if (!any && obj) obj->setActive(false);
  };
  if (_state == tutorState::singleHand)
    out(singleFades_, singleHandTutor, {singleHandImage});
  else if (_state == tutorState::multyHand)
    out(multyFades_, multyHandTutor, multyHandImage);
}

eng::Routine tutorPanelUI::UISmoothAlphaColor(eng::Ref<eng::GameObject> _obj, eng::Ref<eng::Image> _image, float _time,
                                              bool _disapear) {
  const float startAlpha = _disapear ? 1.f : 0.f;
  const float endAlpha = _disapear ? 0.f : 1.f;
  if (!_image) co_return;
  _image->setAlpha(startAlpha);
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    _image->setAlpha(eng::lerp(startAlpha, endAlpha, eng::inverseLerp(0.f, _time, timer)));
    co_await eng::nextFrame();
    if (!_image) co_return;
  }
  _image->setAlpha(endAlpha);
  if (_disapear && _obj) _obj->setActive(false);
}
