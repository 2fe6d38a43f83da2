#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/hero/heroSpawn.h"

namespace eng {
class Camera;
class ChaseCamera;
}  // namespace eng
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroView;
class levelManager;
class playerManager;
class speedPopUpView;

// The lobby hero controller: makes the hero of the player's current bike,
// points the lobby chase camera at it, relays the lobby's speed, money and
// nitro state to it and shows a "+gain" label above the bike for each tap,
// nudged toward the side the player tapped. The lobby controller alone drives it.
class heroLobbySystem : public eng::Component, public iBaseGameElement {
 public:
  levelManager* lm = nullptr;
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;

  heroView* myHero = nullptr;
  eng::ChaseCamera* lobbyChaseCam = nullptr;
  // Pop-ups under one parent; each is placed in that parent's space.
  std::vector<speedPopUpView*> speedPool;
  eng::Camera* myCam = nullptr;
  eng::Vec3 prevWorldPoint{0.f};
  float targetSpeed = 0.f;
  float maxSpeed = 0.f;

  // Taps land this far in front of the camera.
  static constexpr float kPopUpDepth = 3.f;
  static constexpr float kPrevPointJump = 100.f;
  // A tap's label shows this high above the hero's root (over its level
  // pills), at most kPopUpSpread of the screen's width to the tapped side;
  // labels alive together fan out by kPopUpFan of the width and kPopUpStep
  // of the height.
  static constexpr float kPopUpHeight = 2.35f;
  static constexpr float kPopUpSpread = 0.1f;
  static constexpr float kPopUpFan = 0.09f;
  static constexpr float kPopUpStep = 0.035f;
  static constexpr float kHeroHeight = kHeroRootHeight;

  void injectFields(Injector& in) override;
  void Init();
  void ActivateLobby();
  void GenerateHero();
  void UpdateHeroViewDetails();
  void AddDetailToHero();
  void FinAddDetail();
  void SetTargetSpeed(float _speed);
  void SetMoveSpeed(float _speed);
  void CalculateCamPoint(float _prog);
  void SetBackWheelRotation(bool _noNotro);
  void SetMoneySpeed(float _speed);
  void MakeTap(float _amount, eng::Vec2 _screedInput);
  // The screen point a tap's label goes to (pool slot `_slot`); the tap itself without a hero to show above.
  eng::Vec2 PopUpScreenPoint(eng::Vec2 _tap, size_t _slot) const;
  heroView* GetHero() const { return myHero; }

 private:
  speedPopUpView* FreePopUp() const;
  void ShowPopUp(speedPopUpView& _popUp, float _amount, eng::Vec2 _tap);
  void AimCamera();
  float CurrentSpeedCap() const;
};
