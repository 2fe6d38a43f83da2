/*
 * Drives the real race and bike unlock pages through whole openings and closings, with simulated
 * touches and counted frames as the clock. A page opens deaf, listens from about 2.5 s on, closes
 * on a touch, runs its callback about a second later and then hides. The waits step to either side
 * of these moments, so they have to change with the pages' own delays. The last test runs the same
 * cycle from the player manager's queue.
 */
#include <cmath>
#include <string>
#include <vector>

#include "MergePanelsFixture.h"

namespace {

// Counts the callbacks of a page. The callback is bound to this object, so the object has to
// outlive the page's closing.
struct closings {
  int calls = 0;
  void hit() { ++calls; }
  myCallback link() { return myCallback::bind(this, &closings::hit); }
};

}  // namespace

class UnlockPages : public MergePanelsTest {
 protected:
  // Press and release get a frame each, so a tap adds about 0.03 s to the waits around it.
  void tap() {
    engine->input().pointerDown({540.f, 300.f});
    frames(1);
    engine->input().pointerUp({540.f, 300.f});
    frames(1);
  }
  // Real seconds as whole frames of 1/60 s.
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.f))); }
  // Reads through myAnim, so it can't be used on a page whose animator was taken away.
  int anim(const unlockPageUI& p) const { return p.myAnim->getInteger("animInt"); }
  void open(raceAvailablePageUI& p, closings& c) {
    p.gameObject().setActive(true);
    p.ActivatePage(c.link());
  }
};

TEST_F(UnlockPages, APageIsDeafAtFirstThenClosesOnTheFirstTouch) {
  bootReal();
  frames(45);
  closings closed;
  open(*racePageUI, closed);
  EXPECT_EQ(anim(*racePageUI), unlockPageUI::kAnimOpen);
  EXPECT_FALSE(racePageUI->inputIsActive);

  // 138 frames and the tap's 2 make 140, or 2.33 s; the 12 frames after that reach 152, or 2.53 s,
  // just past the deaf time.
  seconds(2.3f);
  tap();  // 2.3 s and a little: still deaf
  EXPECT_EQ(anim(*racePageUI), unlockPageUI::kAnimOpen);
  EXPECT_FALSE(racePageUI->inputIsActive);
  seconds(0.2f);
  EXPECT_TRUE(racePageUI->inputIsActive) << "listening from 2.5 s on";

  tap();
  EXPECT_EQ(anim(*racePageUI), unlockPageUI::kAnimClose);
  EXPECT_FALSE(racePageUI->inputIsActive);
  // Counted from the touch, this ends near frame 56, before the callback at about 60. The next 6
  // frames pass the callback, and 12 more pass the hiding.
  seconds(0.9f);
  EXPECT_EQ(closed.calls, 0) << "the closing plays before the game goes on";
  seconds(0.1f);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(shown(racePageUI)) << "the page hides a little after the callback";
  seconds(0.2f);
  EXPECT_FALSE(shown(racePageUI));
  EXPECT_EQ(closed.calls, 1);
}

TEST_F(UnlockPages, TwoQuickTouchesCloseThePageOnce) {
  bootReal();
  closings closed;
  open(*racePageUI, closed);
  seconds(2.6f);
  // Three touches within 6 frames fall inside one closing, so the first has to stop the listening
  // or the callback would run again.
  tap();
  tap();
  tap();
  seconds(2.f);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(shown(racePageUI));
}

TEST_F(UnlockPages, APageKeepsRealTimeWhateverTheGameSpeed) {
  bootReal();
  engine->time().setTimeScale(0.2f);
  closings closed;
  open(*racePageUI, closed);
  // At a scale of 0.2 this is just 0.52 s of game time, so a page waiting on game time would still
  // be deaf to the tap.
  seconds(2.6f);
  EXPECT_TRUE(racePageUI->inputIsActive);
  tap();
  seconds(1.3f);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(shown(racePageUI));
  engine->time().setTimeScale(1.f);
}

TEST_F(UnlockPages, ThePageOpenedAgainFromItsOwnCallbackIsNotHiddenByTheEarlierClosing) {
  bootReal();
  // Opens the page again from inside its callback, which comes before the hiding that belongs to
  // the first closing.
  struct reopener {
    raceAvailablePageUI* page;
    int calls = 0;
    void hit() {
      // The next unlock of the same kind, released by this closing.
      if (++calls == 1) page->ActivatePage(myCallback::bind(this, &reopener::hit));
    }
  } again{racePageUI};
  racePageUI->gameObject().setActive(true);
  racePageUI->ActivatePage(myCallback::bind(&again, &reopener::hit));
  seconds(2.6f);
  tap();
  // The callback takes about 1 s of this, so the second opening is now about 0.5 s old and the
  // earlier hiding is overdue.
  seconds(1.5f);
  EXPECT_EQ(again.calls, 1);
  EXPECT_TRUE(shown(racePageUI)) << "the second page stays up";
  EXPECT_EQ(anim(*racePageUI), unlockPageUI::kAnimOpen);
  seconds(1.9f);  // 2.4 s into the second opening
  EXPECT_FALSE(racePageUI->inputIsActive) << "it goes through its own deaf time";
  seconds(0.2f);
  EXPECT_TRUE(racePageUI->inputIsActive);
  tap();
  seconds(1.3f);
  EXPECT_EQ(again.calls, 2);
  EXPECT_FALSE(shown(racePageUI));
}

TEST_F(UnlockPages, TheBikePageShowsTheNewBikeAndItsMultiplier) {
  bootReal();
  struct bikeRow {
    const char* icon;
    float mult;
    const char* shown;
  };
  const bikeRow rows[] = {{"i2", 1.5f, "X1.5"}, {"i3", 2.f, "X2"}, {"i4", 1.25f, "X1.25"}};
  for (const bikeRow& r : rows) {
    closings closed;
    bikePageUI->gameObject().setActive(true);
    bikePageUI->ActivatePage(closed.link(), r.icon, r.mult);
    EXPECT_EQ(bikePageUI->bikeImage->sprite, r.icon);
    EXPECT_EQ(bikePageUI->multText->text, r.shown);
    // The cycle has to finish within the row, because closed goes out of scope before the same
    // page is opened again.
    seconds(2.6f);
    tap();
    seconds(1.3f);
    EXPECT_EQ(closed.calls, 1) << r.icon;
  }
}

TEST_F(UnlockPages, APageWithoutItsPiecesStillOpensAndClosesAndSaysWhatIsMissing) {
  // bikeImage stays in place, so one missing piece of the two is enough for the second warning.
  bootReal(smallSettings(), [this] {
    bikePageUI->myAnim = nullptr;
    bikePageUI->multText = nullptr;
  });
  closings closed;
  bikePageUI->gameObject().setActive(true);
  bikePageUI->ActivatePage(closed.link(), "i2", 1.5f);
  EXPECT_TRUE(log.contains("has no animator", eng::Log::Level::Warning));
  EXPECT_TRUE(log.contains("has no bikeImage or multText", eng::Log::Level::Warning));
  seconds(2.6f);
  tap();
  seconds(1.3f);
  EXPECT_EQ(closed.calls, 1) << "the unlock queue behind it is not stuck";
}

TEST_F(UnlockPages, ADestroyedPageStopsListeningAndItsDelaysDieWithIt) {
  bootReal();
  const size_t others = im->OnStartTouch.size();  // the lobby listens too
  closings closed;
  open(*racePageUI, closed);
  seconds(2.6f);
  ASSERT_GT(im->OnStartTouch.size(), others);
  // Starts the closing, so the callback is still due when the object is destroyed in the next
  // step.
  tap();
  engine->destroyImmediate(racePageUI->gameObject());
  EXPECT_EQ(im->OnStartTouch.size(), others);
  seconds(1.5f);
  EXPECT_EQ(closed.calls, 0);
}

TEST_F(UnlockPages, TheHapticOfThePageAnimationsIsOneLightHaptic) {
  bootReal();
  const int before = platform.hapticCount();
  racePageUI->Haptic();
  bikePageUI->Haptic();
  EXPECT_EQ(platform.hapticCount(), before + 2);
}

// The pages in the game's flow: the player manager queues the unlocks of a
// fitting, and each closing page releases the next.
TEST_F(UnlockPages, TheQueueShowsTheRacePageThenTheBikePageOneAtATime) {
  bootReal();
  frames(45);
  hubRecorder hub;
  // The recorder joins after the boot, behind the game's listeners added there; the order expected
  // at the end depends on this.
  hub.listen(*em, {EventTypes::MAKE_RACE_AVAILABLE, EventTypes::MAKE_BIKE_AVAILABLE, EventTypes::FIN_ADD_DETAIL_TO_BIKE,
                   EventTypes::BLOCK_INPUT_TOUCH});
  fit(DetailType::engine, 2);  // 4 of 5 levels, 1 of the 2 parts of the next bike
  fit(DetailType::nitro, 1);   // 5: races open, and the second bike is earned
  ASSERT_EQ(pm->unlockQueue().size(), 2u);
  EXPECT_FALSE(shown(racePageUI));
  // The bike's progress animation ends.
  em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);
  EXPECT_TRUE(shown(racePageUI));
  EXPECT_FALSE(shown(bikePageUI));
  EXPECT_FALSE(shown(panel->incomeButton)) << "the buttons make room for the page";
  EXPECT_TRUE(um->inRaceAvailable);

  em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);  // nothing more while the race page is up
  EXPECT_FALSE(shown(bikePageUI));

  seconds(2.6f);
  tap();
  // Ends just after the race page's callback: the bike page is already up, and the race page's
  // hiding is checked 0.3 s later.
  seconds(1.f);
  EXPECT_TRUE(shown(bikePageUI)) << "the race page's closing released the bike page";
  EXPECT_EQ(bikePageUI->bikeImage->sprite, "i2");
  EXPECT_EQ(bikePageUI->multText->text, "X1.5");
  seconds(0.3f);
  EXPECT_FALSE(shown(racePageUI));

  seconds(2.6f);
  tap();
  seconds(1.3f);
  EXPECT_FALSE(shown(bikePageUI));
  EXPECT_TRUE(pm->unlockQueue().empty());
  EXPECT_TRUE(shown(panel->incomeButton));
  EXPECT_TRUE(shown(panel->raceButton)) << "races are open now";
  EXPECT_FALSE(um->blockButton);
  // The recorder hears a raise after the listeners before it, so what a
  // release caused is written down before the release itself.
  EXPECT_EQ(hub.raised, (std::vector<std::string>{
                            "BLOCK_INPUT_TOUCH true", "MAKE_RACE_AVAILABLE", "FIN_ADD_DETAIL_TO_BIKE",
                            "FIN_ADD_DETAIL_TO_BIKE",  // the one while the race page was up
                            "BLOCK_INPUT_TOUCH false", "BLOCK_INPUT_TOUCH true", "MAKE_BIKE_AVAILABLE",
                            "FIN_ADD_DETAIL_TO_BIKE",  // the race page's closing
                            "BLOCK_INPUT_TOUCH false", "FIN_ADD_DETAIL_TO_BIKE"}));
}
