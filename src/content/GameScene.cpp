/*
 * Assembles a game scene from its separately built parts and registers a builder for it under each
 * scene name in the settings. buildGameScene creates the managers first, then the sun, the lobby
 * with its desk, the race and the UI, and joins them by filling pointer fields on the level and UI
 * managers. The wire functions attach the game components to objects the world and UI builders
 * have made, so each runs after its builder and before the setup calls that read those fields. The
 * sceneStart component goes on last, because it takes the finished set of managers and starts the
 * boot. registerGameScenes only stores a closure per name; the building happens when the engine
 * loads that scene.
 */
#include "content/GameScene.h"

#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>

#include "content/Content.h"
#include "content/DeskModel.h"
#include "content/GameUi.h"
#include "content/HeroBikes.h"
#include "content/LobbyPanelSetup.h"
#include "content/MergePanelContent.h"
#include "content/LobbyWorld.h"
#include "content/PhysicsRace.h"
#include "content/RacePanelSetup.h"
#include "content/RaceTemplates.h"
#include "content/RaceTrack.h"
#include "content/RaceWorld.h"
#include "content/SettingsPanel.h"
#include "content/SpeedDial.h"
#include "content/TutorOverlay.h"
#include "content/WelcomeBackPanel.h"
#include "content/WinPanel.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Light.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/log/Log.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/core/sceneStart.h"
#include "game/core/screenshotKey.h"
#include "game/lobby/envLobbySystem.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/lobby/lobbySystem.h"
#include "game/lobby/welcomeBackUI.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/services/servicesSettingsSO.h"
#include "game/ui/fpsCounter.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/raceClockPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "engine/audio/Mixer.h"
#include "game/ui/settingsPanelUI.h"
#include "game/sound/soundManager.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"

namespace content {

using namespace eng;

namespace {

// Each manager gets a child object of its own under `root`, so `name` is also its place in the
// scene tree. The returned reference is to a component its object owns.
template <class T>
T& manager(Engine& e, GameObject& root, const char* name) {
  return e.createObject(name, &root).addComponent<T>();
}

// Runs the steps in the order written, or last first.
void inOrder(BuildOrder order, std::initializer_list<std::function<void()>> steps) {
  // The steps report back only through the pointers they capture, so a caller reads those after
  // this returns and no step may use what another one made. With the four race steps, reversed
  // order creates trackSystem first and the raceSystem component last.
  if (order == BuildOrder::asWritten)
    for (const auto& step : steps) step();
  else
    for (auto it = std::rbegin(steps); it != std::rend(steps); ++it) (*it)();
}

// The light sits on an object of its own because its direction comes from that object's rotation.
// The caller hands the returned light to the level manager.
Light& addSun(Engine& e, GameObject& root, const SceneTheme& theme) {
  GameObject& sun = e.createObject("sun", &root);
  sun.transform().setLocalEulerAngles(theme.sunEuler);
  auto& light = sun.addComponent<Light>();
  light.color = theme.sunColor;
  light.intensity = theme.sunIntensity;
  light.ambient = theme.ambient;
  light.shadowResolution = ShadowResolution::Medium;
  return light;
}

// Puts the lobby's components on the objects buildLobbyWorld made and links them to each other. It
// also fills lm.myLobby, which buildGameScene dereferences right afterwards for the merge
// settings, so this has to run before those lines.
void wireLobby(Engine& e, const LobbyWorld& world, levelManager& lm) {
  auto& lobby = world.root->addComponent<lobbySystem>();
  auto& hero = world.bike->addComponent<heroLobbySystem>();
  hero.myCam = world.camera;
  lobby.myLobbyCam = world.camera;
  lobby.myHeroSystem = &hero;
  auto& road = world.road->addComponent<envLobbySystem>();
  road.chunkPrefab = world.chunk;
  lobby.myEnvSystem = &road;
  lm.myLobby = &lobby;
  // The hero of the saved bike rides in place of the model the lobby is laid out around.
  for (size_t i = 0; i < world.bike->childCount(); ++i) world.bike->child(i).setActive(false);
  // Comes after the loop above, which switches off every child the bike has at that moment; a
  // model attached under the bike earlier would be hidden along with the layout one.
  attachLobbyHero(e, *world.root, hero);
}

// The pickups, groups and spacing of every race and what its traffic shares,
// from the settings; the cars and the track itself come with the level.
void setUpTrack(raceTrackSystem& track, const RaceWorld& world, const gameplaySettingsSO& settings) {
  const racePickupsContainer& p = settings.racePickups;
  // The spline and finish objects belong to the race world and stay the same from level to level,
  // so they are linked once here. What changes per level is done by the layTrack callback set in
  // wireRace.
  track.mySpline = world.track;
  track.myFinishObj = world.finish;
  track.bonusStartDistance = p.bonusStartDistance;
  track.bonusGroupRandomDistance = p.bonusGroupRandomDistance;
  track.myNitroGroups = p.myNitroGroups;
  track.nitroWeight = p.nitroWeight;
  track.nitroDistanceInsideGroup = p.nitroDistanceInsideGroup;
  track.nitroPrefab = kNitroPickup;
  track.myMoneyGroups = p.myMoneyGroups;
  track.moneyWeight = p.moneyWeight;
  track.moneyDistanceInsideGroup = p.moneyDistanceInsideGroup;
  track.moneyRewardPrefabIncomeModifier = p.moneyRewardPrefabIncomeModifier;
  track.moneyRewardEnemyKillIncomeModifier = p.moneyRewardEnemyKillIncomeModifier;
  track.moneyPrefab = kMoneyPickup;
  track.moneyKillPrefab = kFlyingCoin;
  track.traffic = settings.raceTraffic;
}

void wireRace(Engine& e, const RaceWorld& world, levelManager& lm, const SceneTheme& theme,
              const gameplaySettingsSO& settings, BuildOrder order) {
  // Filled by the steps below, in either order. All linking waits until the four components exist,
  // so no link depends on which was created first.
  raceSystem* racePtr = nullptr;
  heroRaceSystem* heroPtr = nullptr;
  enemyRaceSystem* enemiesPtr = nullptr;
  raceTrackSystem* trackPtr = nullptr;
  inOrder(order, {[&] { racePtr = &world.root->addComponent<raceSystem>(); },
                  [&] { heroPtr = &manager<heroRaceSystem>(e, *world.root, "heroRace"); },
                  [&] { enemiesPtr = &manager<enemyRaceSystem>(e, *world.root, "enemyRace"); },
                  [&] { trackPtr = &manager<raceTrackSystem>(e, *world.root, "trackSystem"); }});
  raceSystem& race = *racePtr;
  raceTrackSystem& track = *trackPtr;
  race.myRaceCam = world.camera;
  race.myChaseCam = &world.cameraRig->addComponent<ChaseCamera>();
  race.trackWidth = kRaceTrackWidth;
  race.myHeroSystem = heroPtr;
  heroPtr->fight = settings.raceFight;
  heroPtr->ride = settings.raceRide;
  race.myEnemySystem = enemiesPtr;
  race.myTrackSystem = &track;
  setUpTrack(track, world, settings);
  // The callback below is kept by the track system, so it holds the race through a Ref and checks
  // it at each call instead of trusting a plain pointer.
  Ref<raceSystem> raceRef(race);
  // `world` and `theme` are captured by value because the callback runs long after this function
  // returns, and the caller passes the RaceWorld as a temporary. A captured reference would dangle
  // by the first level.
  track.layTrack = [world, theme, raceRef](raceTrackSystem& self, const levelSettingsSO&, int32_t levelIndex,
                                           bool random) {
    const bool straight = layRaceLevel(self.engine(), world, theme, levelIndex, random);
    // Worked out after layRaceLevel, since it is taken from the track's curve and has to match the
    // level just laid, not the one before.
    self.finishCoef = finishCoefFor(world.track->curve);
    if (raceSystem* r = raceRef.get()) r->useStraightSpline = straight;
  };
  lm.myRace = &race;
  // Hidden until the race: the level manager shows it at the switch.
  world.root->setActive(false);
}

// Adds the panel components to the objects buildGameUi laid out and gives the UI manager its
// pointers. The setup calls that follow in buildGameScene dereference these fields, so they can't
// be moved above this one.
void wireUi(const GameUi& ui, uiManager& um, levelManager& lm) {
  um.lm = &lm;
  um.buttonsPanel = &ui.buttons.root->addComponent<buttonPanelUI>();
  um.moneyPanelLobby = &ui.moneyLobby.root->addComponent<moneyPanelUI>();
  um.moneyPanelRace = &ui.moneyRace.root->addComponent<moneyPanelUI>();
  um.speedPanel = &ui.speed.root->addComponent<speedomentrUI>();
  um.timerPanel = &ui.timerPanel->addComponent<timerPanelUI>();
  um.raceTextPanel = &ui.raceText.root->addComponent<raceTextPanelUI>();
  um.raceLinePanel = &ui.raceLine.root->addComponent<raceLinePanelUI>();
  um.raceClockPanel = &ui.raceClock.root->addComponent<raceClockPanelUI>();
  um.raceAvailablePage = &ui.raceAvailablePage.root->addComponent<raceAvailablePageUI>();
  um.bikeAvailablePage = &ui.bikeAvailablePage.root->addComponent<bikeAvailablePageUI>();
  um.raceBackButton = &ui.raceBackButton->gameObject();
  um.tutorPanel = &ui.tutorPanel->addComponent<tutorPanelUI>();
  um.mergePanel = &ui.mergePanel.root->addComponent<mergePanelUI>();
  // The exception among the panels: setUpWinPanel supplies the component itself, so none is added
  // here.
  um.winPanel = &setUpWinPanel(ui.winPanel);
  um.blackScreenTop = ui.blackScreenTop;
  um.blackScreenButtom = ui.blackScreenButtom;
  um.fpsObj = ui.fpsObj;
  um.raceDebugPanel = &ui.raceDebugPanel->addComponent<raceDebugPanelUI>();
  // The row template and the container it fills belong together: the row is anchored to the
  // container's top edge.
  um.raceDebugPanel->container = ui.raceDebugContainer;
  um.raceDebugPanel->debugEnemyPrefab = ui.raceDebugRow;
  // fpsObj is the label's own object, so switching it on or off affects the text and its counter
  // together.
  ui.fpsObj->addComponent<fpsCounter>().myText = ui.fpsText;
}

// The developer's screenshot key: F12 writes a PNG of the window to the data folder.
void addScreenshotKey(Engine& e, GameObject& root) {
  GameObject& tools = e.createObject("screenshotKey", &root);
  // Saver and key share one object, so the listener bound to the raw saver pointer has the same
  // owner as the event that calls it.
  auto& saver = tools.addComponent<screenshotSaver>();
  auto& key = tools.addComponent<screenshotKey>();
  key.OnPressed.add(CallbackList<>::Listener::bind(&saver, &screenshotSaver::TakeScreenshot));
}

}  // namespace

// `settings` must not be null, as it is dereferenced throughout, while `services` may be. `order`
// reaches only the managers and the race systems; the other steps depend on one another and keep
// their written order.
void buildGameScene(Engine& e, const SceneTheme& theme, std::shared_ptr<gameplaySettingsSO> settings,
                    std::shared_ptr<const characterSettingsSO> character,
                    std::shared_ptr<const servicesSettingsSO> services, BuildOrder order) {
  GameObject& root = e.createObject("game");
  gameManager* gmPtr = nullptr;
  playerManager* pmPtr = nullptr;
  inputManager* imPtr = nullptr;
  hapticManager* hmPtr = nullptr;
  uiManager* umPtr = nullptr;
  levelManager* lmPtr = nullptr;
  // Reversed order creates levelManager first and gameManager last. The sound manager's pointer is
  // not kept because nothing below links to it.
  inOrder(order, {[&] { gmPtr = &manager<gameManager>(e, root, "gameManager"); },
                  [&] { pmPtr = &manager<playerManager>(e, root, "playerManager"); },
                  [&] { imPtr = &manager<inputManager>(e, root, "inputManager"); },
                  [&] { hmPtr = &manager<hapticManager>(e, root, "hapticManager"); },
                  [&] { manager<soundManager>(e, root, "soundManager"); },
                  [&] { umPtr = &manager<uiManager>(e, root, "uiManager"); },
                  [&] { lmPtr = &manager<levelManager>(e, root, "levelManager"); }});
  gameManager& gm = *gmPtr;
  playerManager& pm = *pmPtr;
  inputManager& im = *imPtr;
  hapticManager& hm = *hmPtr;
  uiManager& um = *umPtr;
  levelManager& lm = *lmPtr;
  lm.directionLight = &addSun(e, root, theme);

  registerHeroTemplates(e, *settings, std::move(character));
  const LobbyWorld lobbyWorld = buildLobbyWorld(e, root, theme);
  wireLobby(e, lobbyWorld, lm);
  // The theme's two switches, with any forced values already applied by registerGameScenes, reach
  // the lobby and the level manager here.
  lm.myLobby->useUIMerge = theme.useUIMerge;
  lm.usePhysicsRace = theme.usePhysicsRace;
  lm.myLobby->myMergeSystem = &buildDesk(e, *lobbyWorld.root, *settings);
  registerRaceTemplates(e);
  wireRace(e, buildRaceWorld(e, root, theme), lm, theme, *settings, order);
  // Runs after wireRace, so lm.myRace is already set when the level manager is passed in. The
  // ordinary race is built in either case.
  if (theme.usePhysicsRace) buildPhysicsRace(e, root, theme, lm);
  const GameUi ui = buildGameUi(e, root);
  wireUi(ui, um, lm);
  setUpSpeedPanel(ui.speed, *um.speedPanel);
  setUpRacePanels(ui, um);
  buildTutorOverlay(e, *um.tutorPanel, ui.buttons);
  setUpLobbyPanels(e, ui, um, *settings);
  setUpMergePanel(e, ui.mergePanel, *um.mergePanel, *settings);
  settingsPanelUI& settingsPanel = buildSettingsPanel(e, ui, services ? services->privacyPolicyUrl : std::string());
  welcomeBackUI& welcome = buildWelcomeBackPanel(e, ui);
  // The settings panel is built first and the welcome panel second, so the link between them can
  // only be made once both exist.
  settingsPanel.coveringPanels.push_back(welcome.panelRoot);
  // Both callbacks hold the engine by reference, so the engine has to outlive the settings panel.
  settingsPanel.onSoundChanged = [&e](bool on) { e.audio().setSoundOn(on); };
  settingsPanel.onMusicChanged = [&e](bool on) { e.audio().setMusicOn(on); };
  addScreenshotKey(e, root);

  // Last, so every component of the scene exists when the boot wakes and
  // injects them.
  auto& start = root.addComponent<sceneStart>();
  start._gameManager = &gm;
  start._playerManager = &pm;
  start._inputManager = &im;
  start._hapticManager = &hm;
  start._uiManager = &um;
  start._levelManager = &lm;
  // Moved only here because the calls above still read through `settings`; the pointer is empty
  // afterwards, so any new step that needs it belongs higher up.
  start._gameplaySettings = std::move(settings);
}

void registerGameScenes(Engine& e, const Assets& assets) {
  // A set, so a level named in both lists is registered once: main {A, B} and random {B, C} give
  // A, B and C.
  std::set<std::string> names(assets.gameplay->mainSceneLevels.begin(), assets.gameplay->mainSceneLevels.end());
  names.insert(assets.gameplay->randomSceneLevels.begin(), assets.gameplay->randomSceneLevels.end());
  for (const std::string& name : names) {
    // A name that is already registered keeps its scene. Skipping is not an error: the remaining
    // names are still handled.
    if (name.empty() || e.scenes().has(name)) {
      e.log().warning("game scene list: '" + name +
                      "' is empty or already a scene of its own; no game scene is built under that name");
      continue;
    }
    const SceneTheme* theme = findTheme(name);
    if (!theme) {
      e.log().warning("game scene '" + name + "' has no theme of its own; it is built in the look of '" +
                      defaultTheme().sceneName + "'");
      theme = &defaultTheme();
    }
    // Works on a copy, so the name and forced switches set below don't change the shared theme,
    // which several names may fall back to.
    SceneTheme look = *theme;
    look.sceneName = name;
    // A forced value wins even when it is false: forced false over a theme's true gives false.
    // With nothing forced, the theme's own choice stays.
    look.useUIMerge = assets.forced.useUIMerge.value_or(look.useUIMerge);
    look.usePhysicsRace = assets.forced.usePhysicsRace.value_or(look.usePhysicsRace);
    // The closure owns its theme copy and shares ownership of the settings, so they stay alive as
    // long as the scene is registered. Each load passes fresh copies of the pointers, so the moves
    // inside buildGameScene don't empty the captured ones and the scene can be loaded again.
    e.scenes().registerScene(
        name,
        [look, gs = assets.gameplay, ch = assets.character, sv = assets.services](Engine& engine) {
          buildGameScene(engine, look, gs, ch, sv);
        },
        kGameSceneLoadFrames);
  }
}

}  // namespace content
