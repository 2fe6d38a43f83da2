// The unlock pages in the real lobby, reached by fitting parts through the
// input a finger gives: one page at a time, the game under it blocked while
// any is up, and each unlock shown once and saved the moment it is shown.
#include <string>

#include "GameScenario.h"
#include "SteadyPlayer.h"
#include "game/lobby/lobbySystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

namespace {

class UnlockPagesRun : public GameScenario {
 protected:
  // The races one part short of opening: engine 1, nitro 0 and weapon 0 make 4 of 5.
  static saveData raceShortSave() {
    saveData d(0, 0, 1, 0, 0, 300);
    return d;
  }
  void boot(const saveData& d, bool panel = false) {
    assets.forced.useUIMerge = panel;
    preset(d);
    loadGame();
    um = engine->findComponents<uiManager>().front();
    lobby = engine->findComponents<lobbySystem>().front();
    line("wait 1");
  }
  bool shown(const eng::Component* page) const { return page->gameObject().activeInHierarchy(); }
  bool racePage() const { return shown(um->raceAvailablePage); }
  bool bikePage() const { return shown(um->bikeAvailablePage); }
  // Waits out the page's deaf moment, touches it, and waits until it has gone.
  void closePage() {
    line("wait 2.6");
    line("tap 270 480");
    line("wait 1.5");
  }
  // Counts the page openings over the next `seconds`, closing each as it comes.
  int pagesOver(float seconds) {
    int opened = 0;
    for (float t = 0.f; t < seconds; t += 0.1f) {
      if (racePage() || bikePage()) {
        ++opened;
        closePage();
        t += 4.1f;
      }
      line("wait 0.1");
    }
    return opened;
  }

  uiManager* um = nullptr;
  lobbySystem* lobby = nullptr;
};

TEST_F(UnlockPagesRun, TwoFitsInOneBikeAnimationOpenTheRaceOnce) {
  saveData d = raceShortSave();
  d.myCells = {{2, 1}, {3, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};  // a better nitro, then a better engine
  boot(d);
  line("drag cell-0-0 bikeDropZone 0.2");
  line("drag cell-0-1 bikeDropZone 0.2");
  ASSERT_EQ(engine->findComponents<playerManager>().front()->engineLevel(), 2) << "both parts fitted";
  line("wait 1");
  ASSERT_TRUE(racePage());
  EXPECT_TRUE(saved().raceIsActive) << "the race unlock is saved as it is shown";
  closePage();
  EXPECT_EQ(pagesOver(5.f), 0) << "the race page opens once";
}

TEST_F(UnlockPagesRun, AnUnlockEarnedJustBeforeAPageWaitsForItToClose) {
  saveData d = raceShortSave();
  d.bikeUpgradesCount = assets.gameplay->GetBikeByLevel(1).detailCount - 1;
  // A wheel that completes the next bike, then a nitro that opens the races.
  d.myCells = {{2, 0}, {2, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  boot(d);
  line("drag cell-0-0 bikeDropZone 0.2");
  line("wait 0.5");
  line("drag cell-0-1 bikeDropZone 0.2");
  line("wait 0.5");
  ASSERT_TRUE(bikePage()) << "the new bike is shown first";
  for (int i = 0; i < 40; ++i) {
    line("wait 0.05");
    ASSERT_FALSE(racePage() && bikePage()) << "two pages at once";
    ASSERT_TRUE(lobby->blockTouch) << "the lobby is blocked while a page is up";
  }
  closePage();
  EXPECT_TRUE(racePage()) << "the race page follows once the bike page has gone";
  closePage();
  EXPECT_FALSE(lobby->blockTouch);
  EXPECT_EQ(pagesOver(5.f), 0);
}

TEST_F(UnlockPagesRun, NoPartIsFittedUnderAPage) {
  saveData d = raceShortSave();
  d.bikeUpgradesCount = assets.gameplay->GetBikeByLevel(1).detailCount - 1;
  d.myCells = {{2, 0}, {2, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  boot(d);
  line("drag cell-0-0 bikeDropZone 0.2");
  line("wait 1");
  ASSERT_TRUE(bikePage());
  line("drag cell-0-1 bikeDropZone 0.2");
  EXPECT_EQ(saved().nitroLevel, d.nitroLevel) << "the page covers the garage";
}

TEST_F(UnlockPagesRun, APartHeldOnThePanelAsAPageOpensKeepsTheRoadBlocked) {
  saveData d = raceShortSave();
  d.bikeUpgradesCount = assets.gameplay->GetBikeByLevel(1).detailCount - 1;
  d.myCells = {{2, 0}, {1, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  boot(d, true);
  line("drag uiDetail0 uiHeroPoint 0.2");
  // Another part taken up and held while the bike's animation runs out.
  const eng::Vec2 at = lobby->DescribeGarage()[1].screen;
  const std::string spot = std::to_string(at.x) + " " + std::to_string(at.y);
  line("down " + spot);
  line("move " + std::to_string(at.x + 20.f) + " " + std::to_string(at.y + 20.f));
  line("wait 1");
  ASSERT_TRUE(bikePage());
  EXPECT_TRUE(lobby->blockTouch) << "the page's block holds though the held part was put back";
  line("up " + spot);
  EXPECT_TRUE(lobby->blockTouch);
}

}  // namespace
