/*
 * Puts the player's current bike in the lobby and passes the ride's speed, money and nitro values
 * on to it. GenerateHero builds the hero first, then aims the chase camera and fills the hero in,
 * since both steps need myHero set. The relays do nothing while there is no hero, so the lobby can
 * call them before one is made. A tap runs through MakeTap, FreePopUp, PopUpScreenPoint and
 * ShowPopUp, which place one idle label from the pool above the bike.
 */
#include "game/lobby/heroLobbySystem.h"

#include <algorithm>

#include <string>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/spline/ChaseCamera.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/hero/heroSpawn.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/speedPopUpView.h"

void heroLobbySystem::injectFields(Injector& in) {
  in(lm);
  in(pm);
  in(gs);
  in(em);
  in(hm);
}

void heroLobbySystem::Init() {
  // At start-up the level manager is in the lobby, so this is the lobby camera.
  if (ENG_EXPECT(lm)) myCam = lm->GetCamera();
}

void heroLobbySystem::ActivateLobby() { GenerateHero(); }

void heroLobbySystem::GenerateHero() {
  // Without a player manager the settings go in as null and the level as 0. A false result returns
  // here, before the lines below that use myHero unchecked.
  if (!ReplaceHero(engine(), pm ? gs : nullptr, pm ? pm->bikeLevel() : 0, gameObject(), myHero, "heroLobbySystem",
                   "the lobby hero is not replaced"))
    return;
  AimCamera();
  myHero->InitLobby(pm, gs, hm);
}

void heroLobbySystem::AimCamera() {
  if (!lobbyChaseCam) return;
  lobbyChaseCam->moveTo = myHero->camPoint;
  lobbyChaseCam->lookAt = myHero->lookPoint;
}

void heroLobbySystem::UpdateHeroViewDetails() {
  if (myHero) myHero->UpdateDetailsView();
}

void heroLobbySystem::AddDetailToHero() {
  if (!myHero) {
    engine().log().warning("heroLobbySystem: a part was fitted with no hero in the lobby; nothing to show");
    return;
  }
  myHero->GetDetail();
  myHero->UpdateDetailsView();
  // The finished event is raised from this callback, not from here, so its timing is up to the
  // hero's progress display.
  myHero->UpdateBikeProgress(myCallback::bind(this, &heroLobbySystem::FinAddDetail));
  myHero->UpdateLobbyWeapon();
}

void heroLobbySystem::FinAddDetail() {
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);
}

void heroLobbySystem::SetTargetSpeed(float _speed) {
  targetSpeed = _speed;
  if (myHero) myHero->SetTargetSpeed(_speed);
}

void heroLobbySystem::SetMoveSpeed(float _speed) {
  if (myHero) myHero->SetMoveSpeed(_speed);
}

void heroLobbySystem::CalculateCamPoint(float _prog) {
  if (myHero) myHero->CalulateCamPoint(_prog);
}

void heroLobbySystem::SetBackWheelRotation(bool _noNotro) {
  if (myHero) myHero->SetBackWheelRotation(_noNotro);
}

void heroLobbySystem::SetMoneySpeed(float _speed) {
  if (myHero) myHero->SetMoneySpeed(_speed);
}

float heroLobbySystem::CurrentSpeedCap() const {
  if (!ENG_EXPECT(gs && pm)) return 0.f;
  return gs->GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed + gs->GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
}

speedPopUpView* heroLobbySystem::FreePopUp() const {
  // An inactive label is free; ShowPopUp takes it by switching it on. The result is null when the
  // pool is empty or all labels are still showing, and MakeTap then drops the label but keeps the
  // hero's reaction.
  for (speedPopUpView* p : speedPool)
    if (p && !p->gameObject().activeSelf()) return p;
  return nullptr;
}

void heroLobbySystem::MakeTap(float _amount, eng::Vec2 _screedInput) {
  if (myHero) myHero->MakeTap();
  maxSpeed = CurrentSpeedCap();
  speedPopUpView* popUp = FreePopUp();
  if (!popUp) return;
  if (!myCam) {
    engine().log().warning("heroLobbySystem: no lobby camera to place the tap label; none is shown");
    return;
  }
  ShowPopUp(*popUp, _amount, _screedInput);
}

eng::Vec2 heroLobbySystem::PopUpScreenPoint(eng::Vec2 _tap, size_t _slot) const {
  if (!myHero) return _tap;
  const eng::Vec3 above = myCam->worldToScreenPoint(myHero->transform().position() + eng::Vec3(0.f, kPopUpHeight, 0.f));
  // A point behind the camera has no usable projection, so the label goes to the tap instead.
  if (above.z <= 0.f) return _tap;
  const eng::Vec2 screen = engine().screenSize();
  const float spread = screen.x * kPopUpSpread;
  // Labels alive together fan out, one to the left and up, the next to the
  // right and higher, so a burst of taps reads as single gains, not a smudge.
  const float fan = static_cast<float>(_slot % 3);
  // On a 1000 x 2000 screen with the bike point at (500, 1200), a tap at x = 800 in slot 2 is held
  // to +100, fans by +90 and rises by 140, giving (690, 1340). Slot 3 starts the fan again at -90
  // with no rise.
  return {above.x + std::clamp(_tap.x - above.x, -spread, spread) + screen.x * kPopUpFan * (fan - 1.f),
          above.y + screen.y * kPopUpStep * fan};
}

void heroLobbySystem::ShowPopUp(speedPopUpView& _popUp, float _amount, eng::Vec2 _tap) {
  size_t slot = 0;
  while (slot < speedPool.size() && speedPool[slot] != &_popUp) ++slot;
  const eng::Vec2 at = PopUpScreenPoint(_tap, slot);
  const eng::Vec3 p = myCam->screenToWorldPoint({at.x, at.y, kPopUpDepth});
  eng::Transform& t = _popUp.gameObject().transform();
  const eng::Vec3 local = t.parent() ? t.parent()->inverseTransformPoint(p) : p;
  if (glm::length(local - prevWorldPoint) > kPrevPointJump) prevWorldPoint = local;
  // In the parent's space, so the label lands under the finger whatever the
  // pool hangs from (the lobby hangs it from the camera, which slides on).
  t.setLocalPosition(local);
  const eng::Vec3 forward = p - myCam->transform().position();
  // Turned along the line of sight from the camera; at zero length there is no direction to
  // normalize.
  if (glm::length(forward) > 0.f) t.setRotation(eng::lookRotation(glm::normalize(forward)));
  _popUp.gameObject().setActive(true);
  _popUp.ActivateMe(_amount);
}
