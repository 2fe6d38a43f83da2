/*
 * Checks how the game manager turns hub events into analytics records and play states. The fixture
 * registers scene "M0"; boot() loads it, which runs buildScene and fills the raw pointers the
 * tests use, so those are null before boot(). A save file and an analytics manager have to be in
 * place before boot(), because progress is read and subscriptions are made while the scene comes
 * up. After that a test raises an event through em and reads what reached the recording sink, the
 * log file or GenerateLevelProperties.
 */
#include <functional>
#include <stdexcept>

#include "GameFixture.h"
#include "ServicesFixture.h"
#include "engine/core/SceneManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/race/raceSystem.h"

// A game scene "M0" with just what the game manager reads: the player
// manager booted from the save file, and a level manager with its lobby and
// race controllers (set up, not started). The game manager boots first, as
// in the real scene.
class GameManager : public ServicesTest {
 protected:
  // Only the builder is stored here. It captures the fixture, so each load of "M0" writes the new
  // objects into the fixture's pointers.
  GameManager() {
    engine->scenes().registerScene("M0", [this](eng::Engine& e) { buildScene(e); });
  }
  void withAnalytics(std::shared_ptr<eng::AnalyticsSink> sink = nullptr) {
    eng::Engine::BuildScope scope(*engine);
    am = &engine->createObject("AnalyticsManager").addComponent<AnalyticsManager>();
    am->settings = testServices();
    // With no sink given, the manager's own service stays in place; the last test depends on that
    // to read the real log file.
    if (sink) am->analyticsService = sink;
  }
  void boot() {
    ASSERT_TRUE(engine->scenes().loadSceneNow("M0"));
    // buildScene sets em in its last statement, so a non-null em shows that the builder ran to its
    // end.
    ASSERT_NE(em, nullptr);
  }
  void buildScene(eng::Engine& e) {
    eng::GameObject& controllers = e.createObject("controllers");
    lm = &e.createObject("levelManager", &controllers).addComponent<levelManager>();
    lobby = &e.createObject("lobby", &controllers).addComponent<lobbySystem>();
    race = &e.createObject("race", &controllers).addComponent<raceSystem>();
    lm->myLobby = lobby;
    lm->myRace = race;
    auto& um = e.createObject("uiManager", &controllers).addComponent<uiManager>();
    eng::GameObject& root = e.createObject("game");
    // The game manager comes before the player manager both here and in the dependency list.
    // TheLevelStartCountsLevelsBeforeThePlayerManagerDoes expects it to handle START_PLAY first,
    // so swapping the two can change the reported level count.
    gm = &e.createObject("gameManager", &root).addComponent<gameManager>();
    pm = &e.createObject("playerManager", &root).addComponent<playerManager>();
    ctx = std::make_unique<gameContext>();
    ctx->AddDependency(gameDependency::of<gameManager>(gm, true, true));
    ctx->AddDependency(gameDependency::of<gameplaySettingsSO>(gs.get(), true, false));
    ctx->AddDependency(gameDependency::of<playerManager>(pm, true, true));
    ctx->AddDependency(gameDependency::of<uiManager>(&um, true, false));
    ctx->AddDependency(gameDependency::of<levelManager>(lm, true, false));
    provider = std::make_unique<gameDependencyProvider>(*ctx, root);
    em = ctx->myEventManager.get();
  }
  void writeSave(const saveData& d) {
    ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/myData.json", saveToText(d)));
  }
  // Walks the subscriber list of each event type and counts the entries bound to this object. Only
  // addresses are compared, so the pointer may belong to an object that is already destroyed.
  int subscriptionsOf(const void* who) const {
    int n = 0;
    for (const auto& [type, list] : ctx->myEventManager->eventDictionary)
      for (const GameEvent& e : list) n += e.object() == who;
    return n;
  }

  // The context gets only a raw pointer to the settings, so the fixture has to keep this owner for
  // as long as the scene is in use.
  std::shared_ptr<gameplaySettingsSO> gs = smallSettings();
  AnalyticsManager* am = nullptr;
  std::unique_ptr<gameContext> ctx;
  std::unique_ptr<gameDependencyProvider> provider;
  eventManager* em = nullptr;
  gameManager* gm = nullptr;
  playerManager* pm = nullptr;
  levelManager* lm = nullptr;
  lobbySystem* lobby = nullptr;
  raceSystem* race = nullptr;
};

// The dependencies are still injected, but without analytics the manager subscribes to nothing, so
// START_PLAY cannot move it out of the wait state.
TEST_F(GameManager, WithoutAnAnalyticsManagerItHearsNothing) {
  boot();
  EXPECT_EQ(gm->em, em);
  EXPECT_EQ(gm->pm, pm);
  EXPECT_EQ(gm->lm, lm);
  EXPECT_EQ(subscriptionsOf(gm), 0);
  em->InvokeEvent(EventTypes::START_PLAY);
  EXPECT_EQ(gm->myState, gameManager::State::wait);
}

TEST_F(GameManager, EachHandlerReportsItsMomentAndFollowsThePlayState) {
  auto sink = std::make_shared<RecordingSink>();
  withAnalytics(sink);
  boot();
  // Five event types are handled; the table below has six rows because ACTIVATE_WIN_RACE is tried
  // with both a loss and a win.
  EXPECT_EQ(subscriptionsOf(gm), 5);
  using S = gameManager::State;
  struct Case {
    EventTypes type;
    std::any payload;
    const char* name;
    S state;
    std::function<void(const eng::Json&)> check;
  };
  // The rows run in order on one booted manager, so its state carries over from row to row.
  // Payloads travel in std::any, which gives a value back only as its exact type, hence the
  // explicit int32_t and shared_ptr<detailContainer>.
  const Case cases[] = {
      {EventTypes::START_PLAY, {}, "level_start", S::play, nullptr},
      {EventTypes::GO_RACE, {}, "on_race_start", S::play,
       [](const eng::Json& p) { EXPECT_EQ(p["lobby_taps_count"], 17); }},
      {EventTypes::MAKE_BIKE_AVAILABLE, {}, "bike_unlocked", S::play, nullptr},
      {EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::engine, 3), "bike_part_applied",
       S::play,
       [](const eng::Json& p) {
         EXPECT_EQ(p["added_part_level"], 3);
         EXPECT_EQ(p["added_part_type"], "engine");
       }},
      {EventTypes::ACTIVATE_WIN_RACE, int32_t{2}, "level_finish", S::fin,
       [](const eng::Json& p) {
         EXPECT_EQ(p["result"], false);
         // A tap progress of 0.425 is 42.5 percent and goes out as the whole number 42, not 43.
         EXPECT_EQ(p["start_race_speed_percent"], 42);
         EXPECT_EQ(p["no_nitro_race_count"], 3);
       }},
      {EventTypes::ACTIVATE_WIN_RACE, int32_t{0}, "level_finish", S::fin,
       [](const eng::Json& p) { EXPECT_EQ(p["result"], true); }},
  };
  lobby->sessionTouchCount = 17;
  race->tapSpeedProg = 0.425f;
  race->noNitroCount = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(eventName(c.type));
    // The sink keeps the events of earlier rows, so a row is judged by growth of exactly one: a
    // handler that stays silent or reports twice fails.
    const size_t before = sink->events.size();
    em->InvokeEvent(c.type, c.payload);
    ASSERT_EQ(sink->events.size(), before + 1);
    EXPECT_EQ(sink->events.back().name, c.name);
    EXPECT_EQ(sink->events.back().parameters["level_name"], "M0");
    EXPECT_EQ(gm->myState, c.state);
    if (c.check) c.check(sink->events.back().parameters);
  }
}

TEST_F(GameManager, TheLevelRecordIsTakenFromTheProgressAtTheMoment) {
  saveData d = gs->saveDebug->firstStart();
  d.mainLevel = 4;
  d.randomLevel = 1;
  d.startedLevelsCount = 6;
  d.engineLevel = 2;
  // The saved levels count from zero and the record shows them one higher, so the engine's 2
  // becomes 3, and -1, no weapon yet, becomes 0.
  d.weaponLevel = -1;
  d.nitroLevel = 3;
  d.bikeLevel = 1;
  d.incomeLevel = 5;
  d.spawnLevel = 7;
  d.deletedDetailsCount = 11;
  writeSave(d);
  withAnalytics(std::make_shared<RecordingSink>());
  boot();
  // Starting play at 2.0 s rather than at once separates the session clock from the engine clock:
  // 7.6 - 2.0 gives 5.6 s, while time counted from boot would report 7.
  runUntil(2.0);
  em->InvokeEvent(EventTypes::START_PLAY);  // the player manager restarts the session clock
  runUntil(7.6);
  lobby->sessionTouchCount = 9;
  race->tapSpeedProg = 0.75f;
  race->noNitroCount = 2;

  const AnalyticsEvents::LevelProperties p = gm->GenerateLevelProperties();
  EXPECT_EQ(p.Current_Level_Number, 5);
  EXPECT_EQ(p.Name, "M0");
  EXPECT_TRUE(p.Randomly_Selected);
  // The saved 6 became 7 when the player manager handled START_PLAY; unlike the part levels, this
  // is the stored count itself.
  EXPECT_EQ(p.Level_Count, 7);
  EXPECT_EQ(p.Game_Session_Duration, 5);  // 5.6 s, whole seconds
  EXPECT_EQ(p.EngineLevel, 3);
  EXPECT_EQ(p.WeaponLevel, 0);
  EXPECT_EQ(p.NitroLevel, 4);
  EXPECT_EQ(p.BikeLevel, 2);
  EXPECT_EQ(p.IncomeLevel, 6);
  EXPECT_EQ(p.SpawnLevel, 8);
  EXPECT_EQ(p.DeleteDetailsCount, 11);
  EXPECT_EQ(p.LobbyLevelTapCount, 9);
  EXPECT_FLOAT_EQ(p.MaxSpeedLevelProg, 0.75f);
  EXPECT_EQ(p.NoNitroRaceCount, 2);
  // The win flag and the added part come from event payloads. This method takes none, so they keep
  // their empty values.
  EXPECT_FALSE(p.Player_Win);
  EXPECT_EQ(p.AddedDetailLevel, 0);
  EXPECT_EQ(p.AddedDetailType, "");

  // A scene without its controllers still reports, with their counts at 0, and says so once.
  lm->myLobby = nullptr;
  lm->myRace = nullptr;
  EXPECT_EQ(gm->GenerateLevelProperties().LobbyLevelTapCount, 0);
  EXPECT_EQ(gm->GenerateLevelProperties().NoNitroRaceCount, 0);
  EXPECT_EQ(logLinesWith("LEVEL RECORD WITHOUT LOBBY OR RACE CONTROLLER"), 1);
}

// Both managers hear START_PLAY. The game manager reports the saved 4 before the player manager
// raises the count to 5; in the opposite order the event would carry 5.
TEST_F(GameManager, TheLevelStartCountsLevelsBeforeThePlayerManagerDoes) {
  saveData d = gs->saveDebug->firstStart();
  d.startedLevelsCount = 4;
  writeSave(d);
  auto sink = std::make_shared<RecordingSink>();
  withAnalytics(sink);
  boot();
  em->InvokeEvent(EventTypes::START_PLAY);
  EXPECT_EQ(sink->events.back().parameters["level_count"], 4);
  EXPECT_EQ(pm->startedLevelsCount(), 5);
}

TEST_F(GameManager, APartEventWithoutThePartIsAnError) {
  withAnalytics(std::make_shared<RecordingSink>());
  boot();
  // An empty std::any holds no part at all, while the next call holds the right type with a null
  // pointer inside. The second would pass a check of the type alone, so both are tried.
  EXPECT_THROW(gm->AddDetailToBike(std::any()), std::logic_error);
  EXPECT_THROW(gm->AddDetailToBike(std::shared_ptr<detailContainer>()), std::logic_error);
}

TEST_F(GameManager, ADestroyedGameManagerUnsubscribes) {
  withAnalytics(std::make_shared<RecordingSink>());
  boot();
  ASSERT_EQ(subscriptionsOf(gm), 5);
  // The address is kept apart because gm dangles after the destroy; it serves only for comparison.
  // The frame in between lets the destruction finish before the subscriptions are counted.
  const void* gone = gm;
  engine->destroy(gm->gameObject());
  frames(1);
  EXPECT_EQ(subscriptionsOf(gone), 0);
}

TEST_F(GameManager, StartPlayLeavesALevelStartLineInTheAnalyticsLog) {
  withAnalytics();  // the device's own analytics log
  boot();
  // Moves the clock off zero, so that the time check below cannot pass on a field that was never
  // filled.
  runUntil(0.5);
  em->InvokeEvent(EventTypes::START_PLAY);
  const std::string text = platform.readFile(platform.persistentDataPath() + "/analytics.jsonl").value_or("");
  ASSERT_FALSE(text.empty());
  auto line = eng::parseJson(text.substr(0, text.find('\n')));
  ASSERT_TRUE(line);
  EXPECT_EQ(keysOf(*line), (std::vector<std::string>{"time", "name", "parameters"}));
  EXPECT_EQ((*line)["name"], "level_start");
  EXPECT_NEAR((*line)["time"].get<double>(), engine->time().time(), 1e-9);
  EXPECT_EQ(keysOf((*line)["parameters"]), levelKeys());
  EXPECT_EQ((*line)["parameters"]["level_name"], "M0");
  // The first newline is also the last character, so the file holds one complete, terminated
  // record.
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line
}
