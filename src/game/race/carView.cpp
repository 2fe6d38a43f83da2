/*
 * Spins a traffic car's wheels, blinks its hazard lights and passes hits on to the track system.
 * Init also clears what an earlier use of a pooled car left behind. Wheel spin and blinking are
 * routines whose handles keep one of each alive, while HitBack and HitFront raise inKill until the
 * track system's callback or a short timer lowers it.
 */
#include "game/race/carView.h"

#include <string>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "game/race/raceTrackSystem.h"

void carView::Init(float _distance, float _shift, raceTrackSystem* _trackSystem, bool _backMove) {
  distance = _distance;
  shift = _shift;
  mySystem = _trackSystem;
  backMove = _backMove;
  myRigi = gameObject().getComponent<eng::RigidBody>();
  if (myRigi) {
    myRigi->setKinematic(true);
  } else {
    engine().log().warning("carView: " + gameObject().name() +
                           " has no rigid body; it is hit only by bodies that have one");
  }
  // A car back from the pool starts a fresh approach: dark, not blinking.
  blinkRoutine_.stop();
  blinking = false;
  inKill = false;
  SetLights(false);
  wheelRoutine_.stop();
  wheelRotate = true;
  wheelRoutine_ = startRoutine(WheelRoutine());
}

// Stopping only lowers a flag that the routine reads on its next frame. A start before then keeps
// the same routine going instead of adding a second.
void carView::StartWheelRotation() {
  if (!gameObject().activeInHierarchy()) return;
  wheelRotate = true;
  if (!wheelRoutine_.running()) wheelRoutine_ = startRoutine(WheelRoutine());
}

eng::Routine carView::WheelRoutine() {
  const eng::Quat step = eng::angleAxis(kWheelStep, eng::axis::right);
  for (;;) {
    co_await eng::nextFrame();
    if (!wheelRotate) co_return;
    for (eng::Transform* w : wheels) w->setLocalRotation(w->localRotation() * step);
  }
}

void carView::HitBack() {
  inKill = true;
  SetLights(true);
  // The callback holds a Ref and checks it, in case the car is gone by then.
  if (mySystem) mySystem->HitCarBack([self = eng::Ref<carView>(this)] {
    if (self) self->DelDeactivate();
  });
  engine().tweens().delayedCall(kNoKillDelay, [this] { DelNoKill(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void carView::HitFront() {
  inKill = true;
  if (mySystem) mySystem->HitCarFront([self = eng::Ref<carView>(this)] {
    if (self) self->DelDeactivate();
  });
  engine().tweens().delayedCall(kNoKillDelay, [this] { DelNoKill(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void carView::DelDeactivate() {
  SetLights(false);
  inKill = false;
}

// A new call cuts a running blink short and starts over: 5 flashes of 0.2 on and 0.2 off, about 2
// seconds.
void carView::BlinkLights() {
  if (!gameObject().activeInHierarchy()) return;
  eng::playSfx(engine().audio(), eng::Sfx::carHorn);
  blinkRoutine_.stop();
  blinkRoutine_ = startRoutine(Blink(kBlinkCount, kBlinkTime));
}

eng::Routine carView::Blink(int _count, float _time) {
  blinking = true;
  for (int i = 0; i < _count; ++i) {
    SetLights(true);
    co_await eng::seconds(_time);
    SetLights(false);
    co_await eng::seconds(_time);
  }
  blinking = false;
}

void carView::SetLights(bool _on) {
  for (eng::GameObject* light : lightsObj)
    if (light) light->setActive(_on);
}

// Projects the offset between the bodies onto the road, so sideways distance does not count. An
// oncoming car at 10 with the body at 7 gives 3.
float carView::LeadOver(const eng::Transform& _body) const {
  const eng::Transform& t = transform();
  // An oncoming car faces against the road.
  const eng::Vec3 road = t.forward() * (backMove ? -1.f : 1.f);
  return glm::dot(t.position() - _body.position(), road);
}

float carView::GetHeroHeadOnDistance() const { return mySystem ? mySystem->GetHeroHeadOnDistance() : 0.f; }
float carView::GetHeroHeadOnTime() const { return mySystem ? mySystem->GetHeroHeadOnTime() : 0.f; }
