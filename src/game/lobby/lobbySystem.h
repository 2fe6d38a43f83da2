#pragma once
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/core/gameData.h"
#include "game/progress/partLevels.h"
#include "game/merge/mergeRules.h"
#include "game/core/updateOrder.h"

namespace eng {
class Camera;
}
class envLobbySystem;
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroLobbySystem;
class heroView;
class inputManager;
class mergePanelUI;
class mergeSystem;
class playerManager;
class uiManager;

// The lobby controller: the endless ride between races. Short taps speed the
// bike up and burn nitro, the speed sinks back to a floor set by the parts,
// the nitro refills when the player rests, and money is paid out faster the
// faster the road runs. It also picks the garage (3D desk or UI panel) and
// hands it the garage events, and widens the lobby camera with speed.
class lobbySystem : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;

  // The 3D desk is the garage unless the UI merge panel is chosen.
  bool useUIMerge = false;
  eng::Camera* myLobbyCam = nullptr;
  heroLobbySystem* myHeroSystem = nullptr;
  mergeSystem* myMergeSystem = nullptr;
  envLobbySystem* myEnvSystem = nullptr;
  mergePanelUI* myMergeUISystem = nullptr;

  // True while the lobby is active; the ride step runs only then.
  bool isMoving = false;
  // Speed-up taps accepted since the lobby was last activated.
  int sessionTouchCount = 0;

  bool pressed = false;
  bool blockTouch = false;
  bool noNitro = false;
  bool inSingleTutor = false;
  bool firstPress = false;
  float pressTimer = 0.f;
  float noTapTimer = 0.f;
  float moneyTimer = 0.f;
  float targetSpeed = 0.f;
  float minTargetSpeed = 0.f;
  float targetNitro = 0.f;
  float curNitro = 0.f;
  float breakSpeed = 0.f;
  float startFov = 60.f;

  // Presses shorter than this are taps; longer ones are drags on the desk.
  static constexpr float kTapTime = 0.2f;
  static constexpr float kMoneyTimerFull = 10.f;
  static constexpr float kTutorIdleTime = 3.f;
  static constexpr float kFovFollow = 7.f;
  static constexpr float kDetailRayLength = 100.f;

  void injectFields(Injector& in) override;
  void Init();
  int updateOrder() const override { return gameOrder::control; }
  void update() override;
  void onDestroy() override;
  void ActivateLobby(bool _active);
  // Once the race is asked for, the garage takes no more parts: a fit in the
  // fade would queue an unlock page that dies with the lobby.
  void CloseGarage();
  bool CheckFreeSpaceInMerge();
  // The cells of the garage in use, as a player sees them; empty while no
  // garage is built.
  std::vector<mergeRules::cellDescription> DescribeGarage() const;
  // Where a part is dropped to go onto the bike, and the trash (the panel's
  // once it has been shown, the 3D desk's bin only while the desk has no move
  // left; empty otherwise): names a script can drag to.
  std::string BikeDropName() const;
  std::string TrashName() const;
  eng::Camera* GetCamera() const { return myLobbyCam; }
  heroView* GetHero() const;

  void StartTouch(eng::Vec2 _input);
  void TouchUpdate(eng::Vec2 _input);
  void StopTouch(eng::Vec2 _input);
  // One frame of the ride; update() calls it with the frame time.
  void RideStep(float _dt);

  // The road speed the ride reads for income, super taps and the gauge.
  float RoadSpeed() const;
  // Speed cap of the fitted engine and wheels.
  float SpeedCap() const;
  // The floor the speed sinks back to between taps.
  float MinSpeed() const;
  // What the ride pays over `_seconds` at its resting rate: the bike at its
  // speed floor, with the income level and bike of now.
  int32_t RestingEarnings(int64_t _seconds) const;

 private:
  void UpdateListeners(bool _value);
  void UpdateTouchListeners(bool _value);
  void PressSpawn(const std::any& _data);
  void IncreaseMergeDeskLevel(const std::any& _data);
  void BlockInputTouch(const std::any& _data);
  void AddDetailToBike(const std::any& _data);
  void IncreaseSpawnDetailCount(const std::any& _data);
  void MakeBikeAvailable(const std::any& _data);

  bool PressHitsDeskDetail(eng::Vec2 _pos) const;
  void AcceptTap(eng::Vec2 _pos);
  void ChangeTargetSpeed(float _amount);
  void ChangeTargetNitro(float _amount);
  void DecaySpeed(float _dt);
  void RefillNitro(float _dt);
  void PayIncome(float _dt);
  void CameraStep(float _dt);
  void SetRoadFollow();
  void FeedSpeed();
  void FeedViews();
  void RaiseTutor(EventTypes _type);
  void ReleaseFinger();
  void DropLostFinger();

  heroSpeedContainer Engine() const;
  heroSpeedContainer Wheels() const;
  nitroLevelContainer Nitro() const;
  int32_t EngineLevel() const;
  float TopCap() const;
  float MoneyRate() const;
  int32_t PayoutAmount() const;

  mergeSystem* Desk() const { return useUIMerge ? nullptr : myMergeSystem; }
  mergePanelUI* Panel() const { return useUIMerge ? myMergeUISystem : nullptr; }
  uiManager* Ui();
  eng::Ref<uiManager> umRef_;
  bool subscribed_ = false;
  float lastDt_ = 0.f;
};
