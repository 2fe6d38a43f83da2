// The whole loop from a first start, played through the input a finger
// gives: a steady player opens the race in the lobby, then several times
// over rides a race to the line, takes the reward on the win panel and comes
// back through the loader to a freshly booted lobby. Each cycle checks the
// money against the reward by place, the main level against the place, the
// next race's settings against the new progress, and the analytics log.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "SteadyPlayer.h"
#include "engine/json/Json.h"
#include "game/core/levelManager.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/priceFormat.h"
#include "game/progress/playerManager.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

class PlayCycle : public GameScenario {
 protected:
  template <typename T>
  T* first() const {
    auto all = engine->findComponents<T>(true);
    return all.empty() ? nullptr : all.front();
  }
  bool waitUntil(float seconds, const std::function<bool()>& done) {
    for (float t = 0.f; t < seconds; t += kDt) {
      if (done()) return true;
      engine->frame(kDt);
    }
    return done();
  }
  bool active(const char* name) {
    eng::GameObject* o = engine->findObject(name, true);
    return o && o->activeInHierarchy();
  }
  bool inGameScene() const {
    const std::string& s = engine->scenes().activeSceneName();
    return !s.empty() && s != content::kFirstScene && first<playerManager>() != nullptr;
  }
  // A cold start: the loader, then the scene of the saved level.
  void coldStart() {
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(content::kFirstScene));
    ASSERT_TRUE(waitUntil(5.f, [this] { return inGameScene(); })) << "the loader opens the game scene";
  }
  // The win panel's first button, once it has popped in.
  void takeReward() {
    ASSERT_TRUE(waitUntil(10.f, [this] { return active("rewardButton"); })) << "the win panel shows its button";
    line("await rewardButton 6");  // it pops in a while after the card
    line("click rewardButton");
  }
  // The analytics events of a name, in the order they were logged.
  std::vector<eng::Json> events(const std::string& name) {
    std::vector<eng::Json> out;
    std::istringstream in(platform.readFile(platform.persistentDataPath() + "/analytics.jsonl").value_or(""));
    for (std::string l; std::getline(in, l);) {
      eng::Json j = eng::Json::parse(l, nullptr, false);
      if (!j.is_discarded() && j.value("name", "") == name) out.push_back(j["parameters"]);
    }
    return out;
  }
};

TEST_F(PlayCycle, LobbyRaceWinPanelAndBackSeveralTimesFromAFirstStart) {
  coldStart();
  SteadyPlayer player(*engine, *assets.gameplay, [this](const std::string& text) { line(text); });
  for (float t = 0.f; t < 600.f && !active("raceButton"); t = engine->time().time()) player.turn();
  ASSERT_TRUE(active("raceButton")) << "the steady player opens the race";
  if (player.pageUp()) {
    line("wait 0.6");
    line(SteadyPlayer::kTap);
  }
  const gameplaySettingsSO& gs = *assets.gameplay;
  const std::vector<float>& byPlace = gs.raceMoneyRewardPlaceModifier;
  int wins = 0;
  // The last race is ridden without taps or the jump: the rivals get there first.
  constexpr int kCycles = 4;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    playerManager* pm = first<playerManager>();
    ASSERT_NE(pm, nullptr);
    const int32_t level = pm->raceLevelIndex(), mainBefore = pm->mainLevel();
    const bool random = pm->racesRandomLevel();
    const levelSettingsSO& expectedLevel = gs.GetCurrentLevel(level, random);

    line("wait 1");  // the lobby's opening fade is over
    line("click raceButton");
    raceSystem* race = first<raceSystem>();
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(waitUntil(3.f, [race] { return race->myState == raceSystem::State::ready; }));
    ASSERT_NE(race->CurrentLevel(), nullptr);
    EXPECT_EQ(race->CurrentLevel()->raceName, expectedLevel.raceName) << "the race rides the level the progress names";
    EXPECT_EQ(race->GetEnemies().size(), expectedLevel.levelEnemies.size());
    const bool toWin = cycle + 1 < kCycles;
    line("wait 0.5");
    line("tap 270 480");
    for (int i = 0; toWin && i < 15; ++i) {
      line("tap 270 480");
      line("wait 0.1");
    }
    ASSERT_TRUE(waitUntil(6.f, [race] { return race->myState == raceSystem::State::race; }));
    // The developer's jump to near the end: the rest is ridden as it comes.
    line("wait 2");
    if (toWin) line("key space");
    ASSERT_TRUE(waitUntil(300.f, [race] { return race->myState == raceSystem::State::finish; }));

    // The place and the reward as the finish left them (asking the race again would
    // read the next level: first place has already moved the main level on).
    winPanelUI* panel = first<winPanelUI>();
    ASSERT_NE(panel, nullptr);
    const int place = panel->place;
    // The base is the level's reward scaled by the parts fitted, plus the money picked up on the road.
    const auto& byParts = gs.raceMoneyRewardDetailCountModifier;
    const size_t parts = static_cast<size_t>(std::clamp<int32_t>(pm->GetSummaDetailsLevels(), 0,
                                                                 static_cast<int32_t>(byParts.size()) - 1));
    const int32_t base = race->myHeroSystem->raceMoneyReward +
                         eng::roundHalfEven(static_cast<double>(byParts[parts]) * expectedLevel.raceMoneyReward);
    const double factor = byPlace[std::min<size_t>(static_cast<size_t>(place), byPlace.size() - 1)];
    const int32_t reward = eng::roundHalfEven(factor * base);
    EXPECT_EQ(panel->reward, reward) << "the panel shows the reward by place";
    const int32_t moneyBefore = saved().money;
    takeReward();
    ASSERT_TRUE(waitUntil(5.f, [this] { return engine->scenes().activeSceneName() == content::kFirstScene; }))
        << "the reward loads the loader";
    const saveData after = saved();
    std::printf("cycle %d: level %d%s, place %d, base %d, reward %d, money %d -> %d\n", cycle, level,
                random ? " (random)" : "", place + 1, base, reward, moneyBefore, after.money);
    EXPECT_EQ(after.money, moneyBefore + reward) << "paid once, by the place's factor";
    EXPECT_EQ(after.mainLevel, mainBefore + (place == 0 ? 1 : 0)) << "only first place moves the main level on";
    wins += place == 0;
    ASSERT_TRUE(waitUntil(5.f, [this] { return inGameScene(); })) << "the loader opens the next lobby";
    EXPECT_EQ(first<playerManager>()->money(), after.money) << "the new lobby boots with the paid money";
  }
  EXPECT_GE(wins, 1) << "the jump to the end wins at least one race, so the main level is seen to move";
  EXPECT_LT(wins, kCycles) << "a race ridden without taps is lost, so a place's factor below one is seen to pay";

  const auto starts = events("on_race_start");
  const auto finishes = events("level_finish");
  EXPECT_EQ(starts.size(), static_cast<size_t>(kCycles));
  ASSERT_EQ(finishes.size(), static_cast<size_t>(kCycles));
  for (const eng::Json& f : finishes)
    for (const char* key : {"result", "time", "start_race_speed_percent", "no_nitro_race_count", "level_number",
                            "level_name", "level_random"})
      EXPECT_TRUE(f.contains(key)) << "level_finish carries " << key;
  EXPECT_EQ(static_cast<int>(std::count_if(finishes.begin(), finishes.end(),
                                           [](const eng::Json& f) { return f.value("result", false); })),
            wins)
      << "the result is a win exactly for first places";
}

// From the result card's press to the next lobby the screen stays dark (the
// loader hides under its cover), and the reward is seen to land: the lobby's
// counter opens on the money before it and counts up to the sum with the gain
// popping up beside it.
TEST_F(PlayCycle, TheWayBackStaysDarkAndTheRewardLandsOnTheLobbyCounter) {
  preset(raceOpenSave());
  coldStart();
  line("wait 1");
  line("click raceButton");
  raceSystem* race = first<raceSystem>();
  ASSERT_NE(race, nullptr);
  ASSERT_TRUE(waitUntil(3.f, [race] { return race->myState == raceSystem::State::ready; }));
  line("wait 0.5");
  line("tap 270 480");
  ASSERT_TRUE(waitUntil(6.f, [race] { return race->myState == raceSystem::State::race; }));
  line("key space");
  ASSERT_TRUE(waitUntil(300.f, [race] { return race->myState == raceSystem::State::finish; }));
  const int32_t reward = first<winPanelUI>()->reward;
  ASSERT_GT(reward, 0);
  takeReward();
  const int32_t money = saved().money;

  int loaderFrames = 0, brightLoaderFrames = 0;
  std::vector<std::string> shown;  // the lobby counter's text, frame by frame, until it settles
  bool poppedUp = false;
  for (int frame = 0; frame < 400; ++frame) {
    engine->frame(kDt);
    if (engine->scenes().activeSceneName() == content::kFirstScene) {
      ++loaderFrames;
      eng::GameObject* cover = engine->findObject("loaderCover", true);
      if (!cover || !cover->activeInHierarchy()) ++brightLoaderFrames;
      continue;
    }
    // The race's scene fades out first; the lobby is the scene after the loader.
    uiManager* um = loaderFrames > 0 && inGameScene() ? first<uiManager>() : nullptr;
    if (!um) continue;
    moneyPanelUI& counter = *um->moneyPanelLobby;
    // Under the opening black nothing is seen yet.
    if (std::max(um->blackScreenTop->color().a, um->blackScreenButtom->color().a) > 0.99f) continue;
    if (shown.empty() || shown.back() != counter.moneyText->text) shown.push_back(counter.moneyText->text);
    for (eng::Text* pop : counter.textPool)
      poppedUp = poppedUp || (pop->gameObject().activeInHierarchy() && pop->text == "+" + formatPrice(reward));
  }
  EXPECT_GT(loaderFrames, 0) << "the way back passes the loader";
  EXPECT_EQ(brightLoaderFrames, 0) << "the loader never shows bright between the result card and the lobby";
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), formatPrice(money - reward)) << "the lobby opens on the money before the reward";
  const auto landed = std::find(shown.begin(), shown.end(), formatPrice(money));
  ASSERT_NE(landed, shown.end()) << "and counts up to the sum";
  EXPECT_GE(landed - shown.begin(), 5) << "through the amounts between, not in one jump";
  EXPECT_TRUE(poppedUp) << "the gain pops up beside the counter";
}

}  // namespace
