// The hero view's fighting and touching in the race: the two hand kicks with
// the weapon held only while a kick lasts, the hand-over of the arms between
// the handlebar pose and the free kicking pose, the health bar and the hit
// wag, and the trigger contacts with rivals, pickups and traffic cars. The
// hero race system decides damage and rewards; this reports to it.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/hero/heroContacts.h"
#include "game/hero/heroView.h"
#include "game/race/carView.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceRewardPrefab.h"
#include "game/ui/hapticManager.h"

namespace {

constexpr float kKickTime = 0.7f;
constexpr float kHandOverTime = 0.2f;
constexpr float kWeaponGrowTime = 0.2f;
constexpr int kRightKickClip = 1;
constexpr int kLeftKickClip = 2;
constexpr float kHitWagTime = 0.3f;
constexpr float kHitWagAngle = 7.f;
constexpr float kHitFlashTime = 1.f;
constexpr float kNitroFlameTime = 3.f;
constexpr float kRamShakeTime = 0.5f;
constexpr float kRamShakeStrength = 1.f;
constexpr float kRearEndTime = 0.5f;

enum class hand { left, right };

eng::IKEffector* handEffector(heroView& h, hand side) {
  if (!h.myIK) return nullptr;
  return side == hand::left ? &h.myIK->leftArm.effector : &h.myIK->rightArm.effector;
}

void gripBars(heroView& h, hand side, float weight) {
  if (eng::IKEffector* fx = handEffector(h, side)) {
    fx->positionWeight = weight;
    fx->rotationWeight = weight;
  }
}

void startKick(heroView& h, hand side) {
  // One kick at a time; a request meanwhile does not restart the running one.
  if (h.inHandShot) return;
  h.inHandShot = true;
  gripBars(h, side, 0.f);
  h.startRoutine(h.SmoothBodyIkActivation(false, kHandOverTime));
  if (eng::GameObject* weapon = side == hand::left ? h.bitaLeft : h.bitaRight) {
    weapon->setActive(true);
    h.engine().tweens().scale(*weapon, eng::Vec3(1.f), kWeaponGrowTime).setEase(eng::Ease::Linear);
  }
  if (h.myAnim) h.myAnim->setInteger("animIntUp", side == hand::left ? kLeftKickClip : kRightKickClip);
  // Real time, so a kick keeps its length through the slow motion of a won fight.
  h.engine().tweens().delayedCall(
      kKickTime, [&h, side] { side == hand::left ? h.FinLeftKick() : h.FinRightKick(); }, eng::TweenClock::Unscaled,
      h.aliveFlag());
}

void endKick(heroView& h, hand side) {
  h.inHandShot = false;
  gripBars(h, side, 1.f);
  h.startRoutine(h.SmoothBodyIkActivation(true, kHandOverTime));
  side == hand::left ? h.FinScaleLeftBita() : h.FinScaleRightBita();
  if (h.myAnim) h.myAnim->setInteger("animIntUp", 0);
}

void setArmWeights(eng::BipedIK& ik, float w) {
  for (eng::IKLimb* arm : {&ik.leftArm, &ik.rightArm}) {
    arm->effector.maintainRelativePositionWeight = w;
    arm->bendGoalWeight = w;
  }
  ik.leftShoulder.positionWeight = w;
  ik.rightShoulder.positionWeight = w;
}

// A captureless lambda rather than a free function: clang 14 with the fuzz
// build's UBSan function check and coverage counters cannot assemble a free
// coroutine (its resume and destroy parts copy a prologue that points back into
// another section). Everything it needs is a parameter, kept in the frame.
constexpr auto flameFor = [](eng::Ref<eng::ParticleSystem> flame, float seconds) -> eng::Routine {
  if (!flame) co_return;
  flame->emissionEnabled = true;
  co_await eng::seconds(seconds);
  if (flame) flame->emissionEnabled = false;
};

// The component a contact is about, on the touching collider's object or above it.
template <class T>
T* contactPart(heroView& h, eng::Collider& other, const char* kind) {
  T* part = other.gameObject().getComponentInParent<T>();
  if (!part)
    h.engine().log().warning("heroView '" + h.gameObject().name() + "': '" + other.gameObject().name() +
                             "' is on the " + kind + " layer but is no " + kind + "; the contact is ignored");
  return part;
}

void hitCar(heroView& h, carView& car) {
  heroRaceSystem& race = *h.myHeroRaceSystem;
  // Judged before the car reacts: its hit may change what it reports.
  const carContact how = judgeCarContact(car.inKill, car.LeadOver(h.transform()), car.backMove);
  if (how == carContact::ignored) return;
  if (how == carContact::fromBehind) {
    ++race.carHitHeroCount;
    car.HitFront();
    return;
  }
  ++race.heroHitCarCount;
  race.CamShake(kRamShakeTime, kRamShakeStrength);
  car.HitBack();
  eng::Ref<heroView> self(&h);
  auto punched = [self] {
    if (self) self->FinPunch();
  };
  if (how == carContact::heroHeadOn)
    race.HeadCarHit(car.GetHeroHeadOnDistance(), car.GetHeroHeadOnTime(), punched);
  else
    race.BackCarHit(kRearEndTime, punched);
  if (h.hm) h.hm->LightHaptic();
  eng::playSfx(h.engine().audio(), eng::Sfx::crash);
}

}  // namespace

heroContact heroContactOfLayer(int layer) {
  switch (layer) {
    case heroView::kRiderLayer: return heroContact::rival;
    case heroView::kNitroLayer: return heroContact::nitro;
    case heroView::kMoneyLayer: return heroContact::money;
    case heroView::kCarLayer: return heroContact::car;
    default: return heroContact::other;
  }
}

carContact judgeCarContact(bool carInKill, float carLead, bool carBackMove) {
  if (carInKill) return carContact::ignored;
  if (carLead < 0.f) return carContact::fromBehind;
  return carBackMove ? carContact::heroHeadOn : carContact::heroRearEnd;
}

// ---- Kicks ----

void heroView::MakeLeftHandKick() { startKick(*this, hand::left); }

void heroView::MakeRightHandKick() { startKick(*this, hand::right); }

void heroView::FinLeftKick() { endKick(*this, hand::left); }

void heroView::FinRightKick() { endKick(*this, hand::right); }

void heroView::FinScaleLeftBita() {
  if (bitaLeft) bitaLeft->setActive(false);
}

void heroView::FinScaleRightBita() {
  if (bitaRight) bitaRight->setActive(false);
}

eng::Routine heroView::SmoothBodyIkActivation(bool _active, float _time) {
  eng::Ref<eng::BipedIK> ik(myIK);
  if (!ik) co_return;
  // Both arms change over together, whichever hand kicks.
  const float from = _active ? 0.f : 1.f;
  const float to = _active ? 1.f : 0.f;
  if (!(_time > 0.f)) {
    setArmWeights(*ik, to);
    co_return;
  }
  float t = 0.f;
  while (t < _time) {
    t += engine().time().deltaTime();
    if (!ik) co_return;
    setArmWeights(*ik, eng::lerp(from, to, eng::inverseLerp(0.f, _time, t)));
    co_await eng::nextFrame();
  }
}

void heroView::AnimationShotEvent() {
  if (!myHeroRaceSystem) {
    engine().log().warning("heroView '" + gameObject().name() + "': a kick landed outside a race; it hits nobody");
    return;
  }
  myHeroRaceSystem->MakeHit();
}

// ---- Fight ----

void heroView::ActivateBattle(bool _active) {
  if (healthObj) healthObj->setActive(_active);
  inBattle = _active;
}

void heroView::HealthUpdate(float _startHealth, float _curHealth) {
  if (healthFillImage) healthFillImage->setFillAmount(eng::inverseLerp(0.f, _startHealth, _curHealth));
}

void heroView::GetHit(float _shift) {
  // A shot from the right swings the bike the other way.
  startRoutine(WagBike(kHitWagTime, _shift - GetShift() > 0.f ? -kHitWagAngle : kHitWagAngle));
  startRoutine(ObjActivateForTime(hitParticleObj, kHitFlashTime));
}

float heroView::GetShift() const { return myHeroRaceSystem ? myHeroRaceSystem->shift : 0.f; }

void heroView::GetInPush(bool, float) { inPush = true; }

// ---- Rewards ----

void heroView::GetNitroReward() {
  if (myHeroRaceSystem) myHeroRaceSystem->GetNitroReward();
  // One flame per pickup: overlapping ones go out with the earliest.
  startRoutine(flameFor(raceNitro, kNitroFlameTime));
}

void heroView::GetMoneyReward() {
  if (myHeroRaceSystem) myHeroRaceSystem->GetMoneyReward();
}

void heroView::FinPunch() {
  if (myHeroRaceSystem) myHeroRaceSystem->NoMoreNitro(false);
}

// ---- Contacts ----

void heroView::onTriggerEnter(eng::Collider& _other) {
  const heroContact kind = heroContactOfLayer(_other.gameObject().layer());
  if (kind == heroContact::other) return;
  if (!myHeroRaceSystem) return;  // the lobby: nothing on the road is raced against
  switch (kind) {
    case heroContact::rival:
      if (auto* rival = contactPart<enemyView>(*this, _other, "rival"); rival && !inPush)
        rival->GetInPush(false, myHeroRaceSystem->shift);
      break;
    case heroContact::nitro:
      if (auto* pickup = contactPart<raceRewardPrefab>(*this, _other, "pickup")) {
        pickup->GetReward(transform());
        GetNitroReward();
      }
      break;
    case heroContact::money:
      if (myHeroRaceSystem->takingsClosed) break;  // past the line the road pays nothing
      if (auto* pickup = contactPart<raceRewardPrefab>(*this, _other, "pickup")) {
        pickup->GetReward(transform());
        GetMoneyReward();
      }
      break;
    case heroContact::car:
      if (auto* car = contactPart<carView>(*this, _other, "car")) hitCar(*this, *car);
      break;
    case heroContact::other:
      break;
  }
}
