#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// The laid-out pieces of each panel, for the game components that drive
// them. Values (prices, money, speeds, places) start empty: the panels write
// them, the layout never makes them up.
struct ButtonPanelLayout {
  eng::GameObject* root = nullptr;
  eng::GameObject* rail = nullptr;
  eng::Button* incomeButton = nullptr;
  eng::Image* incomeButtonImage = nullptr;
  eng::Text* incomePriceText = nullptr;
  eng::Button* spawnButton = nullptr;
  eng::Image* spawnButtonImage = nullptr;
  eng::Text* spawnPriceText = nullptr;
  eng::Button* deskButton = nullptr;
  eng::Image* deskButtonImage = nullptr;
  eng::Text* deskText = nullptr;
  eng::Button* raceButton = nullptr;
};

struct MoneyPanelLayout {
  eng::GameObject* root = nullptr;
  eng::GameObject* moneyParent = nullptr;  // the pill, pulsed on a gain
  eng::Text* moneyText = nullptr;
  eng::Image* fillImage = nullptr;   // income progress
  std::vector<eng::Text*> textPool;  // gain pop-ups, hidden when idle
};

struct SpeedPanelLayout {
  eng::GameObject* root = nullptr;
  eng::Text* speedText = nullptr;
  eng::GameObject* arrow = nullptr;
  std::vector<eng::Image*> partFillImages;  // the dial's three zones
  eng::GameObject* nitroParent = nullptr;
  eng::GameObject* nitroName = nullptr;
  eng::Text* nitroText = nullptr;
  eng::Image* nitroFillImage = nullptr;
};

struct RaceTextLayout {
  eng::GameObject* root = nullptr;
  eng::Image* bkgImage = nullptr;
  eng::GameObject* parentText = nullptr;
  eng::Text* raceText = nullptr;
  eng::Text* descriptionText = nullptr;
};

struct RaceLineLayout {
  eng::GameObject* root = nullptr;
  eng::Image* fillImage = nullptr;
  eng::GameObject* container = nullptr;  // the racers' markers go here
  eng::Vec3 leftLinePoint{0.f}, rightLinePoint{0.f};
};

struct RaceClockLayout {
  eng::GameObject* root = nullptr;
  eng::Text* timeText = nullptr;
  eng::Text* beatText = nullptr;
  eng::Text* placeText = nullptr;
};

struct WinPanelLayout {
  eng::GameObject* root = nullptr;
  eng::GameObject* upImage = nullptr;
  eng::GameObject* downImage = nullptr;
  eng::Text* placeText = nullptr;
  eng::GameObject* finishTextObj = nullptr;
  eng::Text* rewardText = nullptr;  // the reward, shown at once
  eng::Button* button = nullptr;    // the plain reward
  eng::Text* buttonMoneyText = nullptr;
  eng::Button* buttonX2 = nullptr;  // twice the reward
  eng::Text* buttonX2MoneyText = nullptr;
};

struct PageLayout {
  eng::GameObject* root = nullptr;
  eng::Image* bikeImage = nullptr;  // bike page only
  eng::Text* multText = nullptr;    // bike page only
};

struct MergePanelLayout {
  eng::GameObject* root = nullptr;
  eng::GameObject* containerFolder = nullptr;
  eng::GameObject* heroPoint = nullptr;
  eng::GameObject* bikeAccept = nullptr;  // at the bike: a part held there fits
  eng::GameObject* bikeRefuse = nullptr;  // at the bike: a part held there does not
  eng::GameObject* trashObj = nullptr;
};

// The UI canvas of a game scene: every panel the UI manager references, in
// draw order from the lower fade layer over the 3D view to the upper fade
// layer over everything. Panels that only belong to a moment (race HUD,
// pages, results) start hidden; the upper fade layer starts opaque so the
// scene opens from black.
struct GameUi {
  eng::GameObject* canvas = nullptr;
  eng::Image* blackScreenButtom = nullptr;
  eng::Image* blackScreenTop = nullptr;
  eng::GameObject* fpsObj = nullptr;
  eng::Text* fpsText = nullptr;
  ButtonPanelLayout buttons;
  MoneyPanelLayout moneyLobby;
  MoneyPanelLayout moneyRace;
  SpeedPanelLayout speed;
  eng::GameObject* timerPanel = nullptr;
  eng::Text* timerText = nullptr;
  RaceTextLayout raceText;
  RaceLineLayout raceLine;
  RaceClockLayout raceClock;
  PageLayout raceAvailablePage;
  PageLayout bikeAvailablePage;
  eng::GameObject* tutorPanel = nullptr;
  MergePanelLayout mergePanel;
  WinPanelLayout winPanel;
  eng::GameObject* raceDebugPanel = nullptr;
  eng::GameObject* raceDebugContainer = nullptr;
  eng::Template raceDebugRow;  // one racer's row on the debug panel
  eng::Button* raceBackButton = nullptr;
};

GameUi buildGameUi(eng::Engine& e, eng::GameObject& parent);
// Moves a modal panel's root just under the upper fade layer: over every other
// panel, and still faded with the scene.
void placeUnderTopFade(eng::GameObject& root, const GameUi& ui);

// Panel builders, each laying out one panel under the canvas: the lobby's in
// LobbyPanels.cpp, the race's in RacePanels.cpp.
ButtonPanelLayout buildButtonPanel(eng::Engine& e, eng::GameObject& canvas);
RaceClockLayout buildRaceClockPanel(eng::Engine& e, eng::GameObject& canvas);
MoneyPanelLayout buildMoneyPanel(eng::Engine& e, eng::GameObject& canvas, const std::string& name, float top);
MergePanelLayout buildMergePanel(eng::Engine& e, eng::GameObject& canvas);
PageLayout buildRaceAvailablePage(eng::Engine& e, eng::GameObject& canvas);
PageLayout buildBikeAvailablePage(eng::Engine& e, eng::GameObject& canvas);
SpeedPanelLayout buildSpeedPanel(eng::Engine& e, eng::GameObject& canvas);
RaceTextLayout buildRaceTextPanel(eng::Engine& e, eng::GameObject& canvas);
RaceLineLayout buildRaceLinePanel(eng::Engine& e, eng::GameObject& canvas);
WinPanelLayout buildWinPanel(eng::Engine& e, eng::GameObject& canvas);

}  // namespace content
