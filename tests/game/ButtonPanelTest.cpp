/*
 * Checks how prices, rewards and multipliers turn into text, then drives the button panel of a
 * booted scene through its purchases. The scene tests boot with priced settings, put a sum in the
 * player's hands with setMoney, which also makes the panel refresh, and read back labels, button
 * looks and money. A hubRecorder notes the events it listens for in the order they are raised, so
 * a test can check what a press announced and that a refused one announced nothing. It has to be
 * cleared after the set-up and before the press, or the set-up's own events would be counted too.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "MergePanelsFixture.h"
#include "game/merge/mergeSystem.h"
#include "game/merge/priceFormat.h"

// --- How amounts read ---

TEST(PriceFormat, AmountsReadAsAPlayerExpectsThem) {
  struct formatCase {
    int64_t amount;
    const char* shown;
  };
  // The rows sit on both sides of the limits: 999 and 1000 for the first suffix, 99999 and 100000
  // for dropping the decimal. T is the largest suffix, so the lowest int64 keeps seven digits in
  // front of it; its sign cannot simply be flipped either, as the positive value does not fit the
  // type.
  const formatCase cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1K"},           // no ".0"
      {1050, "1K"},           // a twentieth is below one decimal
      {1100, "1.1K"},
      {1999, "1.9K"},         // cut, never rounded up to more than there is
      {12345, "12.3K"},
      {99999, "99.9K"},
      {100000, "100K"},       // three digits: no decimal any more
      {999999, "999K"},
      {1000000, "1M"},
      {3450000, "3.4M"},
      {1200000000, "1.2B"},
      {std::numeric_limits<int32_t>::max(), "2.1B"},
      {5'000'000'000'000, "5T"},
      {-1500, "-1.5K"},
      {-42, "-42"},
      {std::numeric_limits<int64_t>::min(), "-9223372T"},
  };
  for (const formatCase& c : cases) EXPECT_EQ(formatPrice(c.amount), c.shown) << c.amount;
}

// Rewards switch to the short form later than prices: 1046 stays "1046" here, while a price of
// 1050 already reads "1K". Five digits are the most shown in full, and from 100000 on the text is
// shortened.
TEST(PriceFormat, RewardsKeepEveryDigitWhileTheyFitAButton) {
  // 4294967294 is twice the largest int32, so a doubled reward has to be held in 64 bits to read
  // "4.2B" and not wrap round.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {1046, "1046"}, {99999, "99999"}, {100000, "100K"}, {4294967294, "4.2B"}, {-1046, "-1046"}};
  for (const auto& [amount, shown] : cases) EXPECT_EQ(formatReward(amount), shown) << amount;
}

// A whole multiplier drops its decimals and 0.25 keeps both of its own. 1.1f is not exactly 1.1 in
// binary, so printing the stored value with too many digits would fail that row.
TEST(PriceFormat, MultipliersReadInTheirShortestForm) {
  struct multCase {
    float mult;
    const char* shown;
  };
  // NaN and infinity have no digits to show, so both come out as "X?" instead of the library's own
  // words for them.
  const multCase cases[] = {
      {1.5f, "X1.5"}, {2.f, "X2"},  {1.1f, "X1.1"},  {0.25f, "X0.25"},
      {10.f, "X10"},  {1.f, "X1"},  {std::nanf(""), "X?"}, {INFINITY, "X?"},
  };
  for (const multCase& c : cases) EXPECT_EQ(formatMultiplier(c.mult), c.shown) << c.mult;
}

// --- The panel in a booted scene ---

class ButtonPanel : public MergePanelsTest {
 protected:
  // Three desk entries make level 2 the last desk. An entry's price is what it costs to reach that
  // level, so level 0 pays entry 1's 300 and level 1 pays entry 2's 900. Tests may change the
  // result, but have to do so before booting with it.
  static std::shared_ptr<gameplaySettingsSO> pricedSettings() {
    auto s = smallSettings();
    s->incomePrice = 10.f;
    s->incomeGeomCoef = 1.15f;
    s->incomeArCoef = 2.f;
    s->spawnPrice = 1500.f;
    s->spawnGeomCoef = 2.f;
    s->spawnArCoef = 100.f;
    s->mergeSettings->mergeDeskLevelSettings = {mergeDeskContainer{}, mergeDeskContainer{}, mergeDeskContainer{}};
    s->mergeSettings->mergeDeskLevelSettings[1].price = 300;
    s->mergeSettings->mergeDeskLevelSettings[2].price = 900;
    return s;
  }
  // Raises the press event itself, past the panel's button and its check of the money. The loop
  // relies on a listener in the booted scene to lift the level; without one it would not end. A
  // level already reached is left as it is.
  void raiseIncomeLevelTo(int level) {
    while (pm->incomeLevel() < level) em->InvokeEvent(EventTypes::PRESS_INCOME_BUTTON);
  }
  // Works like the income helper, but with the event that counts spawned parts, so the spawn price
  // climbs without a purchase.
  void raiseSpawnLevelTo(int level) {
    while (pm->spawnLevel() < level)
      em->InvokeEvent(EventTypes::INCREASE_SPAWN_DETAIL_COUNT, std::make_shared<detailContainer>(DetailType::wheel, 0));
  }
  // The player has already been shown the spawn hint, so it stays out of the way.
  void skipSpawnHint() { em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::spawnDetail); }
};

TEST_F(ButtonPanel, PricesOnTheButtonsFollowTheFormulasAndChargeTheExactPrice) {
  bootReal(pricedSettings());
  skipSpawnHint();
  // Enough for the dearest row, where both presses together cost 1537000 + 60.
  setMoney(2'000'000);
  struct priceRow {
    int level;
    int32_t income, spawn;
    const char *incomeShown, *spawnShown;
  };
  // income: nearest whole of 2n + 10 * 1.15^n; spawn: 100n + 1500 * 2^n.
  const priceRow rows[] = {
      {0, 10, 1500, "10", "1.5K"},
      {2, 17, 6200, "17", "6.2K"},
      {3, 21, 12300, "21", "12.3K"},
      {10, 60, 1537000, "60", "1.5M"},
  };
  hubRecorder hub;
  hub.listen(*em, {EventTypes::MONEY_CHANGE});
  // The level helpers can raise a level but not lower it, so the rows have to run from low levels
  // to high ones.
  for (const priceRow& r : rows) {
    raiseIncomeLevelTo(r.level);
    raiseSpawnLevelTo(r.level);
    // Tops up what the last row spent and refreshes the labels, which must show the prices of the
    // levels just reached.
    setMoney(2'000'000);
    EXPECT_EQ(panel->incomePriceText->text, r.incomeShown) << "level " << r.level;
    EXPECT_EQ(panel->spawnPriceText->text, r.spawnShown) << "level " << r.level;

    // Drops what the set-up raised, so the list below holds the two charges alone, spawn first as
    // pressed.
    hub.raised.clear();
    panel->spawnButton->press();
    panel->incomeButton->press();
    EXPECT_EQ(hub.raised, (std::vector<std::string>{"MONEY_CHANGE " + std::to_string(-r.spawn),
                                                    "MONEY_CHANGE " + std::to_string(-r.income)}))
        << "level " << r.level << ": the charge is the whole price, not the rounded label";
  }
}

TEST_F(ButtonPanel, AnExactHalfInThePriceGoesToTheEvenWholeNumber) {
  // With a growth factor of 1 and a step of 1 the price is 0.5 + level. Floats hold these halves
  // exactly, so the ties are real and not a matter of rounding error.
  auto s = pricedSettings();
  s->incomePrice = 0.5f;
  s->incomeGeomCoef = 1.f;
  s->incomeArCoef = 1.f;
  bootReal(s);
  // Rounding halves up would give 1, 2, 3, 4, and cutting them off 0, 1, 2, 3; only ties to even
  // give this row.
  const char* expected[] = {"0", "2", "2", "4"};  // 0.5, 1.5, 2.5, 3.5
  for (int level = 0; level < 4; ++level) {
    raiseIncomeLevelTo(level);
    setMoney(100 + level);
    EXPECT_EQ(panel->incomePriceText->text, expected[level]) << "level " << level;
  }
}

// Calls PressDeskButton directly, so the refusals come from the method's own checks and not from a
// greyed button.
TEST_F(ButtonPanel, TheDeskPriceIsTheNextDeskLevelsAndTheLastLevelSellsNoMore) {
  bootReal(pricedSettings());
  hubRecorder hub;
  hub.listen(*em, {EventTypes::INCREASE_MERGE_DESK_LEVEL, EventTypes::MONEY_CHANGE, EventTypes::BLOCK_INPUT_TOUCH});
  // No desk on credit.
  setMoney(299);
  hub.raised.clear();
  panel->PressDeskButton();
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_EQ(pm->money(), 299);
  // Desk levels 0 and 1 buy the next one's price.
  for (int32_t price : {300, 900}) {
    setMoney(1000);
    hub.raised.clear();
    panel->PressDeskButton();
    // The level goes up before the money is taken, yet the first charge is 300 and not 900. The
    // price therefore has to be read before the level event is raised. The purchase ends by
    // lifting the block on lobby taps.
    EXPECT_EQ(hub.raised, (std::vector<std::string>{"INCREASE_MERGE_DESK_LEVEL", "MONEY_CHANGE " + std::to_string(-price),
                                                    "BLOCK_INPUT_TOUCH false"}));
  }
  // The checks below mean something only on the last of the three desks, so the test stops here if
  // the level is another.
  ASSERT_EQ(pm->mergeDeskLevel(), 2);
  // As the price is held at 900 here, it cannot tell that nothing is left to sell. The 1000 set
  // next would cover it, so the refusal has to come from the level.
  EXPECT_EQ(panel->DeskPrice(), 900) << "past the last level the price stays the last one's";
  // The last desk has nothing to sell: charging would take money for no change.
  setMoney(1000);
  hub.raised.clear();
  panel->PressDeskButton();
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_EQ(pm->money(), 1000);
  EXPECT_TRUE(log.contains("a desk upgrade refused", eng::Log::Level::Warning));
}

TEST_F(ButtonPanel, ADeskListWithoutLevelsChargesNothingAndSaysSo) {
  bootReal(pricedSettings());
  // Emptied after the boot, so it is the price lookup that meets the empty list. It has to answer
  // 0 and warn rather than index into nothing.
  gs->mergeSettings->mergeDeskLevelSettings.clear();
  EXPECT_EQ(panel->DeskPrice(), 0);
  EXPECT_TRUE(log.contains("no desk levels", eng::Log::Level::Warning));
}

TEST_F(ButtonPanel, AButtonIsUsableExactlyWhenThePlayerCanPay) {
  // A flat 30 for a part puts both limits close together: 10 for income, 30 for a part. Nothing is
  // bought in this test, so the prices stay put through all rows.
  auto s = pricedSettings();
  s->spawnPrice = 30.f;
  s->spawnArCoef = 0.f;
  bootReal(s);
  skipSpawnHint();
  struct moneyRow {
    int32_t money;
    bool income, spawn;
  };
  // Income costs 10, a part 30.
  const moneyRow rows[] = {{0, false, false}, {9, false, false}, {10, true, false},
                           {29, true, false}, {30, true, true},   {5000, true, true}};
  // Having exactly the price is enough: 9 leaves income grey and 10 frees it, 29 and 30 do the
  // same for a part. Sprite, colour and material must change together with the usable state.
  for (const moneyRow& r : rows) {
    setMoney(r.money);
    const std::string at = "money " + std::to_string(r.money);
    EXPECT_EQ(panel->incomeButton->interactable(), r.income) << at;
    EXPECT_EQ(panel->incomeButtonImage->sprite, r.income ? blue.shape : grey.shape) << at;
    EXPECT_EQ(panel->incomeButtonImage->color(), r.income ? blue.color : grey.color) << at;
    EXPECT_EQ(panel->incomeButtonImage->material, r.income ? blink : plain) << at;
    EXPECT_EQ(panel->spawnButton->interactable(), r.spawn) << at;
    EXPECT_EQ(panel->spawnButtonImage->sprite, r.spawn ? yellow.shape : grey.shape) << at;
    EXPECT_EQ(panel->spawnButtonImage->color(), r.spawn ? yellow.color : grey.color) << at;
    EXPECT_EQ(panel->spawnButtonImage->material, r.spawn ? blink : plain) << at;
  }
}

TEST_F(ButtonPanel, AGreyButtonTakesNoMoney) {
  bootReal(pricedSettings());
  skipSpawnHint();
  // Below both prices, 10 and 1500, so both buttons are grey. The recorder is attached afterwards
  // and does not see this change.
  setMoney(5);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::PRESS_INCOME_BUTTON, EventTypes::PRESS_SPAWN_BUTTON, EventTypes::MONEY_CHANGE});
  // The count is compared with its value before the presses, so vibrations from the boot do not
  // matter.
  const int haptics = platform.hapticCount();
  panel->incomeButton->press();
  panel->spawnButton->press();
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_EQ(pm->money(), 5);
  EXPECT_EQ(platform.hapticCount(), haptics);
}

TEST_F(ButtonPanel, APressThatOutrunsTheRefreshIsRefusedWithoutCharging) {
  bootReal(pricedSettings());
  skipSpawnHint();
  setMoney(5000);
  // The money goes without the refresh that would grey the buttons.
  em->UpdateListeners(false, EventTypes::CHANGE_UI, GameEvent::bind(um, &uiManager::ChangeUI));
  setMoney(5);
  // Confirms the stale state the test is about: 5 cannot pay for income at 10, but the button
  // still looks usable.
  ASSERT_TRUE(panel->incomeButton->interactable());
  hubRecorder hub;
  hub.listen(*em, {EventTypes::PRESS_INCOME_BUTTON, EventTypes::PRESS_SPAWN_BUTTON, EventTypes::MONEY_CHANGE});
  // As the buttons' press listeners call them.
  panel->PressIncomeButton();
  panel->PressSpawnButton();
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_EQ(pm->money(), 5);
  EXPECT_TRUE(log.contains("an income upgrade refused", eng::Log::Level::Warning));
  EXPECT_TRUE(log.contains("a new part refused", eng::Log::Level::Warning));
  // The listener for CHANGE_UI is still detached, so the refusal has to refresh the buttons by a
  // way of its own.
  EXPECT_FALSE(panel->incomeButton->interactable()) << "the refusal refreshes the looks";
}

TEST_F(ButtonPanel, AFullDeskGreysTheSpawnButtonAndRaisesNoHint) {
  mergeSystem* desk = nullptr;
  // The hook runs before the boot, so the lobby already has its desk when the panel starts. The
  // pointer is captured by reference and is valid once bootReal returns.
  bootReal(pricedSettings(), [&] {
    desk = &engine->createObject("desk", &lobby->gameObject()).addComponent<mergeSystem>();
    lobby->myMergeSystem = desk;
  });
  // Builds a desk of one row. A cell given an entry counts as taken and one left at its default
  // counts as free.
  auto deskOf = [](std::initializer_list<bool> occupied) {
    std::vector<std::vector<mergeCellContainer>> cells(1);
    for (bool o : occupied) {
      cells[0].emplace_back();
      if (o) cells[0].back().keptEntry = doubleInt(1, 0);
    }
    return cells;
  };
  hubRecorder hub;
  hub.listen(*em, {EventTypes::ACTIVATE_TUTOR, EventTypes::PRESS_SPAWN_BUTTON, EventTypes::MONEY_CHANGE});
  struct deskRow {
    std::vector<std::vector<mergeCellContainer>> cells;
    bool spawn;
  };
  const deskRow rows[] = {{deskOf({true, true, true}), false}, {deskOf({true, false, true}), true}};
  for (const deskRow& r : rows) {
    // The cells are swapped behind the panel's back, so it needs the refresh raised below to
    // notice. The spawn hint is not skipped in this test, which is why a usable spawn button
    // raises one event.
    desk->cellData = r.cells;
    setMoney(1'000'000);  // plenty for a part
    hub.raised.clear();
    em->InvokeEvent(EventTypes::CHANGE_UI);
    EXPECT_EQ(panel->spawnButton->interactable(), r.spawn);
    EXPECT_EQ(panel->spawnButtonImage->sprite, r.spawn ? yellow.shape : grey.shape);
    EXPECT_EQ(hub.raised.size(), r.spawn ? 1u : 0u) << "the hint only for a part that can be bought";
    EXPECT_TRUE(panel->incomeButton->interactable()) << "the desk does not limit income";
    hub.raised.clear();
    panel->spawnButton->press();
    // Compares money rather than events: a part costs 1500 at level 0, so a purchase must leave
    // less than the million.
    EXPECT_EQ(pm->money() < 1'000'000, r.spawn) << (r.spawn ? "bought" : "a full desk takes no money");
  }
}

TEST_F(ButtonPanel, AFullDeskThatCanGrowOffersTheBiggerDeskInTheNewPartsPlace) {
  mergeSystem* desk = nullptr;
  bootReal(pricedSettings(), [&] {
    desk = &engine->createObject("desk", &lobby->gameObject()).addComponent<mergeSystem>();
    lobby->myMergeSystem = desk;
  });
  skipSpawnHint();
  // Two cells with the first one taken in both cases, so the flag alone decides whether there is
  // room.
  auto setDesk = [&](bool full) {
    desk->cellData.assign(1, std::vector<mergeCellContainer>(2));
    desk->cellData[0][0].keptEntry = doubleInt(1, 0);
    if (full) desk->cellData[0][1].keptEntry = doubleInt(2, 1);
  };
  struct deskRow {
    bool full;
    int32_t deskLevel, money;
    bool deskShown, deskUsable;
  };
  const deskRow rows[] = {
      {false, 0, 5000, false, false},  // room left: the new-part button as ever
      {true, 0, 299, true, false},     // full, a bigger desk for 300 not yet affordable
      {true, 0, 300, true, true},
      {true, 1, 900, true, true},
      {true, 2, 5000, false, false},   // the last desk: nothing bigger to offer
  };
  // Desk levels stay or rise from row to row, because the loop below cannot bring a level down
  // again.
  for (const deskRow& r : rows) {
    SCOPED_TRACE("full " + std::to_string(r.full) + ", desk level " + std::to_string(r.deskLevel));
    while (pm->mergeDeskLevel() < r.deskLevel) em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);
    setDesk(r.full);
    setMoney(r.money);
    EXPECT_EQ(shown(panel->deskButton), r.deskShown);
    // On the last desk the new-part button comes back even though the desk is full, so the place
    // is not left empty.
    EXPECT_EQ(shown(panel->spawnButton), !r.deskShown) << "the two share one place";
    // The price text and the look of the desk button matter only while it is on show.
    if (!r.deskShown) continue;
    EXPECT_EQ(panel->deskText->text, std::to_string(panel->DeskPrice()));
    EXPECT_EQ(panel->deskButton->interactable(), r.deskUsable);
    EXPECT_EQ(panel->deskButtonImage->material, r.deskUsable ? blink : plain);
  }
  panel->ActivateButton(false);
  EXPECT_FALSE(shown(panel->deskButton)) << "hidden with the other purchases";
}

TEST_F(ButtonPanel, TheSpawnHintIsRaisedOnEveryRefreshUntilAPartIsBoughtUnderIt) {
  auto s = pricedSettings();
  s->spawnPrice = 30.f;
  s->spawnArCoef = 0.f;
  // With no money at the start a part is out of reach during the boot, so no hint goes up before
  // the recorder listens.
  s->saveDebug->startMoney = 0;
  bootReal(s);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::ACTIVATE_TUTOR, EventTypes::DEACTIVATE_TUTOR, EventTypes::PRESS_SPAWN_BUTTON});
  const std::string hint = "ACTIVATE_TUTOR " + std::to_string(static_cast<int>(tutorState::spawnDetail));
  const std::string hintOff = "DEACTIVATE_TUTOR " + std::to_string(static_cast<int>(tutorState::spawnDetail));

  setMoney(20);  // a part is out of reach: no hint
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_FALSE(panel->inSpawnTutor);

  setMoney(100);
  setMoney(110);
  EXPECT_EQ(hub.raised, (std::vector<std::string>{hint, hint})) << "raised again on each refresh";
  EXPECT_TRUE(panel->inSpawnTutor);

  hub.raised.clear();
  panel->spawnButton->press();
  // Buying a part costs 30 and leaves 80 of the 110, which would still pay for another even at the
  // next level's 30 * 2 = 60. That no new hint follows is therefore due to the stored flag and not
  // to a lack of money.
  EXPECT_EQ(hub.raised, (std::vector<std::string>{hintOff, "PRESS_SPAWN_BUTTON"}))
      << "the hint closes before the purchase, and the refresh after it raises no new one";
  EXPECT_FALSE(panel->inSpawnTutor);
  // inSpawnTutor says the hint is up now, while the value in pm records that it has been dealt
  // with, and that one keeps it away later.
  EXPECT_TRUE(pm->spawnTutor());

  hub.raised.clear();
  setMoney(500);
  EXPECT_TRUE(hub.raised.empty()) << "once bought under the hint, it never comes back";
}

TEST_F(ButtonPanel, TheRaceButtonShowsOnceEnoughPartsAreFittedAndOnlyWithTheButtons) {
  bootReal(pricedSettings());
  // Start: engine 0, nitro 0, weapon -1, so 2 of the 5 levels the race asks for.
  EXPECT_FALSE(shown(panel->raceButton));
  EXPECT_TRUE(shown(panel->incomeButton));
  EXPECT_TRUE(shown(panel->spawnButton));
  EXPECT_FALSE(shown(panel->deskButton)) << "the desk has room";

  struct fitRow {
    DetailType type;
    int level;
    bool raceShown;
  };
  const fitRow rows[] = {
      {DetailType::wheel, 2, false},   // wheels do not count
      {DetailType::helmet, 2, false},  // nor do helmets
      {DetailType::engine, 1, false},  // 3
      {DetailType::weapon, 0, false},  // 4
      {DetailType::nitro, 1, true},    // 5: exactly enough
  };
  // The fitted parts add up from row to row. Engine, weapon and nitro count as level + 1 each, so
  // the last row reaches (1 + 1) + (0 + 1) + (1 + 1) = 5.
  for (const fitRow& r : rows) {
    fit(r.type, r.level);
    // Asks the panel to work out again which buttons belong on screen, now that the part is
    // fitted.
    panel->ActivateButton(true);
    EXPECT_EQ(shown(panel->raceButton), r.raceShown) << "after fitting level " << r.level;
  }
  panel->ActivateButton(false);
  for (const eng::Button* b : {panel->raceButton, panel->incomeButton, panel->spawnButton, panel->deskButton})
    EXPECT_FALSE(shown(b)) << b->gameObject().name();
  EXPECT_FALSE(panel->buttonAreActive);
  // Showing the buttons again does not simply turn on all four: the race button returns because
  // the parts still suffice, the desk button stays away because there is room.
  panel->ActivateButton(true);
  EXPECT_TRUE(shown(panel->raceButton));
  EXPECT_FALSE(shown(panel->deskButton));
}

TEST_F(ButtonPanel, TheRaceButtonStartsARaceOnceUnlessABikeWaitsToBeShownOrPlayHasNotStarted) {
  bootReal(pricedSettings());
  // Engine 2 and nitro 2 count 3 each, so the sum is 6 without any weapon and the race button is
  // on offer.
  fit(DetailType::engine, 2);
  fit(DetailType::nitro, 2);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::GO_RACE});
  struct Case {
    bool started, blocked, races;
  };
  // The order matters: play cannot be un-started within the loop, so that case comes first, and
  // the blocked one comes before the press that does start a race.
  for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(std::string(c.started ? "playing" : "opening fade") + (c.blocked ? ", blocked" : ""));
    if (c.started && !um->playStarted) em->InvokeEvent(EventTypes::START_PLAY);
    panel->ActivateButton(true);
    um->blockButton = c.blocked;
    hub.raised.clear();
    panel->raceButton->press();
    EXPECT_EQ(hub.raised.size(), c.races ? 1u : 0u);
    EXPECT_EQ(shown(panel->raceButton), !c.races) << "a race start hides the buttons";
  }
}

TEST_F(ButtonPanel, ThePointerOverAButtonBlocksLobbyTapsUntilItLeaves) {
  bootReal(pricedSettings());
  frames(1);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::BLOCK_INPUT_TOUCH});
  const eng::Vec2 income = screenPointOf(*panel->incomeButton);
  const eng::Vec2 spawn = screenPointOf(*panel->spawnButton);
  ASSERT_GE(income.x, 0.f);
  auto moveTo = [&](eng::Vec2 p) {
    // The move is only handed to the input here; the frame after it lets the buttons notice the
    // pointer.
    engine->input().pointerMove(p);
    frames(1);
  };
  moveTo(income);
  // Goes straight from one button to the other, so the first must lift its block before the second
  // sets its own. The other way round, the block would end up lifted with the pointer still on a
  // button.
  moveTo(spawn);
  moveTo({2.f, engine->screenSize().y - 2.f});  // empty sky, top left
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"BLOCK_INPUT_TOUCH true", "BLOCK_INPUT_TOUCH false",
                                                  "BLOCK_INPUT_TOUCH true", "BLOCK_INPUT_TOUCH false"}));

  // Buttons hidden under the pointer (a page opening) do not lift the block.
  hub.raised.clear();
  moveTo(income);
  panel->ActivateButton(false);
  // One pixel further is still inside the place of the hidden button, and the move gives it a
  // chance to report that the pointer left. The list must nevertheless hold just the first block.
  moveTo(income + eng::Vec2(1.f, 0.f));
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"BLOCK_INPUT_TOUCH true"}));
}

TEST_F(ButtonPanel, AMissingPieceStopsTheBootNamingIt) {
  // The hook clears the pointer once the scene is built and before the boot checks it. The error
  // must name both the component and the field, so a broken scene can be traced from the message
  // alone.
  buildReal(pricedSettings(), [this] { panel->spawnPriceText = nullptr; });
  EXPECT_EQ(start->bootError(), "buttonPanelUI: spawnPriceText is not set in the scene");
}
