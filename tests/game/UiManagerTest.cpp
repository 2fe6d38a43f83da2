/*
 * Boots the game scene and checks how uiManager turns events and direct calls into panel calls,
 * panel visibility, black-screen alpha and raised events. A request goes in through the event
 * system or as a call on the manager. Its effects are read from calls.lines, an ordered log the
 * panels share, from the objects' active flags and from the layers' colours. Because that log and
 * the event recorders accumulate, a test clears them right before the step it wants to compare as
 * a whole list. Fades progress with frames(n) at 1/60 s a frame, so the frame counts below are
 * durations.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/SceneManager.h"
#include "game/core/Payloads.h"

namespace {

// Counts how often a callback made by link() runs. The callback is bound to this object's address,
// so a counter must stay in scope until the fade it was handed to has finished or been stopped.
struct callbackCounter {
  int calls = 0;
  void hit() { ++calls; }
  myCallback link() { return myCallback::bind(this, &callbackCounter::hit); }
};

// Builds one fade request. The time covers the whole run, so a looped fade turns back after half
// of it. The amount is the alpha at the dark end: to black runs from 0 up to it, from black runs
// down to 0. The flag top picks the layer. Without a cb the request carries an empty callback.
std::shared_ptr<blackScreenActivationContainer> fade(float time, bool loop, bool toBlack, bool top, float amount,
                                                     myCallback cb = {}) {
  auto r = std::make_shared<blackScreenActivationContainer>();
  r->time = time;
  r->loop = loop;
  r->toBlack = toBlack;
  r->top = top;
  r->amount = amount;
  r->callback = cb;
  return r;
}

}  // namespace

// Adds fade and visibility helpers to the scene fixture. One test may boot several scenes in a
// loop; such a loop destroys the start object at the end of each round, so that the next boot does
// not meet the previous scene.
class UiManager : public GameSceneTest {
 protected:
  // Boots and lets the opening fade-in finish, so the top layer is free.
  void bootAndSettle(std::shared_ptr<gameplaySettingsSO> settings = smallSettings()) {
    boot(settings);
    // 45 frames are 0.75 s, enough for the opening fade-in to run out before a test starts fades
    // of its own.
    frames(45);
    // Booting logs the panels' Init calls. Left in, they would come first in every comparison of
    // the whole list.
    calls.lines.clear();
  }
  void show(const std::shared_ptr<blackScreenActivationContainer>& r) {
    // Going through the event also covers the manager's subscription to it. The listener runs
    // inside this call, so a fade has already made its first step when show() returns.
    em->InvokeEvent(EventTypes::UI_BLACKSCREEN, r);
  }
  float topAlpha() const { return um->blackScreenTop->color().a; }
  // A press that leaves the scene: the top black screen darkens first, then "Loader" loads.
  void expectFadeThenLoader() {
    // 12 frames are 0.2 s, when the layer must be visibly darkening but the scene not yet changed.
    // With the 20 below that makes 32 frames, about 0.53 s, by which time the fade must be over
    // and the new scene active. The calling test has to register "Loader" beforehand.
    frames(12);
    EXPECT_GT(topAlpha(), 0.3f);
    EXPECT_NE(engine->scenes().activeSceneName(), "Loader") << "not before the screen is black";
    frames(20);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Loader");
    EXPECT_NE(engine->findObject("loaderRoot"), nullptr);
  }
  float bottomAlpha() const { return um->blackScreenButtom->color().a; }
  // The bottom layer's alpha after each of n frames.
  std::vector<float> bottomAlphas(int n) {
    // Element i is the alpha after i + 1 frames. The step made inside show() comes before element
    // 0 and is not recorded.
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      frames(1);
      out.push_back(bottomAlpha());
    }
    return out;
  }
  bool shown(eng::Component* c) const { return c->gameObject().activeSelf(); }
};

// --- Set-up ---

TEST_F(UiManager, InitSetsUpEveryPanelAndHandsTheButtonsTheLevelManagerAfterIt) {
  // Plain boot() here, because bootAndSettle() would clear the very Init lines whose order is
  // compared.
  boot();
  // The lobby shows the speedometer as the level manager enters it, before
  // the buttons get the level manager at the end of its Init.
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"lobbyMoney.Init()", "raceText.Init()", "speed.Init(1)",
                                                   "tutor.SetState(0)", "raceLine.Init(1)",
                                                   "speed.ActivateSpeed(0,100,1,0)", "buttons.Init()"}));
  EXPECT_EQ(buttons->given, lm);
  EXPECT_TRUE(lm->OnFinishInitialize.empty()) << "the UI manager takes itself off after the one call";
  EXPECT_EQ(tutor->camTransform, &lobby->myLobbyCam->transform());
  // The panels have different types, and a braced list in a range-for needs a single one, hence
  // the casts to the common base.
  for (eng::Component* hidden :
       {static_cast<eng::Component*>(um->moneyPanelRace), static_cast<eng::Component*>(um->raceAvailablePage), static_cast<eng::Component*>(um->bikeAvailablePage),
        static_cast<eng::Component*>(um->mergePanel), static_cast<eng::Component*>(um->raceDebugPanel),
        static_cast<eng::Component*>(um->raceLinePanel), static_cast<eng::Component*>(um->winPanel)})
    EXPECT_FALSE(shown(hidden)) << hidden->gameObject().name();
  EXPECT_FALSE(um->raceBackButton->activeSelf());
  EXPECT_TRUE(shown(um->moneyPanelLobby));
  EXPECT_TRUE(shown(um->speedPanel)) << "the lobby rides with the speedometer up";
  EXPECT_TRUE(shown(um->tutorPanel));
  EXPECT_FALSE(um->inRaceAvailable || um->blockButton || um->raceMoneyActive);
}

// Each case builds a fresh scene with one reference set to null. The boot has to stop with an
// error that names this field, both in bootError() and in the log at error level.
TEST_F(UiManager, AMissingSceneReferenceStopsTheBootNamingIt) {
  struct brokenScene {
    const char* field;
    std::function<void(uiManager&)> breakIt;
  };
  const brokenScene cases[] = {
      {"speedPanel", [](uiManager& u) { u.speedPanel = nullptr; }},
      {"lm", [](uiManager& u) { u.lm = nullptr; }},
      {"blackScreenButtom", [](uiManager& u) { u.blackScreenButtom = nullptr; }},
  };
  for (const brokenScene& c : cases) {
    sceneOptions o;
    // The lambda looks the manager up when it runs, not when it is stored, so it breaks the scene
    // being built in this round and not the one before.
    o.tweak = [&] { c.breakIt(*um); };
    build(smallSettings(), o);
    // For the first case this gives "uiManager: speedPanel is not set in the scene".
    const std::string expected = std::string("uiManager: ") + c.field + " is not set in the scene";
    EXPECT_EQ(start->bootError(), expected);
    EXPECT_TRUE(log.contains(expected, eng::Log::Level::Error));
    engine->destroyImmediate(start->gameObject());
  }
}

// Unlike a null reference, an object that merely lacks a Button does not stop the boot. The scene
// runs on, and the race line still switches the object on.
TEST_F(UiManager, ABackButtonWithoutAButtonOnlyWarns) {
  sceneOptions o;
  o.tweak = [&] { um->raceBackButton = &engine->createObject("plainBack", &start->gameObject()); };
  boot(smallSettings(), o);
  EXPECT_TRUE(log.contains("raceBackButton has no Button", eng::Log::Level::Warning));
  um->ActivateRaceLine(true);
  EXPECT_TRUE(um->raceBackButton->activeSelf());
}

TEST_F(UiManager, TheFrameRateCounterShowsOnlyWhenAskedAndCountsRealFrames) {
  for (bool showFps : {false, true}) {
    auto settings = smallSettings();
    settings->showFps = showFps;
    boot(settings);
    EXPECT_EQ(um->fpsObj->activeSelf(), showFps);
    engine->time().setTimeScale(0.25f);  // slow motion does not slow the count
    // 70 frames are about 1.17 s of real time but only about 0.29 s at a time scale of 0.25. The
    // text can read 60 FPS only if the counter goes by unscaled time.
    frames(70);
    EXPECT_EQ(fpsText->text, showFps ? "60 FPS" : "") << "an inactive counter writes nothing";
    // The scale is set on the engine, which outlives the scene, so it is put back before the next
    // round.
    engine->time().setTimeScale(1.f);
    engine->destroyImmediate(start->gameObject());
  }
}

// --- Black-screen fades ---

TEST_F(UiManager, AFadeOfTimeZeroEndsAtOnce) {
  bootAndSettle();
  struct zeroCase {
    const char* what;
    bool loop, toBlack;
    float alpha;
    int callbacks;
  };
  const zeroCase cases[] = {
      {"plain, to black: end alpha and the callback at once", false, true, 1.f, 1},
      {"plain, from black: end alpha and the callback at once", false, false, 0.f, 1},
      {"looped: the start alpha, and no turning point to call back at", true, true, 0.f, 0},
  };
  for (const zeroCase& c : cases) {
    // 0.5 is neither end of a fade, so the check below cannot pass on a value left over from the
    // previous case.
    um->blackScreenButtom->setAlpha(0.5f);
    callbackCounter cb;
    show(fade(0.f, c.loop, c.toBlack, false, 1.f, cb.link()));
    // No frame runs between show() and these two checks: with time zero the alpha and the callback
    // must both be settled within the event call.
    EXPECT_FLOAT_EQ(bottomAlpha(), c.alpha) << c.what;
    EXPECT_EQ(cb.calls, c.callbacks) << c.what;
    // A few more frames would reveal a callback that comes late or a second time.
    frames(3);
    EXPECT_EQ(cb.calls, c.callbacks) << c.what;
  }
}

TEST_F(UiManager, APlainFadeCallsBackOneFrameAfterItReachedItsEnd) {
  bootAndSettle();
  callbackCounter cb;
  show(fade(0.5f, false, true, false, 1.f, cb.link()));
  // The bottom layer stands at alpha 1 after settling, so a value below 0.1 proves that show()
  // itself moved it. At an even rate one frame of a 0.5 s fade is about 0.033.
  EXPECT_LT(bottomAlpha(), 0.1f) << "the first step runs at once";
  // Both hold the first frame at which something was seen, with -1 for not yet.
  int endFrame = -1, callFrame = -1;
  float last = 0.f;
  // 60 frames are twice the length of the fade, so a repeated callback would show up in the final
  // count.
  for (int f = 1; f <= 60; ++f) {
    frames(1);
    EXPECT_GE(bottomAlpha(), last) << "a plain fade only goes one way";
    last = bottomAlpha();
    // Compared exactly on purpose: the fade has to land on its end alpha, not just come near it.
    // Full black then stands for one frame before the callback runs.
    if (endFrame < 0 && bottomAlpha() == 1.f) endFrame = f;
    if (callFrame < 0 && cb.calls > 0) callFrame = f;
  }
  ASSERT_GT(endFrame, 0);
  EXPECT_EQ(callFrame, endFrame + 1);
  EXPECT_EQ(cb.calls, 1);
}

TEST_F(UiManager, ALoopedFadeWithoutCallbackStillTurnsBackAtHalfTime) {
  bootAndSettle();
  show(fade(1.f, true, true, false, 1.f));
  // show() made step 1, so element i holds step i + 2. The turn at 0.5 s is step 30 and therefore
  // index 28. 70 frames outlast the 60 of the fade, which puts the last element at rest.
  std::vector<float> a = bottomAlphas(70);
  // Index of the highest alpha. The comparison is strict, so among equal values the first one
  // counts.
  size_t peak = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] > a[peak]) peak = i;
  // dt is 1/60 s: the turn comes half a second in, give or take a frame.
  EXPECT_NEAR(static_cast<double>(peak), 28.0, 1.0);
  EXPECT_GT(a[peak], 0.95f);
  for (size_t i = 1; i <= peak; ++i) EXPECT_GE(a[i], a[i - 1]);
  for (size_t i = peak + 1; i < a.size(); ++i) EXPECT_LE(a[i], a[i - 1]);
  EXPECT_FLOAT_EQ(a.back(), 0.f) << "it ends at its start alpha";
}

TEST_F(UiManager, AnAmountAboveOneHoldsTheScreenFullyBlackForAWhile) {
  bootAndSettle();
  show(fade(0.6f, true, true, false, 1.1f));
  std::vector<float> a = bottomAlphas(50);
  // At an even rate the alpha climbs to 1.1 in 0.3 s. It is at or above 1 for the last 0.1 / 1.1
  // of the way up and as long on the way down, together about 0.055 s or a little over 3 frames.
  int black = 0;
  float peak = 0.f;
  for (float v : a) {
    if (v >= 1.f) ++black;
    peak = std::max(peak, v);
  }
  EXPECT_GE(black, 3) << "alpha above 1 draws as opaque, so the black lasts several frames";
  // The colour keeps its value above 1. If it were clamped, the black would not last and the peak
  // would read 1.
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(a.back(), 0.f);
}

TEST_F(UiManager, OfTwoFadesOnOneLayerTheLastToResumeWins) {
  bootAndSettle();
  show(fade(1.f, false, true, false, 1.f));   // to black
  show(fade(1.f, false, false, false, 1.f));  // from black, started later
  std::vector<float> a = bottomAlphas(70);
  // Even a single rise would mean that the first fade's growing alpha had been the last one
  // written in some frame.
  for (size_t i = 1; i < a.size(); ++i) EXPECT_LE(a[i], a[i - 1]) << "frame " << i;
  EXPECT_FLOAT_EQ(a.back(), 0.f);
}

TEST_F(UiManager, EachRequestUsesTheLayerItNames) {
  bootAndSettle();
  // Fades of time zero settle inside the call, so this test needs no frames.
  show(fade(0.f, false, true, true, 1.f));
  EXPECT_FLOAT_EQ(topAlpha(), 1.f);
  EXPECT_FLOAT_EQ(bottomAlpha(), 1.f) << "the bottom layer keeps its scene colour";
  // Moves the layer away from 1, so that the 0.7 below can only come from the request.
  um->blackScreenButtom->setAlpha(0.f);
  show(fade(0.f, false, true, false, 0.7f));
  // The dark end is the amount asked for, here 0.7, and not full black.
  EXPECT_FLOAT_EQ(bottomAlpha(), 0.7f);
  EXPECT_FLOAT_EQ(topAlpha(), 1.f);
  EXPECT_EQ(um->blackScreenTop->color().r, 0.f) << "only the alpha changes";
}

TEST_F(UiManager, FadesStopWhenTheUiManagerGoes) {
  bootAndSettle();
  callbackCounter cb;
  show(fade(1.f, false, true, false, 1.f, cb.link()));
  frames(10);
  // Taken before the manager goes, since it cannot be asked for its layer afterwards. The image is
  // on an object of its own and can still be read.
  eng::Image* layer = um->blackScreenButtom;
  engine->destroy(um->gameObject());
  // destroy() gets a frame to take effect, so the alpha is sampled only once the fade can no
  // longer step.
  frames(1);
  const float frozen = layer->color().a;
  EXPECT_GT(frozen, 0.f);
  EXPECT_LT(frozen, 1.f);
  // 10 + 1 + 80 frames are about 1.5 s. A fade of 1 s that had survived would have reached 1 by
  // now and called back.
  frames(80);
  EXPECT_FLOAT_EQ(layer->color().a, frozen);
  EXPECT_EQ(cb.calls, 0);
}

// --- Unlock pages and the tutorial overlay ---

TEST_F(UiManager, TheRaceUnlockPageHoldsTutorialRequestsBackUntilItCloses) {
  bootAndSettle();
  // Opening the page blocks touches, turns the buttons off and hides the tutorial overlay and the
  // merge panel. Closing it reverses all of this in one call. Between the two, inRaceAvailable is
  // set and tutorial requests are turned away.
  hubRecorder hub;
  hub.listen(*em, {EventTypes::BLOCK_INPUT_TOUCH, EventTypes::FIN_ADD_DETAIL_TO_BIKE});
  em->InvokeEvent(EventTypes::MAKE_RACE_AVAILABLE);
  EXPECT_TRUE(um->inRaceAvailable);
  EXPECT_EQ(hub.raised, std::vector<std::string>{"BLOCK_INPUT_TOUCH true"});
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"merge.AvailableActivation()", "buttons.ActivateButton(0)",
                                                   "racePage.ActivatePage()"}));
  EXPECT_FALSE(shown(um->tutorPanel));
  EXPECT_FALSE(shown(um->mergePanel));
  EXPECT_TRUE(shown(um->raceAvailablePage));

  calls.lines.clear();
  auto world = std::make_shared<worldTutorContainer>();
  world->myState = tutorState::drop1Detail;
  // The three requests are dropped, not queued: after the close below the only tutorial call is
  // the hint for the race button.
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::singleHand);
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, world);
  em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::singleHand);
  EXPECT_EQ(calls.of("tutor."), std::vector<std::string>{}) << "nothing reaches the overlay while the page is up";

  // Set by hand, so that there is a block for the close to lift.
  um->blockButton = true;
  racePage->onClose();
  EXPECT_FALSE(um->inRaceAvailable);
  EXPECT_FALSE(um->blockButton);
  EXPECT_TRUE(shown(um->tutorPanel));
  EXPECT_TRUE(shown(um->mergePanel));
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"buttons.ActivateButton(1)", "tutor.ActivateTutor(4)"}))
      << "the race button hint comes now that the page is gone";
  // The recorder was not cleared after the opening, which is why its "true" still heads the list.
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"BLOCK_INPUT_TOUCH true", "BLOCK_INPUT_TOUCH false",
                                                  "FIN_ADD_DETAIL_TO_BIKE"}));
}

TEST_F(UiManager, TheBikeUnlockPageLetsTutorialRequestsThroughToTheHiddenOverlay) {
  bootAndSettle();
  hubRecorder hub;
  hub.listen(*em, {EventTypes::BLOCK_INPUT_TOUCH, EventTypes::FIN_ADD_DETAIL_TO_BIKE});
  // Two parts complete the first bike; the unlock is released when the bike's
  // progress animation reports back.
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::engine, 1));
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::nitro, 1));
  // The block holds from the part that completes the bike until the page opens, so no race can be
  // started in between.
  EXPECT_TRUE(um->blockButton);
  calls.lines.clear();
  // Raised by hand, in place of the bike's animation. This is what opens the page, not the second
  // part itself.
  em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);
  EXPECT_FALSE(um->blockButton) << "opening the page frees the race button";
  // The bike page leaves this flag false, and that is why the three requests below get through
  // although the overlay is hidden.
  EXPECT_FALSE(um->inRaceAvailable);
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"merge.AvailableActivation()", "buttons.ActivateButton(0)",
                                                   "bikePage.ActivatePage(i2,1.5)"}))
      << "the page shows the new bike's icon and income multiplier";
  EXPECT_FALSE(shown(um->tutorPanel));
  EXPECT_TRUE(shown(um->bikeAvailablePage));

  calls.lines.clear();
  auto world = std::make_shared<worldTutorContainer>();
  world->myState = tutorState::drop2Detail;
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::singleHand);
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, world);
  em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::singleHand);
  EXPECT_EQ(calls.of("tutor."), (std::vector<std::string>{"tutor.ActivateTutor(1)", "tutor.ActivateWorldTutor(7)",
                                                          "tutor.DeactivateTutor(1)"}));

  calls.lines.clear();
  hub.raised.clear();
  // Closing raises FIN_ADD_DETAIL_TO_BIKE, the event that opened the page. The single logged call
  // shows that the page does not open a second time: the waiting unlock was used up by the first
  // one.
  bikePage->onClose();
  EXPECT_EQ(calls.lines, std::vector<std::string>{"buttons.ActivateButton(1)"}) << "no race button hint here";
  EXPECT_TRUE(shown(um->tutorPanel));
  EXPECT_TRUE(shown(um->mergePanel));
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"BLOCK_INPUT_TOUCH false", "FIN_ADD_DETAIL_TO_BIKE"}));
}

// --- Buttons ---

TEST_F(UiManager, PurchasesRaiseTheirEventThenTheNegativePriceThenBuzz) {
  bootAndSettle();
  struct purchase {
    const char* what;
    std::function<void(uiManager&)> press;
    std::vector<std::string> raised;
  };
  const int32_t intMax = std::numeric_limits<int32_t>::max();
  // Negating -2147483648 would give 2147483648, one more than an int32_t can hold. The manager
  // must send 2147483647 instead of overflowing.
  const int32_t intMin = std::numeric_limits<int32_t>::min();
  const purchase cases[] = {
      {"income", [](uiManager& u) { u.PressIncomeButton(25); }, {"PRESS_INCOME_BUTTON", "MONEY_CHANGE -25"}},
      {"spawn", [](uiManager& u) { u.PressSpawnButton(7); }, {"PRESS_SPAWN_BUTTON", "MONEY_CHANGE -7"}},
      {"desk, which also frees lobby taps", [](uiManager& u) { u.PressDeskButton(100); },
       {"INCREASE_MERGE_DESK_LEVEL", "MONEY_CHANGE -100", "BLOCK_INPUT_TOUCH false"}},
      {"a price that cannot be negated is held at the top", [](uiManager& u) { u.PressSpawnButton(intMin); },
       {"PRESS_SPAWN_BUTTON", "MONEY_CHANGE " + std::to_string(intMax)}},
  };
  hubRecorder hub;
  // One recorder hears all five events, so the lists check their order and also that a purchase
  // raises none of the others. Only the desk may free the touches.
  hub.listen(*em, {EventTypes::PRESS_INCOME_BUTTON, EventTypes::PRESS_SPAWN_BUTTON,
                   EventTypes::INCREASE_MERGE_DESK_LEVEL, EventTypes::MONEY_CHANGE, EventTypes::BLOCK_INPUT_TOUCH});
  for (const purchase& p : cases) {
    hub.raised.clear();
    // The count runs on through the whole test, so each case looks at the difference.
    const int before = platform.hapticCount();
    p.press(*um);
    EXPECT_EQ(hub.raised, p.raised) << p.what;
    EXPECT_EQ(platform.hapticCount(), before + 1) << p.what;
  }
}

TEST_F(UiManager, TheRaceButtonDoesNothingWhileBlocked) {
  bootAndSettle();
  struct raceCase {
    const char* what;
    bool blocked, pageUp;
    std::vector<std::string> calls;
    bool raises;
  };
  const raceCase cases[] = {
      {"blocked: no event, no haptic, the buttons stay", true, false, {}, false},
      {"free: buttons off, race hint ended, race", false, false,
       {"buttons.ActivateButton(0)", "tutor.DeactivateTutor(4)"}, true},
      {"free with the race page up: the hint rule still holds", false, true, {"buttons.ActivateButton(0)"}, true},
  };
  for (const raceCase& c : cases) {
    // Stays at -1 if the race event is never raised. Otherwise it holds the haptic count at that
    // moment, which equals "before" only if the buzz comes after the event.
    int hapticsAtRace = -1;
    const GameEvent atRace = GameEvent::fromFunction([&](const std::any&) { hapticsAtRace = platform.hapticCount(); });
    em->UpdateListeners(true, EventTypes::GO_RACE, atRace);
    um->ActivateBlockButton(c.blocked);
    // Only the flag is set and no page is opened, which isolates its effect: the call that ends
    // the hint is held back while the race still starts.
    um->inRaceAvailable = c.pageUp;
    calls.lines.clear();
    const int before = platform.hapticCount();
    um->PressRaceButton();
    EXPECT_EQ(calls.lines, c.calls) << c.what;
    EXPECT_EQ(hapticsAtRace, c.raises ? before : -1) << c.what << ": the race starts before the buzz";
    EXPECT_EQ(platform.hapticCount(), before + (c.raises ? 1 : 0)) << c.what;
    um->inRaceAvailable = false;
    // The listener refers to hapticsAtRace, a local of this round, so it has to come off before
    // the round ends. Otherwise the next race event would write to a dead variable.
    em->UpdateListeners(false, EventTypes::GO_RACE, atRace);
    frames(70);  // let the race transition run out
  }
}

TEST_F(UiManager, TheRaceBackButtonFadesToBlackThenLoadsTheLoader) {
  // Loading goes by name, so the scene has to be registered before the press. Its one object is
  // what expectFadeThenLoader() looks for.
  engine->scenes().registerScene("Loader", [](eng::Engine& e) { e.createObject("loaderRoot"); });
  bootAndSettle();
  um->ActivateRaceLine(true);
  EXPECT_TRUE(um->raceBackButton->activeSelf());
  EXPECT_EQ(calls.lines, std::vector<std::string>{"raceLine.ActivateLine(1)"});
  // Pressed through the Button, which also covers its connection to the manager.
  backButton->press();
  expectFadeThenLoader();
}

// The result card's press goes the same dark way, so the loader never shows bright.
TEST_F(UiManager, TheWinPanelsNextButtonFadesToBlackThenLoadsTheLoader) {
  engine->scenes().registerScene("Loader", [](eng::Engine& e) { e.createObject("loaderRoot"); });
  bootAndSettle();
  um->PressNextButton();
  expectFadeThenLoader();
}

// --- The race scene's own level ---

TEST_F(UiManager, TheRaceTitleAndRaceLineFollowTheLevelTheSceneRuns) {
  auto settings = smallSettings();
  // The title puts the race number straight after the name, so these end in a space: "Main A "
  // becomes "Main A 1". The random names have none, and after four wins "Rand A" would read "Rand
  // A5".
  const char* mainNames[] = {"Main A ", "Main B ", "Main C "};
  for (size_t i = 0; i < settings->mainRaceLevels.size(); ++i) {
    settings->mainRaceLevels[i].asset->raceName = mainNames[i];
    settings->mainRaceLevels[i].asset->raceDescription = "desc";
    // Every level gets its own number of rivals, 1 to 3 here and from 4 up for the random ones.
    // The count passed to the race line therefore tells which level was used.
    settings->mainRaceLevels[i].asset->levelEnemies.resize(i + 1);
  }
  for (size_t i = 0; i < settings->randomRaceLevels.size(); ++i) {
    settings->randomRaceLevels[i].asset->raceName = i == 0 ? "Rand A" : "Rand B";
    settings->randomRaceLevels[i].asset->levelEnemies.resize(i + 4);
  }
  struct levelCase {
    int wins;
    bool random;
  };
  // There are three main levels, at indexes 0 to 2. Two wins select the last of them, and four
  // wins lie past the end, so a random level is due.
  const levelCase cases[] = {{0, false}, {2, false}, {4, true}};
  for (const levelCase& c : cases) {
    SCOPED_TRACE("wins " + std::to_string(c.wins));
    // The save and its backup both go, since wins kept from the previous round would be added to
    // this one's.
    platform.deleteFile(platform.persistentDataPath() + "/myData.json");
    platform.deleteFile(platform.persistentDataPath() + "/myData.json.bak");
    boot(settings);
    for (int w = 0; w < c.wins; ++w) em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
    // The next race runs in a freshly booted scene that reads the new progress.
    engine->destroyImmediate(start->gameObject());
    boot(settings);
    // Must hold before the lookup below: a negative random level cast to size_t would index far
    // outside the list.
    ASSERT_EQ(pm->randomLevel() >= 0, c.random);
    const levelSettingsSO& expected = c.random ? *settings->randomRaceLevels[static_cast<size_t>(pm->randomLevel())]
                                               : *settings->mainRaceLevels[static_cast<size_t>(c.wins)];
    // Compares addresses: the manager must point at the level asset itself, not at one that merely
    // looks the same.
    EXPECT_EQ(um->curLevel, &expected);
    EXPECT_TRUE(calls.has("raceLine.Init(" + std::to_string(expected.levelEnemies.size() + 1) + ")"));
    em->InvokeEvent(EventTypes::RACE_UI_TEXT);
    EXPECT_TRUE(calls.has("raceText.ActivatePanelText(2," + expected.raceName + std::to_string(c.wins + 1) + "," +
                          expected.raceDescription + ")"))
        << calls.lines.back();
    EXPECT_FALSE(shown(um->moneyPanelLobby));
    engine->destroyImmediate(start->gameObject());
  }
}

TEST_F(UiManager, TheRaceDebugPanelIsBuiltAndShownOnlyWhenTheSettingIsOn) {
  for (bool debug : {false, true}) {
    auto settings = smallSettings();
    settings->showRaceEnemyDebugPanel = debug;
    boot(settings);
    EXPECT_EQ(calls.has("raceDebug.Init(MAIN 0)"), debug);
    // Even with the setting on, the panel stays hidden after the boot. RACE_UI_TEXT is what brings
    // it up.
    EXPECT_FALSE(shown(um->raceDebugPanel));
    em->InvokeEvent(EventTypes::RACE_UI_TEXT);
    EXPECT_EQ(shown(um->raceDebugPanel), debug);
    engine->destroyImmediate(start->gameObject());
  }
}

// --- Panels on behalf of the controllers ---

TEST_F(UiManager, TheSpeedometerStartsFromTheWholePartsOfTheSettings) {
  auto settings = smallSettings();
  // 57.9 and 100.7 tell cutting off from rounding: the gauge must get 57 and 100, where rounding
  // would give 58 and 101.
  settings->startMaxSpeed = 57.9f;
  settings->myNitroLevels[0].nitroAmount = 100.7f;
  bootAndSettle(settings);
  um->ActivateSpeed(true, true, false);
  EXPECT_TRUE(shown(um->speedPanel));
  EXPECT_EQ(calls.lines, std::vector<std::string>{"speed.ActivateSpeed(57,100,1,0)"});
  EXPECT_FLOAT_EQ(speed->curNitro, 100.f);
  EXPECT_FLOAT_EQ(speed->maxNitro, 100.f);
  calls.lines.clear();
  um->ActivateSpeed(false, false, false);
  EXPECT_FALSE(shown(um->speedPanel));
  // Hiding only switches the object off. The panel itself is not called.
  EXPECT_TRUE(calls.lines.empty());

  // A fitted part: the gauge takes the new nitro level's scale, then the buttons refresh.
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::nitro, 2));
  // The gauge is refilled to the new scale as well, so it does not stay at the 100 it held before.
  EXPECT_FLOAT_EQ(speed->maxNitro, 120.f);
  EXPECT_FLOAT_EQ(speed->curNitro, 120.f);
  EXPECT_EQ(calls.lines, std::vector<std::string>{"buttons.UpdateButtons()"});
}

TEST_F(UiManager, EachPanelOperationReachesItsPanel) {
  bootAndSettle();
  struct forward {
    std::function<void(uiManager&)> call;
    std::string expected;
  };
  // Declared before the table because one of its lambdas holds a reference to it.
  DebugEnemyParamsContainer hero;
  hero.name = "HERO";
  const forward cases[] = {
      {[](uiManager& u) { u.SetSpeedUpdate(12.5f, 3.f); }, "speed.SpeedUpdate(12.5,3)"},
      {[](uiManager& u) { u.SetNitroColor(true); }, "speed.SetNitroColor(1)"},
      {[](uiManager& u) { u.MakeNitroTap(); }, "speed.MakeNitroTap()"},
      {[](uiManager& u) { u.ActivateRace(true); }, "speed.ActivateRace(1)"},
      {[](uiManager& u) { u.ActivateReadyTimer(3, 1.5f); }, "timer.ActivateTimer(3,1.5)"},
      {[](uiManager& u) { u.UpdateRaceLine({0.1f, 0.2f, 0.3f}); }, "raceLine.UpdateRaceLine(3)"},
      {[](uiManager& u) { u.SetMoneyUpdate(0.25f); }, "lobbyMoney.UpdateMoney(0.25)"},
      {[](uiManager& u) { u.IncreaseLobbyMoney(90, 10); }, "lobbyMoney.IncreaseMoney(90,10)"},
      {[](uiManager& u) { u.IncreaseRaceMoney(30, 5); }, "raceMoney.IncreaseMoney(30,5)"},
      {[](uiManager& u) { u.UpdateDebugEnemyParams(std::vector<DebugEnemyParamsContainer>(2)); },
       "raceDebug.UpdateEnemyParams(2)"},
      {[&hero](uiManager& u) { u.UpdateDebugHeroParams(hero); }, "raceDebug.UpdateHeroParams(HERO)"},
      {[](uiManager& u) { u.ChangeUI(std::any()); }, "buttons.UpdateButtons()"},
      {[](uiManager& u) { u.StopRaceUIText(std::any()); }, "raceText.DeactivatePanelText()"},
  };
  for (const forward& f : cases) {
    calls.lines.clear();
    f.call(*um);
    // Has to stop the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(calls.lines.empty()) << f.expected;
    // Only the first logged call is compared, so a method may log more after it.
    EXPECT_EQ(calls.lines.front(), f.expected);
  }

  um->ActivateRaceMoney(true);
  EXPECT_TRUE(um->raceMoneyActive);
  EXPECT_TRUE(shown(um->moneyPanelRace));
  um->ActivateRaceMoney(false);
  EXPECT_FALSE(um->raceMoneyActive || shown(um->moneyPanelRace));
  um->ActivateMergePanel(true);
  EXPECT_TRUE(shown(um->GetMergeUI()));
  calls.lines.clear();
  // The payload travels in a std::any, which gives a value back only under its exact type, hence
  // the explicit int32_t.
  em->InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, int32_t{2});
  EXPECT_TRUE(shown(um->winPanel));
  EXPECT_EQ(calls.lines, std::vector<std::string>{"win.ActivatePanel(2,0)"}) << "no race has paid anything yet";
}
