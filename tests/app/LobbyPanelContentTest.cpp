// The lobby panels as the game scene builds them from the real settings: the
// purchase buttons' looks, the unlock pages' animations and the bike pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "content/BikeIcons.h"
#include "content/Content.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Material.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/core/loader.h"
#include "game/core/sceneStart.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/progress/settingsLoader.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/servicesSettingsSO.h"
#include "game/ui/uiManager.h"

using namespace eng;

namespace {

// Counts how often a page reports that it closed. The callback is bound to this object's address,
// so it must outlive the page's closing.
struct closings {
  int calls = 0;
  void hit() { ++calls; }
};

// Every colour an icon is drawn in, as comparable numbers.
std::set<std::vector<float>> coloursOf(const GameObject& icon) {
  // A set drops repeats and alpha is left out, so two icons count as equal when they use the same
  // colours, whatever their shapes.
  std::set<std::vector<float>> out;
  for (Image* i : icon.getComponentsInChildren<Image>(true)) out.insert({i->color().r, i->color().g, i->color().b});
  return out;
}

}  // namespace

class LobbyPanelContent : public EngineTest {
 protected:
  // The static state is reset before the scene loads, so that nothing from an earlier test in the
  // same process leaks in. um and hub point into the loaded scene and are not owned here.
  void SetUp() override {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    assets = content::readAssets(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(assets.gameplay);
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow("GameCity"));
    frames(45);  // past the opening fade
    auto ums = engine->findComponents<uiManager>(true);
    ASSERT_EQ(ums.size(), 1u);
    um = ums.front();
    hub = engine->findComponents<sceneStart>(true).front()->hub();
  }
  void TearDown() override {
    // The engine goes first, so no scene object is alive when the static state is cleared.
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // Press and release each get a frame of their own, so the game sees the finger down before it
  // sees it lifted.
  void tap() {
    engine->input().pointerDown({270.f, 480.f});
    frames(1);
    engine->input().pointerUp({270.f, 480.f});
    frames(1);
  }
  float cardScale(const unlockPageUI& page) const {
    return page.gameObject().find("card")->transform().localScale().x;
  }
  float hintAlpha(const unlockPageUI& page) const {
    return page.gameObject().find("tapHint")->getComponent<Text>()->color().a;
  }

  content::Assets assets;
  uiManager* um = nullptr;
  eventManager* hub = nullptr;
};

TEST_F(LobbyPanelContent, AButtonThePlayerCannotUseIsGreyAndFlatAndAUsableOneBlinks) {
  buttonPanelUI& panel = *um->buttonsPanel;
  ASSERT_TRUE(panel.incomeButton->interactable()) << "a first start can pay for income";
  EXPECT_EQ(panel.incomeButtonImage->sprite, "button") << "with its darker lip";
  ASSERT_TRUE(panel.incomeButtonImage->material);
  // Kept as a copy: the blink changes this same material, and the later read has to be compared
  // with the old value.
  const Color before = panel.incomeButtonImage->material->color();
  frames(20);
  EXPECT_NE(panel.incomeButtonImage->material->color(), before) << "the blink moves";
  // The image must use the panel's blink material itself, not one that merely looks like it.
  EXPECT_EQ(panel.incomeButtonImage->material, panel.blinkUIMaterial);

  // Takes away exactly what the player owns, leaving zero. No frame runs before the checks, so the
  // panel has to react within the event call itself.
  hub->InvokeEvent(EventTypes::MONEY_CHANGE, -engine->findComponents<playerManager>(true).front()->money());
  EXPECT_FALSE(panel.incomeButton->interactable());
  EXPECT_EQ(panel.incomeButtonImage->sprite, "rounded") << "flat: no lip";
  EXPECT_EQ(panel.incomeButtonImage->material, panel.defaultUIMaterial);
  const Color grey = panel.incomeButtonImage->color();
  // A grey has nearly equal red and blue, while a blue button would show a clear gap between them.
  EXPECT_NEAR(grey.r, grey.b, 0.1f) << "grey, not the income blue";
  EXPECT_EQ(panel.spawnButtonImage->sprite, "rounded");
}

TEST_F(LobbyPanelContent, TheRacePageDropsInWaitsForItsTapAndGoes) {
  raceAvailablePageUI& page = *um->raceAvailablePage;
  // Haptics are counted from here, since starting the scene may already have caused some.
  const int haptics = platform.hapticCount();
  hub->InvokeEvent(EventTypes::MAKE_RACE_AVAILABLE);
  ASSERT_TRUE(page.gameObject().activeSelf());
  frames(2);
  EXPECT_LT(cardScale(page), 0.6f) << "the card starts small";
  frames(60);
  EXPECT_NEAR(cardScale(page), 1.f, 0.01f) << "and settles at its size";
  EXPECT_EQ(platform.hapticCount(), haptics + 2) << "the card landing and the prize popping out";
  EXPECT_LT(hintAlpha(page), 0.05f) << "no tap hint while the page is deaf";
  // The page has run 62 frames and still ignores taps. After 162 it must accept them, so a tap
  // sent earlier would not close it.
  frames(100);
  EXPECT_TRUE(page.inputIsActive);
  EXPECT_GT(hintAlpha(page), 0.3f) << "the hint shows once a tap counts";

  tap();
  frames(40);
  EXPECT_LT(cardScale(page), 0.05f) << "the card has shrunk away";
  EXPECT_EQ(platform.hapticCount(), haptics + 3) << "the closing beat";
  // The card vanishes before the page does: the object is switched off only during these further
  // frames.
  frames(40);
  EXPECT_FALSE(page.gameObject().activeSelf());
}

TEST_F(LobbyPanelContent, TheBikePageShowsTheNewBikesOwnPicture) {
  bikeAvailablePageUI& page = *um->bikeAvailablePage;
  GameObject& holder = page.bikeImage->gameObject();
  std::set<std::set<std::vector<float>>> looks;
  for (const bikeLevelContainer& bike : assets.gameplay->heroBikeLevelsDetailsNumber) {
    SCOPED_TRACE(bike.myIcon);
    // A fresh counter for each bike, so the check for 1 below catches both a missing and a doubled
    // callback.
    closings closed;
    page.gameObject().setActive(true);
    page.ActivatePage(myCallback::bind(&closed, &closings::hit), bike.myIcon, bike.incomeMultiplier);
    frames(1);
    // The names of all active pictures are gathered, not just the expected one, so a picture left
    // on from the previous bike fails the comparison.
    std::vector<std::string> shown;
    for (size_t i = 0; i < holder.childCount(); ++i)
      if (holder.child(i).activeSelf()) shown.push_back(holder.child(i).name());
    ASSERT_EQ(shown, std::vector<std::string>{bike.myIcon});
    looks.insert(coloursOf(*holder.find(bike.myIcon)));
    // Waits out the time in which the page ignores taps. The next round reuses the same page, so
    // it has to be closed properly first.
    frames(160);
    tap();
    frames(80);
    EXPECT_EQ(closed.calls, 1);
  }
  // Two bikes with the same colours would collapse into one entry and make the set smaller than
  // the table.
  EXPECT_EQ(looks.size(), assets.gameplay->heroBikeLevelsDetailsNumber.size()) << "every bike looks different";
}

TEST_F(LobbyPanelContent, AnIconNameWithoutAPictureShowsAPlainBikeAndSaysSo) {
  bikeAvailablePageUI& page = *um->bikeAvailablePage;
  GameObject& holder = page.bikeImage->gameObject();
  page.gameObject().setActive(true);
  // An empty callback is enough, as this test never closes the page.
  page.ActivatePage(myCallback(), "noSuchBike", 1.5f);
  frames(2);
  // The fallback is a child of the same holder under a fixed name, so it is found like any other
  // picture.
  GameObject* plain = holder.find(content::BikeIconSwitch::kUnknownIcon);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->activeSelf());
  EXPECT_TRUE(log.contains("bike icon 'noSuchBike' has no picture", Log::Level::Warning));
  EXPECT_EQ(page.multText->text, "X1.5");
}
