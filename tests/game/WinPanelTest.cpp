/*
 * Drives the win panel through the real game scene, checking the amounts it shows, the ordinal
 * wording, the entrance animation and what a button press pays. Tests that need a scene call
 * bootWithCard(), which builds the card during boot and then registers a counting Loader scene and
 * a recorder for MONEY_CHANGE events. They then open the card for a zero-based place and a base
 * reward and read the result from the layout, the player manager, the recorder and the engine's
 * handoff. The card and layout pointers mean nothing until bootWithCard() has run.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "content/GameUi.h"
#include "content/WinPanel.h"
#include "engine/core/SceneManager.h"
#include "game/ui/winPanelUI.h"

// A game scene whose result card is the real one, laid out as in the game,
// with a stand-in "Loader" that counts how often it is built.
class WinPanel : public GameSceneTest {
 protected:
  static std::shared_ptr<gameplaySettingsSO> settings() {
    auto s = smallSettings();
    // Indexed by zero-based place, so a base of 100 pays 150, 125 or 50. The three factors are
    // exact in binary, which lets the reward rows land on true halves such as 62.5 and test the
    // rounding.
    s->raceMoneyRewardPlaceModifier = {1.5f, 1.25f, 0.5f};
    return s;
  }

  void bootWithCard() {
    sceneOptions o;
    // Set before boot() receives the options, because the hook needs the canvas that holds fpsObj
    // and can only find it while the scene is being wired.
    o.tweak = [this] {
      eng::GameObject& canvas = *um->fpsObj->parent();
      layout = content::buildWinPanel(*engine, canvas);
      // The UI manager and the fixture share this one pointer, so the tests look at the same card
      // the game would open.
      um->winPanel = card = &content::setUpWinPanel(layout);
    };
    boot(settings(), o);
    engine->scenes().registerScene(
        "Loader", [this](eng::Engine&) { ++loaderBuilds; }, 1);
    // Listening starts after boot, so the recorder holds only money changes raised from here on.
    paid.listen(*em, {EventTypes::MONEY_CHANGE});
  }

  // The card as the UI manager opens it at the finish.
  void open(int32_t place, int32_t baseReward) {
    card->gameObject().setActive(true);
    card->ActivatePanel(place, baseReward);
  }

  float scaleOf(const eng::Button* b) const { return b->gameObject().transform().localScale().x; }
  float heightOf(const eng::GameObject* o) const { return o->transform().localPosition().y; }

  content::WinPanelLayout layout;
  winPanelUI* card = nullptr;
  hubRecorder paid;
  int loaderBuilds = 0;
};

TEST_F(WinPanel, ThePlaceSetsTheRewardAndAPlacePastTheTableTakesTheLastFactorWithAWarning) {
  bootWithCard();
  struct row {
    int32_t place, base;
    const char* placeLine;
    const char* plain;
    const char* doubled;
    const char* warning;  // empty: none
  };
  // The plain amount is base times factor, rounded half to even and kept between 0 and 2147483647.
  // The doubled amount is twice the rounded one, capped again: 50 * 1.25 = 62.5 shows 62 and 124,
  // not 125. With a base of 1'000'000'000 the plain 1.5 billion fits, but its double does not, so
  // only the x2 button warns.
  const row rows[] = {
      {0, 100, "1st place", "150", "300", ""},
      {1, 50, "2nd place", "62", "124", ""},  // 62.5 goes to the even 62
      {1, 54, "2nd place", "68", "136", ""},  // 67.5 goes to the even 68
      {2, 100, "3rd place", "50", "100", ""},
      {3, 100, "4th place", "50", "100", "PLACE 3 IS BEYOND THE 3 PLACE REWARD MODIFIERS"},
      {9, 101, "10th place", "50", "100", "PLACE 9 IS BEYOND THE 3 PLACE REWARD MODIFIERS"},  // 50.5 goes to 50
      {-1, 100, "1st place", "150", "300", "PLACE -1 IS BELOW FIRST"},  // read and paid as first
      {0, -40, "1st place", "0", "0", "A NEGATIVE BASE REWARD (-40) PAYS NOTHING"},
      {0, 2'000'000'000, "1st place", "2.1B", "2.1B", "IS MORE THAN MONEY HOLDS; IT IS 2147483647"},
      {0, 1'000'000'000, "1st place", "1.5B", "2.1B", "THE DOUBLE BUTTON PAYS 2147483647"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.place) + " with " + std::to_string(r.base));
    // One card serves the whole table, so a warning left from the previous row would otherwise
    // count against this one.
    log.clearCaptured();
    open(r.place, r.base);
    EXPECT_EQ(layout.placeText->text, r.placeLine);
    EXPECT_EQ(layout.rewardText->text, r.plain) << "the reward shows with the place, before any button";
    EXPECT_EQ(layout.buttonMoneyText->text, r.plain);
    EXPECT_EQ(layout.buttonX2MoneyText->text, r.doubled);
    const bool warned = !log.captured().empty() && log.contains("WIN PANEL", eng::Log::Level::Warning);
    // Checked both ways: a row without a warning text fails if the panel warns at all.
    EXPECT_EQ(warned, r.warning[0] != '\0');
    if (r.warning[0] != '\0') {
      EXPECT_TRUE(log.contains(r.warning, eng::Log::Level::Warning));
    }
  }
  EXPECT_TRUE(paid.raised.empty()) << "showing the card pays nothing";
}

TEST(WinPanelPlace, PlacesReadAsOrdinals) {
  // Input is zero-based, so 10 reads as 11th. The numbers 11 to 13 take "th" despite their last
  // digit, also past a hundred: 110 gives 111th, while 100 gives 101st.
  const std::pair<int32_t, const char*> cases[] = {{0, "1st place"},   {1, "2nd place"},   {2, "3rd place"},
                                                   {3, "4th place"},   {10, "11th place"}, {11, "12th place"},
                                                   {12, "13th place"}, {20, "21st place"}, {21, "22nd place"},
                                                   {22, "23rd place"}, {110, "111th place"}, {100, "101st place"}};
  for (const auto& [place, caption] : cases) EXPECT_EQ(winPanelUI::PlaceCaption(place), caption) << place;
}

TEST_F(WinPanel, TheBandsSlideInAndTheButtonsPopInOnRealTimeEvenWhenTheGameIsSlowed) {
  bootWithCard();
  engine->time().setTimeScale(0.2f);
  open(0, 100);
  // No frame has run yet, so opening the card must itself put buttons and bands in their starting
  // pose.
  EXPECT_FLOAT_EQ(scaleOf(layout.button), 0.f);
  EXPECT_FLOAT_EQ(scaleOf(layout.buttonX2), 0.f);
  EXPECT_FLOAT_EQ(heightOf(layout.upImage), winPanelUI::kBandStart);
  EXPECT_FLOAT_EQ(heightOf(layout.downImage), -winPanelUI::kBandStart);
  engine->time().setTimeScale(1.f);
  frames(70);  // past the bands' second
  EXPECT_FLOAT_EQ(heightOf(layout.upImage), winPanelUI::kBandRest);
  EXPECT_FLOAT_EQ(heightOf(layout.downImage), -winPanelUI::kBandRest);
  // Slowed again for the button pops. By frame 190 about 3.2 real seconds have passed but only
  // about 1.6 of game time, less than the 1.8 at frame 110 where the x2 button is still small, so
  // a pop tied to game time would fail that row.
  engine->time().setTimeScale(0.2f);
  struct row {
    int frame;  // since the card opened, at 60 a second of real time
    bool x2Grown, plainGrown;
  };
  const row rows[] = {{110, false, false}, {190, true, false}, {235, true, false}, {310, true, true}};
  int at = 70;
  for (const row& r : rows) {
    // Rows hold frames counted from opening, so only the difference is run: 40, 80, 45, then 75.
    // The rows must stay in rising order.
    frames(r.frame - at);
    at = r.frame;
    SCOPED_TRACE("frame " + std::to_string(r.frame));
    EXPECT_EQ(scaleOf(layout.buttonX2) > 0.5f, r.x2Grown);
    EXPECT_EQ(scaleOf(layout.button) > 0.5f, r.plainGrown);
  }
  frames(60);
  EXPECT_FLOAT_EQ(scaleOf(layout.buttonX2), 1.f) << "the pop settles on the button's own size";
  EXPECT_NEAR(scaleOf(layout.button), 1.f, 1e-4f);
}

TEST_F(WinPanel, AnyRunOfPressesPaysTheFirstButtonOnceAndLoadsTheLoaderOnce) {
  enum press { plain, doubled };
  struct row {
    const char* what;
    // At 0 the button still has zero scale, yet its press must pay. 140 falls between the frames
    // 110 and 190 of the animation test, where the x2 button goes from small to grown.
    int openFrames;              // how long the card has been up
    std::vector<press> presses;  // all in one frame, before the load happens at its end
    int32_t amount;
  };
  const std::vector<row> rows = {
      {"a plain press before the x2 button shows", 0, {plain}, 150},
      {"a double tap on the plain button", 300, {plain, plain}, 150},
      {"a double tap on the x2 button while it pops in", 140, {doubled, doubled}, 300},
      {"both buttons at once, x2 first", 300, {doubled, plain}, 300},
      {"both buttons at once, plain first", 300, {plain, doubled}, 150},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    loaderBuilds = 0;
    paid.raised.clear();
    // The previous row ended in the Loader scene, so the game scene is booted afresh and card and
    // layout are filled again.
    bootWithCard();
    open(0, 100);
    frames(r.openFrames);
    const int32_t before = pm->money();
    // No frame runs between presses, so a second one arrives before the load can remove the
    // buttons. The first must win: plain then x2 pays 150, not 300 or 450.
    for (press p : r.presses) (p == plain ? layout.button : layout.buttonX2)->press();
    EXPECT_EQ(pm->money(), before + r.amount) << "the player manager holds the money before the scene goes";
    EXPECT_TRUE(card->paid());
    EXPECT_FALSE(layout.button->interactable());
    EXPECT_FALSE(layout.buttonX2->interactable());
    frames(30);  // the fade to black, then the load
    // Comparing the whole list also catches a second payment event, even one with the right
    // amount.
    EXPECT_EQ(paid.raised, std::vector<std::string>{"MONEY_CHANGE " + std::to_string(r.amount)});
    EXPECT_EQ(loaderBuilds, 1);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Loader");
    EXPECT_EQ(engine->handoff().take(winPanelUI::kLandedRewardKey), std::optional<int64_t>(r.amount))
        << "the paid amount travels on for the lobby to show landing";
  }
}
