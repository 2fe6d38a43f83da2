#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Payloads.h"
#include "game/core/Roles.h"
#include "game/core/gameData.h"
#include "game/ui/DebugEnemyParamsContainer.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng
class bikeAvailablePageUI;
class buttonPanelUI;
class coinFlightUI;
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class levelManager;
class mergePanelUI;
class moneyPanelUI;
class playerManager;
class raceAvailablePageUI;
class raceDebugPanelUI;
class raceLinePanelUI;
class raceClockPanelUI;
class raceTextPanelUI;
class speedomentrUI;
class timerPanelUI;
class tutorPanelUI;
class winPanelUI;
struct levelSettingsSO;

// Owner of every screen panel and of the black-screen fades in which the mode
// switches happen. It holds almost no logic: it decides when each panel is
// shown and which of its operations runs, turns the lobby's button presses
// into hub events, and keeps tutorial hints away while the race-unlock page
// is up. All panel references are set in the scene.
class uiManager : public eng::Component, public iBaseGameModule {
 public:
  eventManager* em = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  hapticManager* hm = nullptr;
  levelManager* lm = nullptr;
  buttonPanelUI* buttonsPanel = nullptr;
  moneyPanelUI* moneyPanelLobby = nullptr;
  moneyPanelUI* moneyPanelRace = nullptr;
  speedomentrUI* speedPanel = nullptr;
  timerPanelUI* timerPanel = nullptr;
  raceTextPanelUI* raceTextPanel = nullptr;
  raceLinePanelUI* raceLinePanel = nullptr;
  // The time trial's clock; only a timed race shows it.
  raceClockPanelUI* raceClockPanel = nullptr;
  // The line under the title on the next race card, when a race has its own
  // to say; empty: the level's description. The card takes it once.
  std::string raceCardLine;
  raceAvailablePageUI* raceAvailablePage = nullptr;
  bikeAvailablePageUI* bikeAvailablePage = nullptr;
  eng::GameObject* raceBackButton = nullptr;
  tutorPanelUI* tutorPanel = nullptr;
  mergePanelUI* mergePanel = nullptr;
  winPanelUI* winPanel = nullptr;
  eng::Image* blackScreenTop = nullptr;
  eng::Image* blackScreenButtom = nullptr;
  eng::GameObject* fpsObj = nullptr;
  raceDebugPanelUI* raceDebugPanel = nullptr;
  // Coins from the bike to the lobby counter on a payout; optional.
  coinFlightUI* coinFlight = nullptr;
  // The race level this scene runs; set in Init.
  const levelSettingsSO* curLevel = nullptr;

  // Race unlock page up: tutorial requests are ignored meanwhile.
  bool inRaceAvailable = false;
  // Either unlock page up, from its opening to its closing: the garage takes
  // no part and no other unlock is released meanwhile.
  bool inUnlockPage = false;
  // Race money panel shown.
  bool raceMoneyActive = false;
  // Race button disabled while a new bike waits to be announced.
  bool blockButton = false;
  // Play has started (the opening fade is over): the race button takes presses.
  bool playStarted = false;

  void injectFields(Injector& in) override;
  void Init() override;
  void AfterLevelInit();
  void onDestroy() override;

  // Event handlers.
  void ChangeUI(const std::any& _data);
  void ShowBlackScreen(const std::any& _data);
  void RaceAvailableActivation(const std::any& _data);
  void BikeAvailableActivation(const std::any& _data);
  void RaceUIText(const std::any& _data);
  void StopRaceUIText(const std::any& _data);
  void AddDetail(const std::any& _data);
  void ActivateWinPage(const std::any& _data);
  void ActivateTutor(const std::any& _data);
  void ActivateWorldTutor(const std::any& _data);
  void DeactivateTutor(const std::any& _data);
  void ActivateTutor(tutorState _state);
  void DeactivateTutor(tutorState _state);
  // The lobby is left: whatever hint it had up (the garage's included) goes,
  // so the race's own hints can show.
  void CloseLobbyHints();

  // Page endings, called by the unlock pages.
  void FinRaceActivationPage();
  void FinBikeActivationPage();

  // Buttons.
  void PressIncomeButton(int32_t _price);
  void PressSpawnButton(int32_t _price);
  void PressDeskButton(int32_t _price);
  void PressRaceButton();
  void StartPlay(const std::any& _data);
  void PressRaceBackButton();
  void ReloadScene();
  void PressNextButton();
  void BlockInputTouch(bool _active);
  void ActivateBlockButton(bool _active) { blockButton = _active; }

  // Panels for the race and lobby controllers.
  void ActivateSpeed(bool _active, bool _blockNitro, bool _moveNitro);
  void SetSpeedUpdate(float _speed, float _nitro);
  void SetNitroColor(bool _recharge);
  void MakeNitroTap();
  void ActivateRace(bool _active);
  void ActivateReadyTimer(int _numbers, float _time);
  void ActivateRaceLine(bool _active);
  void UpdateRaceLine(const std::vector<float>& _progs);
  void ActivateRaceMoney(bool _active);
  void SetMoneyUpdate(float _prog);
  void IncreaseLobbyMoney(int32_t _newAmount, int32_t _amount);
  void IncreaseRaceMoney(int32_t _newAmount, int32_t _amount);
  mergePanelUI* GetMergeUI() const { return mergePanel; }
  void ActivateMergePanel(bool _active);
  void UpdateDebugEnemyParams(const std::vector<DebugEnemyParamsContainer>& _containers);
  void UpdateDebugHeroParams(const DebugEnemyParamsContainer& _container);

 private:
  // The top black screen fades in over 0.4 s, then "Loader" loads.
  void FadeToLoader();
  // A reward the last scene paid, to land on the lobby's counter when play starts.
  int32_t landedReward_ = 0;
  void UpdateListeners(bool _value);
  void CheckSceneReferences() const;
  void InitLobbyPanels();
  void InitRacePanels();
  void OpenUnlockPage(eng::Component* _page, bool _raceUnlock);
  void CloseUnlockPage();
  void SetNitroScale();
  void RaiseMoneyChange(int32_t _price);
  eng::Routine SmoothBlackScreen(eng::Ref<eng::Image> _image, blackScreenActivationContainer _request);
  bool subscribed_ = false;
  bool waitsForLevelInit_ = false;
};

// What both races do on reaching the finish: the speedometer, race line and
// race money go, and a tap or swipe hint still up is closed (its flag cleared).
void CloseRaceHud(uiManager* _um, eventManager* _em, bool& _inMultyTutor, bool& _inSwipeTutor);

