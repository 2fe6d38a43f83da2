/*
 * Drives the player's progress through events and checks both the live manager and the save text
 * it writes. Each test boots a scene, raises events on `em`, then reads `pm`, its unlock queue or
 * `saved()`. Fitted parts feed two unlocks, the race and the next bike, which wait in one queue
 * until the end-of-fitting event or a closed page releases them. Settings must be changed before
 * `boot`, and recorders must be listening before the release they are to see.
 */
#include <cmath>
#include <set>
#include <vector>

#include "GameFixture.h"
#include "game/core/Payloads.h"

namespace {
// Keeps the announcements in the order they arrive, which separate counters for race and bike
// could not show.
struct Recorder {
  std::vector<std::string> events;
  void race(const std::any&) { events.push_back("race"); }
  void bike(const std::any&) { events.push_back("bike"); }
};
}  // namespace

// Shorthand for the events of a fitting: `fit` puts a part on and may queue unlocks, `fin` reports
// the end of the bike animation and may release one. `listen` binds the recorder by address, so it
// must outlive every later announcement.
class PlayerManager : public GameSceneTest {
 protected:
  void fit(DetailType t, int level) {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(t, level));
  }
  void fin() { em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE); }
  void listen(Recorder& r) {
    em->UpdateListeners(true, EventTypes::MAKE_RACE_AVAILABLE, GameEvent::bind(&r, &Recorder::race));
    em->UpdateListeners(true, EventTypes::MAKE_BIKE_AVAILABLE, GameEvent::bind(&r, &Recorder::bike));
  }
};

TEST_F(PlayerManager, MoneyIsSavedBeforeTheUiHearsOfIt) {
  boot();
  struct Ui {
    PlayerManager* t;
    std::string seen;
    // Reads the save from inside the notification; a read after the event returned could not tell
    // which came first.
    void onChange(const std::any&) { seen = t->saved(); }
  } ui{this, ""};
  em->UpdateListeners(true, EventTypes::CHANGE_UI, GameEvent::bind(&ui, &Ui::onChange));
  em->InvokeEvent(EventTypes::MONEY_CHANGE, int32_t{-15});
  EXPECT_EQ(pm->money(), 25);
  EXPECT_NE(ui.seen.find("\"money\":25"), std::string::npos);
  em->InvokeEvent(EventTypes::MONEY_CHANGE, int32_t{2147483647});
  EXPECT_EQ(pm->money(), 2147483647);  // held at the top, not wrapped negative
}

TEST_F(PlayerManager, EveryChangeIsInTheFileForTheNextScene) {
  boot();
  em->InvokeEvent(EventTypes::START_PLAY);
  em->InvokeEvent(EventTypes::PRESS_INCOME_BUTTON);
  em->InvokeEvent(EventTypes::INCREASE_SPAWN_DETAIL_COUNT, std::make_shared<detailContainer>(DetailType::nitro, 0));
  em->InvokeEvent(EventTypes::INCREASE_SPAWN_DETAIL_COUNT, std::make_shared<detailContainer>(static_cast<DetailType>(8), 0));
  em->InvokeEvent(EventTypes::INCREASE_DELETE_DETAIL_COUNT);
  // Sent before the desk upgrade, so that the upgrade has a three-cell list to extend.
  em->InvokeEvent(EventTypes::CHANGE_CELL_DATA, std::vector<doubleInt>{{2, 1}, {0, 0}, {1, 4}});
  em->InvokeEvent(EventTypes::ACTIVATE_TRASH, true);
  em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);
  em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);  // already the last of two desks
  auto w = std::make_shared<worldTutorContainer>();
  w->myState = tutorState::drop2Detail;
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, w);
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::mergeDetails);
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::spawnDetail);  // marks nothing
  // Checked between the two events, because the final save would hold true whichever of them had
  // set the mark.
  EXPECT_FALSE(pm->spawnTutor());
  em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::spawnDetail);

  saveReadReport report;
  saveData s = parseSaveText(saved(), saveData(), &report);
  // Stops here on a failed read, so the fields below are compared only when they came from the
  // file.
  ASSERT_EQ(report.outcome, saveReadReport::Outcome::Ok);
  EXPECT_EQ(s.startedLevelsCount, 1);
  EXPECT_EQ(s.incomeLevel, 1);
  EXPECT_EQ(s.spawnLevel, 2);  // an unknown kind still counts as a spawn
  EXPECT_EQ(s.nitroDetailsSpawn, 1);
  EXPECT_EQ(s.deletedDetailsCount, 1);
  // The desk upgrade grew the list to the new desk's cells in the same save.
  const eng::Vec2 desk = gs->mergeSettings->mergeDeskLevelSettings[1].size;
  std::vector<doubleInt> cells{{2, 1}, {0, 0}, {1, 4}};
  cells.resize(static_cast<size_t>(std::lround(desk.x * desk.y)));
  // Without a bigger desk the resize would add no cells, and the comparison would say nothing
  // about growth.
  ASSERT_GT(cells.size(), 3u) << "the second desk of these settings is bigger than the list";
  EXPECT_EQ(s.myCells, cells);
  EXPECT_TRUE(s.showTrash);
  EXPECT_EQ(s.mergeDeskLevel, 1);
  EXPECT_TRUE(s.drop2Tutor);
  EXPECT_TRUE(s.mergeTutor);
  EXPECT_TRUE(s.spawnTutor);
  EXPECT_FALSE(s.drop1Tutor);
}

TEST_F(PlayerManager, UnlocksQueueAndReleaseOneAtATimeRaceFirst) {
  boot();
  Recorder r;
  listen(r);
  // engine 0 + nitro 0 + weapon -1 + 3 = 2; the race needs 5.
  fit(DetailType::engine, 1);  // 3
  fit(DetailType::nitro, 1);   // 4; and the second fitting completes bike 2 (needs 2)
  EXPECT_EQ(pm->bikeLevel(), 1);
  EXPECT_EQ(pm->bikeUpgradesCount(), 0);
  EXPECT_TRUE(um->blockButton);
  EXPECT_TRUE(r.events.empty()) << "nothing is announced before the bike animation ends";
  fit(DetailType::weapon, 0);  // 5: race unlock queued
  fit(DetailType::wheel, 2);   // not queued twice: the race page shows once
  // The queue keeps the order of earning: the bike came with the second fitting, the race only
  // with the third.
  EXPECT_EQ(pm->unlockQueue(),
            (std::vector<EventTypes>{EventTypes::MAKE_BIKE_AVAILABLE, EventTypes::MAKE_RACE_AVAILABLE}));
  fin();
  EXPECT_EQ(r.events, (std::vector<std::string>{"bike"}));
  fin();
  EXPECT_EQ(r.events.size(), 1u) << "nothing while the bike page the UI opened is up";
  bikePage->onClose();  // closing the page releases the next unlock itself
  EXPECT_EQ(r.events, (std::vector<std::string>{"bike", "race"}));
  EXPECT_TRUE(pm->raceIsActive());
  EXPECT_NE(saved().find("\"raceIsActive\":true"), std::string::npos) << "saved as it is shown";
  fin();
  EXPECT_EQ(r.events.size(), 2u) << "nothing while the race page is up";
  racePage->onClose();
  EXPECT_EQ(r.events.size(), 2u);
  EXPECT_TRUE(pm->unlockQueue().empty());
  // The sum is now 2 + 1 + 0 + 3 = 6, still above the 5 the race needs, but an active race is not
  // queued again.
  fit(DetailType::engine, 2);  // third fitting since bike 2: bike 3, but no race again
  EXPECT_EQ(pm->unlockQueue(), (std::vector<EventTypes>{EventTypes::MAKE_BIKE_AVAILABLE}));
}

TEST_F(PlayerManager, OneFittingUnlockingBothShowsTheRaceFirst) {
  // This local hides the fixture's `gs`. Engine 1 gives 1 + 0 - 1 + 3 = 3, just the lowered race
  // threshold, and the same single fitting completes bike 2.
  auto gs = smallSettings();
  gs->raceAvailableDetailsCount = 3;
  gs->heroBikeLevelsDetailsNumber[1].detailCount = 1;
  boot(gs);
  Recorder r;
  listen(r);
  fit(DetailType::engine, 1);
  EXPECT_EQ(pm->unlockQueue(),
            (std::vector<EventTypes>{EventTypes::MAKE_RACE_AVAILABLE, EventTypes::MAKE_BIKE_AVAILABLE}));
  fin();
  racePage->onClose();
  EXPECT_EQ(r.events, (std::vector<std::string>{"race", "bike"}));
}

TEST_F(PlayerManager, TheLastBikeKeepsCountingWithoutUnlocks) {
  boot();
  // Refitting the same level still counts: two fittings reach bike level 1, the next three level
  // 2, and the counter restarts at each.
  for (int i = 0; i < 5; ++i) fit(DetailType::helmet, 1);  // 2 for bike 2, 3 for bike 3
  EXPECT_EQ(pm->bikeLevel(), 2);
  for (int i = 0; i < 4; ++i) fit(DetailType::helmet, 2);
  EXPECT_EQ(pm->bikeLevel(), 2);
  EXPECT_EQ(pm->bikeUpgradesCount(), 4);
  EXPECT_EQ(pm->helmetLevel(), 2);
}

TEST_F(PlayerManager, WinsPastTheMainLevelsDrawRandomOnes) {
  boot();
  em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
  em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
  // Two wins stay inside the main levels, so no random level is drawn yet; the third win goes past
  // them.
  EXPECT_EQ(pm->randomLevel(), -1);
  em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
  EXPECT_EQ(pm->mainLevel(), 3);
  std::set<int> drawn;
  for (int i = 0; i < 30; ++i) {
    ASSERT_GE(pm->randomLevel(), 0);
    ASSERT_LT(pm->randomLevel(), 2);
    // Recorded before the next win, so the draw made by the third win is included; the 30 wins
    // here take the level from 3 to 33.
    drawn.insert(pm->randomLevel());
    em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
  }
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_EQ(pm->mainLevel(), 33);
}

TEST_F(PlayerManager, ASecondSceneReadsWhatTheFirstSaved) {
  boot();
  em->InvokeEvent(EventTypes::MONEY_CHANGE, int32_t{60});
  fit(DetailType::engine, 2);
  // The scene reloads: a new manager reads the file again; the queue is gone.
  engine->destroyImmediate(pm->gameObject().parent() ? *pm->gameObject().parent() : pm->gameObject());
  boot();
  // The starting 40 plus the 60 added in the first scene; a fresh start would show 40.
  EXPECT_EQ(pm->money(), 100);
  EXPECT_EQ(pm->engineLevel(), 2);
  EXPECT_TRUE(pm->unlockQueue().empty());
}
