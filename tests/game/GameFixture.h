/*
 * Builds a complete game scene in code for tests, with small settings, real managers and panels
 * that only record their calls. The build step lays out all objects inside one BuildScope, wires
 * them together by pointer and lets the scene wake when the scope closes; boot then also checks
 * that start-up reported no error. Tests reach the scene through the protected pointers, which are
 * null until a build has run. The panels share one call log, while hubRecorder keeps a separate
 * list of raised events.
 */
#pragma once
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "PanelSpies.h"
#include "engine/fx/Camera.h"
#include "engine/fx/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/core/sceneStart.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/lobby/lobbySystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/race/raceSystem.h"
#include "game/ui/fpsCounter.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

// Small settings a test can reason about: 3 main and 2 random race levels,
// 3 bikes needing 2 and 3 parts, 2 desks, a five-entry spawn list.
inline std::shared_ptr<gameplaySettingsSO> smallSettings() {
  // Each call makes fresh settings, so a test may change them without touching another test.
  // Values grow with the level index l: for l = 0, 1, 2 the engine speeds are 10, 20, 30, the
  // nitro amounts 100, 110, 120 and the weapon damages 5, 6, 7.
  auto gs = std::make_shared<gameplaySettingsSO>();
  gs->incomePrice = 10.f;
  gs->incomeGeomCoef = 1.5f;
  gs->incomeArCoef = 2.f;
  for (int l = 0; l < 3; ++l) {
    engineLevelContainer e;
    e.mySpeed.maxSpeed = 10.f * static_cast<float>(l + 1);
    gs->myEngineLevels.push_back(e);
    wheelsLevelContainer w;
    w.mySpeed.maxSpeed = static_cast<float>(l + 1);
    gs->myWheelsLevels.push_back(w);
    nitroLevelContainer n;
    n.nitroAmount = 100.f + 10.f * static_cast<float>(l);
    gs->myNitroLevels.push_back(n);
    gs->myHelmetLevels.push_back({100.f + static_cast<float>(l), "h", "hu"});
    gs->myWeaponLevels.push_back({5.f + static_cast<float>(l), 1.f, "wd", "w", "wu"});
  }
  // The defaults 42 and 1 equal no level's value, so a result shows whether the default or a level
  // was read.
  gs->defaultNitro.nitroAmount = 42.f;
  gs->defaultWeapon.damage = 1.f;
  gs->heroBikeLevelsDetailsNumber = {{0, 1.f, "b1", "i1"}, {2, 1.5f, "b2", "i2"}, {3, 2.f, "b3", "i3"}};
  gs->raceAvailableDetailsCount = 5;
  auto merge = std::make_shared<mergeSettingsSO>();
  for (int i = 0; i < 5; ++i) merge->detailList.push_back(detailContainer(static_cast<DetailType>(i), i));
  merge->loopStartNumber = 2;
  merge->randomDetails = {DetailType::nitro, DetailType::weapon};
  merge->mergeDeskLevelSettings = {mergeDeskContainer{}, mergeDeskContainer{}};
  gs->mergeSettings.asset = merge;
  for (int i = 0; i < 3; ++i) {
    // Each entry gets its own levelSettingsSO, so a test can give one level rivals without
    // changing the others.
    auto lvl = std::make_shared<levelSettingsSO>();
    lvl->raceName = "MAIN " + std::to_string(i);
    gs->mainRaceLevels.push_back({"main", lvl});
  }
  for (int i = 0; i < 2; ++i) {
    auto lvl = std::make_shared<levelSettingsSO>();
    lvl->raceName = "RANDOM " + std::to_string(i);
    gs->randomRaceLevels.push_back({"random", lvl});
  }
  auto debug = std::make_shared<saveDebugSO>();
  debug->startEngineLevel = 0;
  debug->startNitroLevel = 0;
  debug->startWheelLevel = 0;
  debug->startHelmetLevel = 0;
  // -1 lies below the first index of myWeaponLevels, unlike the other start levels, which all
  // point at entry 0.
  debug->startWeaponLevel = -1;
  debug->startMoney = 40;
  gs->saveDebug.asset = debug;
  return gs;
}

// Writes down every raise of the kinds it listens to, as "KIND" or
// "KIND value" for the int, bool and tutorial-state payloads.
struct hubRecorder {
  std::vector<std::string> raised;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a payload
  // of another type, or none, leaves just the kind's name. The match is exact: an int32_t of 10
  // adds " 10", but a float adds nothing. A tutorial state is written as its number.
  static std::string describe(EventTypes k, const std::any& d) {
    std::string line = eventName(k);
    if (auto* i = std::any_cast<int32_t>(&d)) line += " " + std::to_string(*i);
    if (auto* b = std::any_cast<bool>(&d)) line += *b ? " true" : " false";
    if (auto* t = std::any_cast<tutorState>(&d)) line += " " + std::to_string(static_cast<int>(*t));
    return line;
  }
  // The listener holds a pointer to this recorder and is not removed here, so the recorder must
  // stay alive and in place as long as the hub can raise these kinds. Kinds given in one call or
  // in several all write to the same list, in the order of the raises.
  void listen(eventManager& hub, std::initializer_list<EventTypes> kinds) {
    for (EventTypes k : kinds)
      hub.UpdateListeners(true, k, GameEvent::fromFunction([this, k](const std::any& d) {
                            raised.push_back(describe(k, d));
                          }));
  }
};

// A game scene booted the way the real one is: a bootstrap object with the
// managers, the lobby and race roots with their cameras, and a UI canvas with
// the two fade layers, the frame-rate counter, the race back button and a
// recording stand-in for every panel.
class GameSceneTest : public EngineTest {
 protected:
  struct sceneOptions {
    bool usePhysicsRace = false;
    bool withLight = true;
    // Runs after the scene is laid out and before it wakes, to break it on purpose.
    std::function<void()> tweak;
  };

  void boot(std::shared_ptr<gameplaySettingsSO> settings = smallSettings()) { boot(settings, sceneOptions{}); }
  void boot(std::shared_ptr<gameplaySettingsSO> settings, sceneOptions options) {
    build(std::move(settings), std::move(options));
    // ASSERT_EQ returns from the function it stands in, which is why boot returns void and the
    // check comes last.
    ASSERT_EQ(start->bootError(), "");
  }
  // As boot, for a scene expected to fail: the test reads start->bootError().
  void build(std::shared_ptr<gameplaySettingsSO> settings, sceneOptions options) {
    // The fixture and sceneStart get the same settings object, so a test can still change it
    // through gs after the boot.
    gs = settings;
    calls.lines.clear();
    eng::GameObject& root = engine->createObject("game");
    {
      // Holds back the waking of the new objects until the closing brace, so they may be created
      // in an order where their references are not yet filled in. Every pointer the scene needs at
      // start-up has to be set before that brace.
      eng::Engine::BuildScope scope(*engine);
      gm = &engine->createObject("gameManager", &root).addComponent<gameManager>();
      pm = &engine->createObject("playerManager", &root).addComponent<playerManager>();
      im = &engine->createObject("inputManager", &root).addComponent<inputManager>();
      hm = &engine->createObject("hapticManager", &root).addComponent<hapticManager>();
      um = &engine->createObject("uiManager", &root).addComponent<uiManager>();
      lm = &engine->createObject("levelManager", &root).addComponent<levelManager>();
      // Both helpers write into lm, and buildCanvas into um as well, so those managers must exist
      // by now.
      buildModes(root, options);
      buildCanvas(root);
      start = &root.addComponent<sceneStart>();
      start->_gameManager = gm;
      start->_playerManager = pm;
      start->_inputManager = im;
      start->_hapticManager = hm;
      start->_uiManager = um;
      start->_levelManager = lm;
      start->_gameplaySettings = gs;
      // Last step inside the scope: the tweak can reach all objects and undo any wiring, but em
      // does not yet point to this scene's hub.
      if (options.tweak) options.tweak();
    }
    // Read after the scope has closed, once the scene has woken.
    em = start->hub();
  }

  // T must be a component with a log field that takes a pointer to calls. The log is set after
  // addComponent returns, so T's constructor can't use it.
  template <class T>
  T& panel(eng::GameObject& parent, const char* name) {
    T& p = engine->createObject(name, &parent).addComponent<T>();
    p.log = &calls;
    return p;
  }

 private:
  // Both race modes are built in every scene, and usePhysicsRace only tells the level manager
  // which one to use. The plain race gets a camera but no hero, track or rival system; a test that
  // needs them adds them and sets the race's pointers itself.
  void buildModes(eng::GameObject& root, const sceneOptions& options) {
    lobby = &engine->createObject("lobby", &root).addComponent<lobbySystem>();
    lobby->myLobbyCam = &engine->createObject("lobbyCam", &lobby->gameObject()).addComponent<eng::Camera>();
    lobby->myHeroSystem = &engine->createObject("heroLobby", &lobby->gameObject()).addComponent<heroLobbySystem>();
    race = &engine->createObject("race", &root).addComponent<raceSystem>();
    race->myRaceCam = &engine->createObject("raceCam", &race->gameObject()).addComponent<eng::Camera>();
    physicsRace = &engine->createObject("physicsRace", &root).addComponent<racePhysicsSystem>();
    eng::GameObject& physicsCam = engine->createObject("physicsCam", &physicsRace->gameObject());
    physicsRace->myRaceCam = &physicsCam.addComponent<eng::Camera>();
    physicsRace->myHeroSystem =
        &engine->createObject("physicsHero", &physicsRace->gameObject()).addComponent<racePhysicalHeroSystem>();
    lm->myLobby = lobby;
    lm->myRace = race;
    lm->myPhysicsRace = physicsRace;
    lm->usePhysicsRace = options.usePhysicsRace;
    // Without the light, both the fixture's pointer and the level manager's are left unset.
    if (options.withLight) {
      light = &engine->createObject("directionLight", &root).addComponent<eng::Light>();
      light->shadowResolution = eng::ShadowResolution::Low;
      lm->directionLight = light;
    }
  }

  void buildCanvas(eng::GameObject& root) {
    eng::GameObject& canvas = engine->createObject("canvas", &root);
    canvas.addComponent<eng::Canvas>();
    um->lm = lm;
    // The chained assignment runs from right to left, so the fixture keeps the spy's own type
    // while um takes the same object. Panels without a fixture field are reached through um or
    // through their lines in calls.
    um->buttonsPanel = buttons = &panel<spyButtonPanel>(canvas, "buttonsPanel");
    auto& lobbyMoney = panel<spyMoneyPanel>(canvas, "moneyPanelLobby");
    // Both money panels are the same spy type and share one log, so the name is what sets them
    // apart.
    lobbyMoney.name = "lobbyMoney";
    um->moneyPanelLobby = &lobbyMoney;
    auto& raceMoney = panel<spyMoneyPanel>(canvas, "moneyPanelRace");
    raceMoney.name = "raceMoney";
    um->moneyPanelRace = &raceMoney;
    um->speedPanel = speed = &panel<spySpeedPanel>(canvas, "speedPanel");
    um->timerPanel = &panel<spyTimerPanel>(canvas, "timerPanel");
    um->raceTextPanel = &panel<spyRaceTextPanel>(canvas, "raceTextPanel");
    um->raceLinePanel = &panel<spyRaceLinePanel>(canvas, "raceLinePanel");
    um->raceAvailablePage = racePage = &panel<spyRaceAvailablePage>(canvas, "raceAvailablePage");
    um->bikeAvailablePage = bikePage = &panel<spyBikeAvailablePage>(canvas, "bikeAvailablePage");
    um->tutorPanel = tutor = &panel<spyTutorPanel>(canvas, "tutorPanel");
    um->mergePanel = &panel<spyMergePanel>(canvas, "mergePanel");
    um->winPanel = &panel<spyWinPanel>(canvas, "winPanel");
    um->raceDebugPanel = &panel<spyRaceDebugPanel>(canvas, "raceDebugPanel");
    eng::GameObject& back = engine->createObject("raceBackButton", &canvas);
    back.addComponent<eng::Image>();
    backButton = &back.addComponent<eng::Button>();
    um->raceBackButton = &back;
    eng::GameObject& fps = engine->createObject("fpsObj", &canvas);
    // The text has to exist before the counter, which is pointed at it on the next line.
    fpsText = &fps.addComponent<eng::Text>();
    fps.addComponent<fpsCounter>().myText = fpsText;
    um->fpsObj = &fps;
    // Alpha 1 makes both fade layers start fully opaque. They are added to the canvas after
    // everything else, the top one last.
    const eng::Color black(0.f, 0.f, 0.f, 1.f);
    um->blackScreenButtom = &engine->createObject("blackScreenButtom", &canvas).addComponent<eng::Image>(black);
    um->blackScreenTop = &engine->createObject("blackScreenTop", &canvas).addComponent<eng::Image>(black);
  }

 public:
  // A missing save file gives an empty string rather than an error, so a test can call this before
  // anything has been saved.
  std::string saved() { return platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""); }

 protected:
  std::shared_ptr<gameplaySettingsSO> gs;
  // These pointers don't own anything: the objects belong to the engine, and a pointer is valid
  // only until its object is destroyed.
  gameManager* gm = nullptr;
  playerManager* pm = nullptr;
  inputManager* im = nullptr;
  hapticManager* hm = nullptr;
  uiManager* um = nullptr;
  levelManager* lm = nullptr;
  sceneStart* start = nullptr;
  eventManager* em = nullptr;
  lobbySystem* lobby = nullptr;
  raceSystem* race = nullptr;
  racePhysicsSystem* physicsRace = nullptr;
  eng::Light* light = nullptr;
  eng::Button* backButton = nullptr;
  eng::Text* fpsText = nullptr;
  // One log for all panels, so it also shows the order of calls between different panels. Each
  // build clears it before creating the scene, so calls made during start-up are still in it when
  // the test begins; clear it to look at later calls alone.
  callLog calls;
  spyButtonPanel* buttons = nullptr;
  spySpeedPanel* speed = nullptr;
  spyTutorPanel* tutor = nullptr;
  spyRaceAvailablePage* racePage = nullptr;
  spyBikeAvailablePage* bikePage = nullptr;
};
