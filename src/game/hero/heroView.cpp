/*
 * Sets up a bike and its rider for the lobby and shows the player's progress on it: part levels,
 * slots filled towards the next bike, the weapon on the back and the money rate. InitLobby comes
 * first: it stores the managers, takes over the rider's references, records rest poses and builds
 * the slots. The later updates read levels from pm and their values from gs, and return early
 * while either is null. Slot fades and blinks run as routines; scale bumps and the timed hide go
 * through the tween manager.
 */
#include "game/hero/heroView.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hero/characterView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"

namespace {

const eng::Color kSlotDone(0.f, 1.f, 0.f, 1.f);
const eng::Color kSlotOpen(0.5f, 0.5f, 0.5f, 1.f);
constexpr float kSlotShowTime = 0.2f;
constexpr float kSlotHideTime = 1.f;
constexpr float kSlotsShownFor = 5.f;
constexpr float kSlotPopScale = 1.5f;
constexpr float kSlotPopTime = 0.22f;
constexpr int32_t kSlotBlinks = 3;
constexpr float kSlotBlinkStep = 0.15f;
constexpr float kBumpTime = 0.1f;
// Added to the rest scale, not multiplied: a body at 1, 1, 1 swells to 1.03, 1, 1.2.
const eng::Vec3 kBumpGrowth(0.03f, 0.f, 0.2f);
const eng::Vec3 kThrottleTwist(-40.f, 0.f, 0.f);

void setAlpha(eng::Image* image, float alpha) {
  if (image) image->setAlpha(alpha);
}

void showObject(eng::GameObject* obj, bool shown) {
  if (obj) obj->setActive(shown);
}

// Levels count from 0 but are shown from 1, so level 0 reads "1". A negative level hides the
// group, whatever the label then holds.
void showLevel(eng::GameObject* group, eng::Text* label, int32_t level) {
  showObject(group, level >= 0);
  if (label) label->text = std::to_string(level + 1);
}

}  // namespace

void heroView::InitLobby(playerManager* _playerManager, gameplaySettingsSO* _gameplaySettings,
                         hapticManager* _hapticManager) {
  if (!_playerManager || !_gameplaySettings) {
    engine().log().error("heroView '" + gameObject().name() +
                         "': InitLobby needs the player manager and the gameplay settings; the bike stays as built");
    return;
  }
  pm = _playerManager;
  gs = _gameplaySettings;
  hm = _hapticManager;
  WarnMissingReferences();
  // Must run before the lines below, which look for the IK beside myAnim and record the rider's
  // rest points; both references come from the characterView.
  SetCharacterValues();
  myIK = myAnim ? myAnim->gameObject().getComponent<eng::BipedIK>() : nullptr;
  maxSpeed = DetailsMaxSpeed();

  if (bodyIk) startBodyIkPos = bodyIk->transform().localPosition();
  startParentPos = transform().localPosition();
  if (headIK) startHeadIkPos = headIK->transform().localPosition();
  if (myAnim) startAnimPos = myAnim->transform().localPosition();
  if (rightFootIKObj) {
    startRightFootIkPoint = rightFootIKObj->transform().localPosition();
    startRightFootIkEuler = rightFootIKObj->transform().localEulerAngles();
  }
  if (rightHandPivot) startHandPivotEul = rightHandPivot->transform().localEulerAngles();
  targetHandPivotEul = startHandPivotEul + kThrottleTwist;

  showObject(canvasObj, true);
  // With -1 as the last built level, UpdateLobbyWeapon below spawns a weapon for level 0 and up; a
  // weapon level of -1 matches and spawns nothing.
  spawnedWeapon = -1;
  if (camPoint) camStartPoint = camPoint->transform().localPosition();
  if (rayFrontSuspension && frontWheelStartPoint) startRaySuspensionPOs = frontWheelStartPoint->transform().position();

  GenerateUpgradeUI();
  ActivateTrails(false);
  // Colouring writes an alpha of 1, so it has to come before the hide that follows; the other way
  // round the slots would start visible.
  ColorUpgradeImages();
  ActivateBikeProgressImages(false, false);
  UpdateDetailsView();
  UpdateLobbyWeapon();
}

void heroView::UpdateDetailsView() {
  if (!pm || !gs) return;
  showLevel(engineUIObj, engineText, pm->engineLevel());
  showLevel(nitroUIObj, nitroText, pm->nitroLevel());
  showLevel(weaponUIObj, weaponText, pm->weaponLevel());
  maxSpeed = DetailsMaxSpeed();
}

void heroView::GetDetail() {
  if (detailParticle) detailParticle->play();
  if (!bodyObj) return;
  eng::Transform& body = bodyObj->transform();
  // A second part during the bump would otherwise take the swollen scale for the rest one.
  if (bumpTween_.isActive())
    bumpTween_.kill();
  else
    bumpRestScale_ = body.localScale();
  const eng::Vec3 s = bumpRestScale_;
  eng::TweenManager& tw = engine().tweens();
  eng::Sequence& bump = tw.sequence();
  // Both targets are built from the saved rest scale, so the body returns exactly there even after
  // an interrupted bump.
  bump.append(tw.scale(*bodyObj, s + kBumpGrowth, kBumpTime)).append(tw.scale(*bodyObj, s, kBumpTime));
  bumpTween_ = bump;
}

// Marks the newest part's slot as done. Past the guards below, the callback runs at once when the
// slot is null or the bike is hidden, otherwise when the blink ends.
void heroView::UpdateBikeProgress(const myCallback& _callback) {
  if (!pm || !gs) return;
  const auto bikes = static_cast<int32_t>(gs->heroBikeLevelsDetailsNumber.size());
  if (pm->bikeLevel() >= bikes || bikeUpgradeImages.empty()) return;
  if (!upgradesImagesActive) ActivateBikeProgressImages(true, true);

  const auto slots = static_cast<int32_t>(bikeUpgradeImages.size());
  int32_t k = 0;
  if (pm->bikeUpgradesCount() <= 0) {
    // The count has just wrapped: this part completed the bike.
    curUpgradeLevel = slots - 1;
    k = slots - 1;
  } else {
    // The count is already the new one: with 4 slots, a count of 3 picks index 2, while a count of
    // 0 took the branch above and picks index 3.
    curUpgradeLevel = pm->bikeUpgradesCount();
    k = pm->bikeUpgradesCount() - 1;
  }
  if (k >= slots) {
    engine().log().warning("heroView '" + gameObject().name() + "': part " + std::to_string(k + 1) +
                           " of a bike with " + std::to_string(slots) + " upgrade slots; the last slot blinks");
    k = slots - 1;
  }
  eng::Image* slot = bikeUpgradeImages[static_cast<size_t>(k)];
  if (!slot) {
    _callback();
    return;
  }
  if (!gameObject().activeInHierarchy()) {
    // Nobody sees the blink: the slot shows done and the bike's progress goes on.
    slot->setColor(kSlotDone);
    _callback();
    return;
  }
  eng::TweenManager& tw = engine().tweens();
  eng::GameObject& obj = slot->gameObject();
  tw.sequence()
      .append(tw.scale(obj, kSlotPopScale, kSlotPopTime))
      .append(tw.scale(obj, 1.f, kSlotPopTime));
  startRoutine(BlinkUpgradeImage(slot, kSlotBlinks, kSlotBlinkStep, _callback));
}

void heroView::UpdateLobbyWeapon() {
  if (!pm || !gs || spawnedWeapon == pm->weaponLevel()) return;
  if (backWeaponObj) engine().destroy(*backWeaponObj);
  backWeaponObj = nullptr;
  // Stored before the container check, so a bike without one warns once per weapon level and not
  // on each call.
  spawnedWeapon = pm->weaponLevel();
  if (!bitaBackContainer) {
    engine().log().warning("heroView '" + gameObject().name() +
                           "': no bitaBackContainer, so the rider carries no weapon on the back");
    return;
  }
  const std::string& prefab = gs->GetWeaponByLevel(spawnedWeapon).weaponPrefab;
  // An unknown template is reported by the engine; the rider then simply rides unarmed.
  backWeaponObj = engine().instantiate(prefab, bitaBackContainer);
  if (!backWeaponObj) return;
  eng::Transform& t = backWeaponObj->transform();
  t.setLocalPosition(eng::Vec3(0.f));
  t.setLocalEulerAngles(eng::Vec3(0.f));
  t.setLocalScale(eng::Vec3(1.f));
}

// The rate shown is the income for this level times the bike's multiplier, then times a tenth of
// the speed: 200 per bike at speed 10 reads " $ 200/s".
void heroView::SetMoneySpeed(float _speed) {
  if (!pm || !gs) return;
  const int32_t perBike =
      money::scaled(gs->GetIncomeByLevel(pm->incomeLevel()), gs->GetBikeByLevel(pm->bikeLevel()).incomeMultiplier);
  if (moneySpeedText) moneySpeedText->text = " $ " + std::to_string(money::scaled(perBike, _speed * 0.1f)) + "/s";
  if (!(_speed > 0.f)) return;
  // Faster means earlier coins: the burst comes at 1 s at speed 5, at 0.2 s at
  // lobbyMoneyProportionSpeed and at 0.6 s halfway between.
  const float burstAt = eng::lerp(1.f, 0.2f, eng::inverseLerp(5.f, gs->lobbyMoneyProportionSpeed, _speed));
  for (eng::ParticleSystem* coins : moneyEmitParticle) {
    if (!coins) continue;
    if (coins->bursts.empty()) coins->bursts.push_back({});
    coins->bursts.front().time = burstAt;
    coins->bursts.front().count = 1;
  }
}

void heroView::SetCharacterValues() {
  if (!myCharacter) {
    engine().log().warning("heroView '" + gameObject().name() + "': no characterView, so the rider is not animated");
    return;
  }
  myAnim = myCharacter->myAnim;
  bodyIk = myCharacter->bodyIK;
  bitaLeft = myCharacter->bitaLeft;
  bitaRight = myCharacter->bitaRight;
  bitaLeftContainer = myCharacter->bitaLeftContainer;
  bitaRightContainer = myCharacter->bitaRightContainer;
  bitaBackContainer = myCharacter->bitaBackContainer;
  moneyEffect = myCharacter->moneyEffect;
}

void heroView::ActivateTrails(bool _active) {
  for (eng::Trail* trail : myTrails)
    if (trail) trail->emitting = _active;
}

// An inactive puff counts as free, so the caller must activate it or the next call returns the
// same one. Null means the pool has none free.
eng::GameObject* heroView::GetParticleFromPool() const {
  for (eng::GameObject* puff : engineSmokeParticle)
    if (puff && !puff->activeSelf()) return puff;
  return nullptr;
}

// Each call runs its own timer: when two overlap on one object, the first to finish switches it
// off. The Ref is tested again because the object may be destroyed during the wait.
eng::Routine heroView::ObjActivateForTime(eng::GameObject* _obj, float _time) {
  eng::Ref<eng::GameObject> obj(_obj);
  if (!obj) co_return;
  obj->setActive(true);
  co_await eng::seconds(_time);
  if (obj) obj->setActive(false);
}

void heroView::ActivateBikeProgressImages(bool _active, bool _smooth) {
  upgradesImagesActive = _active;
  // A fade still running would go on writing its own alpha against the new one.
  fadeRoutine_.stop();
  // Out of sight (the lobby gave way to a race before the slots' time was up)
  // there is nothing to fade, and an inactive object runs no routine: the end
  // state at once.
  if (!gameObject().activeInHierarchy()) _smooth = false;
  if (_active) {
    if (_smooth)
      fadeRoutine_ = startRoutine(SmoothImageTransparent(bikeUpgradeImages, bikeIconUpgradeImage, 1.f, kSlotShowTime));
    else
      SetUpgradeAlpha(1.f);
    // Showing the slots also books their hiding, in unscaled time. UpdateBikeProgress activates
    // them only while hidden, so a part that arrives meanwhile does not extend the 5 s.
    engine().tweens().delayedCall(
        kSlotsShownFor, [this] { DelayUpgradeImageDeactivation(); }, eng::TweenClock::Unscaled, aliveFlag());
    return;
  }
  if (_smooth)
    fadeRoutine_ = startRoutine(SmoothImageTransparent(bikeUpgradeImages, bikeIconUpgradeImage, 0.f, kSlotHideTime));
  else
    SetUpgradeAlpha(0.f);
}

eng::Routine heroView::SmoothImageTransparent(std::vector<eng::Image*> _images, eng::Image* _icon, float _target,
                                              float _time) {
  std::vector<eng::Ref<eng::Image>> images(_images.begin(), _images.end());
  eng::Ref<eng::Image> icon(_icon);
  auto apply = [&](float alpha) {
    for (auto& image : images) setAlpha(image.get(), alpha);
    setAlpha(icon.get(), alpha);
  };
  // The icon's alpha stands for the whole row: a show that interrupts a hide at 0.4 climbs from
  // 0.4 to 1. Without an icon, start equals the target and the images jump there on the first
  // step.
  const float start = icon ? icon->color().a : _target;
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    apply(eng::lerp(start, _target, eng::inverseLerp(0.f, _time, timer)));
    co_await eng::nextFrame();
  }
  // Lands on the exact target; with a _time of 0 this is the only step.
  apply(_target);
}

void heroView::DelayUpgradeImageDeactivation() { ActivateBikeProgressImages(false, true); }

void heroView::ActivateMoneyEffect() { startRoutine(ObjActivateForTime(moneyEffect, 3.f)); }

void heroView::GenerateUpgradeUI() {
  const auto bikes = static_cast<int32_t>(gs->heroBikeLevelsDetailsNumber.size());
  const int32_t level = pm->bikeLevel();
  // The slots track the next bike, so the last bike has nothing to show: with 5 bikes, level 4
  // gives 5 >= 5 and hides the container.
  if (level + 1 >= bikes) {
    showObject(bikeUpgradeContainer, false);
    return;
  }
  showObject(bikeUpgradeContainer, true);
  const int32_t slots = gs->GetBikeByLevel(level + 1).detailCount;
  if (pm->bikeUpgradesCount() >= slots) return;
  if (!bikeUpgradeContainer || !bikeUpgradePrefab.valid() || !bikeUpgradeIconPrefab.valid()) {
    engine().log().warning("heroView '" + gameObject().name() +
                           "': no upgrade slot container or templates; the progress to the next bike is not shown");
    return;
  }
  for (int32_t i = 0; i < slots; ++i) {
    eng::GameObject* slot = engine().instantiate(bikeUpgradePrefab, bikeUpgradeContainer);
    if (!slot) continue;
    slot->transform().setLocalScale(eng::Vec3(1.f));
    // ColorUpgradeImages and UpdateBikeProgress take the index in this list as the part number
    // less one. A slot without an Image is left out, so the list can be shorter than detailCount.
    if (auto* image = slot->getComponent<eng::Image>()) bikeUpgradeImages.push_back(image);
  }
  eng::GameObject* icon = engine().instantiate(bikeUpgradeIconPrefab, bikeUpgradeContainer);
  if (!icon) return;
  icon->transform().setLocalEulerAngles(eng::Vec3(0.f));
  icon->transform().setLocalScale(eng::Vec3(1.f));
  bikeIconUpgradeImage = icon->getComponent<eng::Image>();
}

void heroView::ColorUpgradeImages() {
  for (size_t i = 0; i < bikeUpgradeImages.size(); ++i)
    if (bikeUpgradeImages[i])
      bikeUpgradeImages[i]->setColor(static_cast<int32_t>(i) < pm->bikeUpgradesCount() ? kSlotDone : kSlotOpen);
}

// Three blinks of 0.15 s grey and 0.15 s green take 0.9 s. The callback is held by value because
// the routine outlives the call that started it, and it still runs if the image has gone.
eng::Routine heroView::BlinkUpgradeImage(eng::Ref<eng::Image> _image, int32_t _count, float _step,
                                         myCallback _callback) {
  for (int32_t i = 0; i < _count; ++i) {
    if (_image) _image->setColor(kSlotOpen);
    co_await eng::seconds(_step);
    if (_image) _image->setColor(kSlotDone);
    if (hm) hm->LightHaptic();
    co_await eng::seconds(_step);
  }
  if (_image) _image->setColor(kSlotDone);
  _callback();
}

void heroView::SetUpgradeAlpha(float _alpha) {
  for (eng::Image* image : bikeUpgradeImages) setAlpha(image, _alpha);
  setAlpha(bikeIconUpgradeImage, _alpha);
}

// Does not test pm and gs itself; callers must have done so, as InitLobby and UpdateDetailsView
// do.
float heroView::DetailsMaxSpeed() const {
  return gs->GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed + gs->GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
}

// Gathers the names into one warning and lets the setup go on. InitLobby calls this before
// SetCharacterValues, so the rider's own parts are not on the list.
void heroView::WarnMissingReferences() {
  std::string missing;
  auto need = [&missing](const void* ref, const char* name) {
    if (ref) return;
    missing += missing.empty() ? "" : ", ";
    missing += name;
  };
  need(myCharacter, "myCharacter");
  need(bodyObj, "bodyObj");
  need(canvasObj, "canvasObj");
  need(engineText, "engineText");
  need(nitroText, "nitroText");
  need(weaponText, "weaponText");
  need(engineUIObj, "engineUIObj");
  need(nitroUIObj, "nitroUIObj");
  need(weaponUIObj, "weaponUIObj");
  need(detailParticle, "detailParticle");
  need(camPoint, "camPoint");
  need(mySettings, "mySettings");
  if (!missing.empty())
    engine().log().warning("heroView '" + gameObject().name() + "': the template sets no " + missing +
                           "; what they show is left out");
}
