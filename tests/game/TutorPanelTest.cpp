/*
 * Tests a hint overlay twice: alone on a canvas built in code, and inside the booted game, where
 * requests arrive as hub events. overlayRig builds the objects and wires them to the panel; the
 * fixtures on top of it send requests and read what is visible. Time advances in frames of 1/60 s,
 * so frame counts stand for durations: 12 frames cover the 0.2 s hand fade and 120 frames one loop
 * of the garage hand. A state change takes effect inside the call, while alpha and hand position
 * follow as frames run.
 */
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/tutorPanelUI.h"

namespace {

using S = tutorState;

// An overlay with a picture for every hint, on a screen canvas the size of
// the screen, and a camera for the garage hints.
struct overlayRig {
  tutorPanelUI* tutor = nullptr;
  eng::Camera* cam = nullptr;

  static eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const std::string& name) {
    eng::GameObject& o = e.createObject(name, &parent);
    o.addComponent<eng::RectTransform>(eng::Vec2(100.f));
    return o;
  }
  static eng::Image& picture(eng::Engine& e, eng::GameObject& parent, const std::string& name) {
    return node(e, parent, name).addComponent<eng::Image>();
  }

  // Without a parent it makes its own canvas, as the lone fixture needs. The in-game fixture
  // passes an object that already sits in the scene's UI, and then no second canvas is created.
  void build(eng::Engine& e, eng::GameObject* under = nullptr) {
    eng::GameObject* canvas = under;
    if (!canvas) {
      canvas = &e.createObject("canvas");
      canvas->addComponent<eng::Canvas>();
    }
    eng::GameObject& root = e.createObject("tutorPanel", canvas);
    root.addComponent<eng::RectTransform>().stretch();
    tutor = &root.addComponent<tutorPanelUI>();
    tutor->singleHandTutor = &node(e, root, "single");
    tutor->singleHandImage = &picture(e, *tutor->singleHandTutor, "singleImage");
    tutor->multyHandTutor = &node(e, root, "multy");
    for (int i = 0; i < 2; ++i)
      tutor->multyHandImage.push_back(&picture(e, *tutor->multyHandTutor, "multyImage" + std::to_string(i)));
    tutor->raceSwipeTutor = &node(e, root, "swipe");
    tutor->raceButtonTutor = &node(e, root, "raceButton");
    tutor->spawnButtonTutor = &node(e, root, "spawn");
    tutor->worldCanvasObj = &e.createObject("world", &root);
    tutor->worldCanvasObj->addComponent<eng::RectTransform>().stretch();
    // The hand carries its image itself instead of on a child, so the position read from worldHand
    // and the alpha read from worldHandImage belong to the same object.
    tutor->worldHand = &node(e, *tutor->worldCanvasObj, "hand");
    tutor->worldHandImage = &tutor->worldHand->addComponent<eng::Image>();
    cam = &e.createObject("camera").addComponent<eng::Camera>();
    // Init comes last, once the references are wired and the camera exists, because it takes the
    // address of that camera's transform. In the game test the UI manager's set-up later puts the
    // lobby camera in its place.
    tutor->Init(&cam->transform());
  }
};

}  // namespace

// The panel here has had its Init but no UI manager stands in front of it, so calls on t meet the
// panel's own rules directly. The rig lives in the fixture; t is just a shortcut to the component
// it built.
class TutorPanel : public EngineTest {
 protected:
  void SetUp() override {
    rig.build(*engine);
    t = rig.tutor;
  }
  // A record without points names a state and nothing else. That is enough for the priority rule,
  // but no hand is drawn for it.
  std::shared_ptr<worldTutorContainer> request(S state, eng::GameObject* p1 = nullptr, eng::GameObject* p2 = nullptr) {
    auto r = std::make_shared<worldTutorContainer>();
    r->myState = state;
    r->point1 = p1;
    r->point2 = p2;
    return r;
  }
  // Which hints are up, as letters: s single, m multi, w swipe, r race button, p spawn pointer, g garage hand.
  std::string shown() const {
    std::string out;
    const std::pair<char, eng::GameObject*> hints[] = {{'s', t->singleHandTutor},  {'m', t->multyHandTutor},
                                                       {'w', t->raceSwipeTutor},   {'r', t->raceButtonTutor},
                                                       {'p', t->spawnButtonTutor}, {'g', t->worldCanvasObj}};
    // Letters follow the order of the table above, not the order of activation: a spawn pointer
    // that was up before the race button still reads "rp". A hand that is fading out counts as
    // shown, because its object stays active until the fade ends.
    for (const auto& [letter, obj] : hints)
      if (obj->activeSelf()) out += letter;
    return out;
  }
  float singleAlpha() const { return t->singleHandImage->color().a; }
  overlayRig rig;
  tutorPanelUI* t = nullptr;
};

// --- Priority ---

TEST_F(TutorPanel, ThePriorityRuleDecidesWhetherARequestReplacesTheHintOnScreen) {
  // Each row enters a start state, makes one request through one of three entry points and
  // compares the resulting state. Pictures and fades are left to the other tests.
  enum call { activate, world, deactivate };
  struct ruleRow {
    S from;
    call how;
    S asked;
    S after;
  };
  const ruleRow rows[] = {
      {S::wait, activate, S::singleHand, S::singleHand},
      {S::singleHand, activate, S::multyHand, S::multyHand},
      {S::singleHand, activate, S::spawnDetail, S::spawnDetail},
      {S::spawnDetail, activate, S::singleHand, S::singleHand},
      // The race button pointer stays until the button is pressed.
      {S::raceButtonTap, activate, S::singleHand, S::raceButtonTap},
      {S::raceButtonTap, activate, S::spawnDetail, S::raceButtonTap},
      {S::raceButtonTap, world, S::mergeDetails, S::raceButtonTap},
      {S::raceButtonTap, deactivate, S::singleHand, S::raceButtonTap},
      {S::raceButtonTap, deactivate, S::raceButtonTap, S::wait},
      // A garage hint gives way only to the race button pointer.
      {S::drop1Detail, activate, S::multyHand, S::drop1Detail},
      {S::mergeDetails, activate, S::spawnDetail, S::mergeDetails},
      {S::drop1Detail, activate, S::raceButtonTap, S::raceButtonTap},
      {S::mergeDetails, world, S::drop1Detail, S::drop1Detail},
      {S::singleHand, world, S::mergeDetails, S::mergeDetails},
      {S::spawnDetail, world, S::drop2Detail, S::drop2Detail},
      {S::mergeDetails, deactivate, S::singleHand, S::mergeDetails},
      {S::drop2Detail, deactivate, S::drop1Detail, S::drop2Detail},
      {S::mergeDetails, deactivate, S::mergeDetails, S::wait},
      // The plain hints end at any end request.
      {S::singleHand, deactivate, S::spawnDetail, S::wait},
      {S::spawnDetail, deactivate, S::multyHand, S::wait},
      {S::raceSwipe, deactivate, S::raceSwipe, S::wait},
      {S::multyHand, deactivate, S::mergeDetails, S::wait},
      {S::wait, deactivate, S::raceButtonTap, S::wait},
  };
  for (const ruleRow& r : rows) {
    // SetState bypasses the priority rule, which is why it can reset the panel: the row before may
    // have left raceButtonTap, which ActivateTutor would not replace. Going through wait also
    // makes the start state a fresh entry.
    t->SetState(S::wait);
    t->SetState(r.from);
    if (r.how == activate) t->ActivateTutor(r.asked);
    if (r.how == world) t->ActivateWorldTutor(request(r.asked));
    if (r.how == deactivate) t->DeactivateTutor(r.asked);
    EXPECT_EQ(t->myState, r.after) << "from " << static_cast<int>(r.from) << ", call " << r.how << " with "
                                   << static_cast<int>(r.asked);
  }
}

// The cast gives a number with no hint behind it. The panel stores it in myState and leaves its
// objects alone, so the hand of the former state remains up.
TEST_F(TutorPanel, AnUnknownStateIsOnlyRemembered) {
  t->SetState(S::singleHand);
  frames(15);
  t->SetState(static_cast<S>(12));
  EXPECT_EQ(static_cast<int>(t->myState), 12);
  EXPECT_EQ(shown(), "s") << "nothing is shown or hidden for it";
}

// --- What each hint shows ---

TEST_F(TutorPanel, EachHintShowsItsOwnPictureAndHidesTheOthers) {
  // The expected strings use the letters of shown(). The three garage states expect an empty
  // string because SetState alone supplies no parts to drag between.
  struct lookRow {
    S state;
    const char* shown;
  };
  const lookRow rows[] = {
      {S::wait, ""},         {S::singleHand, "s"},  {S::multyHand, "m"},  {S::raceSwipe, "w"},  {S::raceButtonTap, "r"},
      {S::spawnDetail, "p"}, {S::mergeDetails, ""}, {S::drop1Detail, ""}, {S::drop2Detail, ""},
  };
  for (const lookRow& r : rows) {
    t->SetState(S::wait);
    // A tapping hand stays active until its 12-frame fade-out is over, so 15 frames pass here to
    // start the row with an empty screen.
    frames(15);
    t->SetState(r.state);
    frames(15);
    EXPECT_EQ(shown(), r.shown) << static_cast<int>(r.state);
  }
}

// Neither the hand and swipe hints nor the race button pointer clear the spawn pointer; in this
// sequence it goes with wait. The loop searches for 'p' instead of comparing whole strings, since
// the current hint adds its own letter.
TEST_F(TutorPanel, TheSpawnPointerStaysWhileAHandOrSwipeHintShows) {
  t->SetState(S::spawnDetail);
  for (S s : {S::singleHand, S::multyHand, S::raceSwipe}) {
    t->SetState(s);
    EXPECT_NE(shown().find('p'), std::string::npos) << static_cast<int>(s);
  }
  t->SetState(S::raceButtonTap);
  EXPECT_EQ(shown(), "rp");
  t->SetState(S::wait);
  EXPECT_EQ(shown(), "");
}

// --- Fades ---

TEST_F(TutorPanel, TheTappingHandFadesInOverAFifthOfASecond) {
  // 0.2 s is 12 frames. Eleven single steps must each raise the alpha and stay below 1; two more
  // pass the end, with one frame to spare for rounding in the summed time. The object is active
  // from the call on, but at alpha 0, so it does not flash up at full strength.
  t->ActivateTutor(S::singleHand);
  EXPECT_TRUE(t->singleHandTutor->activeSelf());
  EXPECT_FLOAT_EQ(singleAlpha(), 0.f);
  float last = 0.f;
  for (int i = 0; i < 11; ++i) {
    frames(1);
    EXPECT_GT(singleAlpha(), last) << i;
    EXPECT_LT(singleAlpha(), 1.f) << i;
    last = singleAlpha();
  }
  frames(2);
  EXPECT_FLOAT_EQ(singleAlpha(), 1.f);
}

// Ending has two stages: the state becomes wait inside the call, while the object stays active
// until its alpha reaches 0. Frame 6 lies in the middle of the fade and frame 14 is past its end.
TEST_F(TutorPanel, EndingTheTappingHandFadesItOutAndThenHidesIt) {
  t->ActivateTutor(S::singleHand);
  frames(15);
  t->DeactivateTutor(S::singleHand);
  EXPECT_EQ(t->myState, S::wait);
  EXPECT_TRUE(t->singleHandTutor->activeSelf()) << "it stays while it fades";
  frames(6);
  EXPECT_GT(singleAlpha(), 0.f);
  EXPECT_LT(singleAlpha(), 1.f);
  EXPECT_TRUE(t->singleHandTutor->activeSelf());
  frames(8);
  EXPECT_FLOAT_EQ(singleAlpha(), 0.f);
  EXPECT_FALSE(t->singleHandTutor->activeSelf());
}

// A switch to another hint skips the fade-out. No frame runs between SetState and the check, so
// the hand must be gone within the same call.
TEST_F(TutorPanel, SwitchingFromTheTappingHandToAnotherHintHidesItAtOnce) {
  for (S next : {S::raceSwipe, S::multyHand, S::raceButtonTap}) {
    t->SetState(S::wait);
    t->SetState(S::singleHand);
    frames(15);
    t->SetState(next);
    EXPECT_FALSE(t->singleHandTutor->activeSelf()) << static_cast<int>(next);
  }
}

// Comparing the two images at frame 6, in mid-fade, tells hands that move in step from hands that
// merely end at the same alpha.
TEST_F(TutorPanel, TheTappingHandsOfTheRaceFadeTogether) {
  t->ActivateTutor(S::multyHand);
  frames(6);
  const float a0 = t->multyHandImage[0]->color().a, a1 = t->multyHandImage[1]->color().a;
  EXPECT_GT(a0, 0.f);
  EXPECT_LT(a0, 1.f);
  EXPECT_FLOAT_EQ(a0, a1);
  frames(8);
  t->DeactivateTutor(S::multyHand);
  frames(14);
  EXPECT_FLOAT_EQ(t->multyHandImage[0]->color().a, 0.f);
  EXPECT_FLOAT_EQ(t->multyHandImage[1]->color().a, 0.f);
  EXPECT_FALSE(t->multyHandTutor->activeSelf());
}

// A repeated request for the current state must leave the running fade alone. A restart would
// throw the alpha from midway back to 0.
TEST_F(TutorPanel, AskingForTheHintOnScreenAgainDoesNotRestartItsFade) {
  t->ActivateTutor(S::singleHand);
  frames(6);
  const float midway = singleAlpha();
  t->ActivateTutor(S::singleHand);
  EXPECT_FLOAT_EQ(singleAlpha(), midway);
  frames(1);
  EXPECT_GT(singleAlpha(), midway);
}

// Four frames into the fade-out, about eight are left. The new request has to cancel them, or the
// last step of the old fade would switch the hand off later. Thirty frames are enough for that
// late step to show.
TEST_F(TutorPanel, AHandAskedBackWhileFadingOutStaysOnScreen) {
  t->ActivateTutor(S::singleHand);
  frames(15);
  t->DeactivateTutor(S::singleHand);
  frames(4);
  t->ActivateTutor(S::singleHand);
  frames(30);
  EXPECT_TRUE(t->singleHandTutor->activeSelf()) << "the old fade-out does not hide the new hint";
  EXPECT_FLOAT_EQ(singleAlpha(), 1.f);
}

// No frame runs in this test, so a fade could not have made progress. Even so, the hand is at
// alpha 1 or switched off by the time the overlay shows again.
TEST_F(TutorPanel, AHiddenOverlaySkipsTheFadesButNotTheirOutcome) {
  t->gameObject().setActive(false);
  t->ActivateTutor(S::singleHand);
  EXPECT_EQ(t->myState, S::singleHand) << "states change while hidden";
  t->gameObject().setActive(true);
  EXPECT_FLOAT_EQ(singleAlpha(), 1.f) << "back at once, fully drawn";
  t->gameObject().setActive(false);
  t->DeactivateTutor(S::singleHand);
  t->gameObject().setActive(true);
  EXPECT_FALSE(t->singleHandTutor->activeSelf()) << "an ended hint does not come back with the overlay";
}

// --- The garage hand ---

class TutorWorldHand : public TutorPanel {
 protected:
  void SetUp() override {
    // The base set-up must run first, because it assigns t, whose curve is changed below.
    TutorPanel::SetUp();
    p1 = &engine->createObject("part");
    p1->transform().setPosition({-2.f, -1.f, 10.f});
    p2 = &engine->createObject("target");
    p2->transform().setPosition({2.f, 1.5f, 10.f});
    // A straight curve makes the hand's alpha equal to the loop progress, so frame 60 of 120 gives
    // 0.5.
    t->alphaCurve = eng::Curve::linear(0.f, 0.f, 1.f, 1.f);
  }
  eng::Vec2 screenOf(eng::GameObject& p) const {
    return eng::Vec2(rig.cam->worldToScreenPoint(p.transform().position()));
  }
  // The dereference relies on localToScreen giving a result for the hand. The point passed is the
  // hand's own origin.
  eng::Vec2 handOnScreen() const { return *engine->ui().localToScreen(*t->worldHand, eng::Vec2(0.f)); }
  float handAlpha() const { return t->worldHandImage->color().a; }
  eng::GameObject* p1 = nullptr;
  eng::GameObject* p2 = nullptr;
};

TEST_F(TutorWorldHand, TheHandRestsOnThePartDragsItToTheTargetAndStartsOver) {
  t->ActivateWorldTutor(request(S::mergeDetails, p1, p2));
  EXPECT_EQ(shown(), "g");
  EXPECT_TRUE(t->inWorldTutor);
  const eng::Vec2 from = screenOf(*p1), to = screenOf(*p2);
  // Frames of 1/60 s over a two-second loop: progress is frames / 120.
  struct handRow {
    int frame;
    float along;  // share of the way from the part to the target
  };
  // The hand rests up to progress 0.2 and again from 0.8, with a smooth step between. Frame 84 is
  // progress 0.7; (0.7 - 0.2) / 0.6 = 0.8333, and 3x^2 - 2x^3 of that is 0.925926. Frames 24 and
  // 96 sit on the two edges.
  const handRow rows[] = {{12, 0.f}, {24, 0.f}, {60, 0.5f}, {84, 0.925926f}, {96, 1.f}, {119, 1.f}};
  int at = 0;
  for (const handRow& r : rows) {
    // Rows hold absolute frame numbers, so just the difference is run, such as 24 - 12 = 12. The
    // rows must therefore stay in ascending order.
    frames(r.frame - at);
    at = r.frame;
    const eng::Vec2 expected = from + (to - from) * r.along;
    EXPECT_NEAR(glm::length(handOnScreen() - expected), 0.f, 1.f) << "frame " << r.frame;
    EXPECT_NEAR(handAlpha(), static_cast<float>(r.frame) / 120.f, 0.01f) << "alpha follows the curve";
  }
  // 119 + 3 = 122, which is two frames into the second loop and well inside its opening rest.
  frames(3);
  EXPECT_NEAR(glm::length(handOnScreen() - from), 0.f, 1.f) << "a new loop starts on the part";
}

// State and drawing are separate: the panel accepts the garage state, but without points it
// neither shows the world canvas nor sets inWorldTutor.
TEST_F(TutorWorldHand, AHintFromThePanelWithoutPointsShowsNoHand) {
  t->ActivateWorldTutor(request(S::drop2Detail));
  EXPECT_EQ(t->myState, S::drop2Detail);
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(t->inWorldTutor);
}

// One end behind the camera is enough to hide the hand, and it returns on the next frame once that
// end is back in front. The whole test stays near the middle of the loop, where the curve gives
// about 0.5, so an alpha of 0 can't come from the curve.
TEST_F(TutorWorldHand, AHandWhosePartHasGoneOrIsBehindTheCameraIsNotDrawn) {
  t->ActivateWorldTutor(request(S::drop1Detail, p1, p2));
  frames(60);
  EXPECT_GT(handAlpha(), 0.f);
  p2->transform().setPosition({0.f, 0.f, -5.f});
  frames(1);
  EXPECT_FLOAT_EQ(handAlpha(), 0.f);
  p2->transform().setPosition({2.f, 1.5f, 10.f});
  frames(1);
  EXPECT_GT(handAlpha(), 0.f);
  engine->destroy(*p1);
  frames(2);
  EXPECT_FLOAT_EQ(handAlpha(), 0.f);
  EXPECT_EQ(t->myState, S::drop1Detail) << "the hint stays until its own end";
}

TEST_F(TutorWorldHand, EndingTheGarageHintStopsTheHand) {
  t->ActivateWorldTutor(request(S::mergeDetails, p1, p2));
  frames(30);
  t->DeactivateTutor(S::mergeDetails);
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(t->inWorldTutor);
  // Hiding the canvas is not enough; the loop itself has to stop as well.
  EXPECT_FALSE(t->loop.running());
}

// The second request swaps the ends. After 12 frames a fresh loop is at progress 0.1 and rests on
// p2, whereas the old loop would be at 0.6 and already under way.
TEST_F(TutorWorldHand, ANewGarageHintTakesOverTheHand) {
  t->ActivateWorldTutor(request(S::mergeDetails, p1, p2));
  frames(60);
  t->ActivateWorldTutor(request(S::drop1Detail, p2, p1));
  frames(12);
  EXPECT_NEAR(glm::length(handOnScreen() - screenOf(*p2)), 0.f, 1.f) << "the new hand starts on the new part";
  EXPECT_EQ(t->tutorContainer.myState, S::drop1Detail);
}

// A request made while hidden is kept, and its loop runs once the overlay is active. Sixty frames
// are half a loop, so the hand is midway between the parts.
TEST_F(TutorWorldHand, AGarageHintAskedWhileTheOverlayIsHiddenStartsWhenItShows) {
  t->gameObject().setActive(false);
  t->ActivateWorldTutor(request(S::mergeDetails, p1, p2));
  EXPECT_EQ(t->myState, S::mergeDetails);
  t->gameObject().setActive(true);
  frames(60);
  EXPECT_NEAR(glm::length(handOnScreen() - (screenOf(*p1) + screenOf(*p2)) * 0.5f), 0.f, 1.f);
}

// ActivateTutor carries no record, so a garage state set this way has no parts. The finished
// request must not leave its own behind for it.
TEST_F(TutorWorldHand, AGarageHintAskedWithoutARequestHasNoPartsToPointBetween) {
  t->ActivateWorldTutor(request(S::mergeDetails, p1, p2));
  t->DeactivateTutor(S::mergeDetails);
  t->ActivateTutor(S::mergeDetails);
  EXPECT_EQ(t->myState, S::mergeDetails);
  EXPECT_EQ(shown(), "") << "the old request's parts are not pointed at again";
}

// Two kinds of bad request are covered: a null record, and a record whose state exists but is no
// garage hint. Both are logged and leave the current state untouched.
TEST_F(TutorWorldHand, ABadWorldRequestIsRefusedWithAWarning) {
  t->ActivateTutor(S::singleHand);
  t->ActivateWorldTutor(nullptr);
  EXPECT_TRUE(log.contains("came without its record", eng::Log::Level::Warning));
  t->ActivateWorldTutor(request(S::raceSwipe, p1, p2));
  EXPECT_TRUE(log.contains("names state 3, which is not a garage hint", eng::Log::Level::Warning));
  EXPECT_EQ(t->myState, S::singleHand);
}

TEST(TutorHandMove, TheHandRestsAtBothEndsAndMovesSmoothlyBetween) {
  EXPECT_FLOAT_EQ(tutorPanelUI::HandMoveProgress(0.f), 0.f);
  EXPECT_FLOAT_EQ(tutorPanelUI::HandMoveProgress(0.2f), 0.f);
  EXPECT_FLOAT_EQ(tutorPanelUI::HandMoveProgress(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(tutorPanelUI::HandMoveProgress(0.8f), 1.f);
  EXPECT_FLOAT_EQ(tutorPanelUI::HandMoveProgress(1.f), 1.f);
  float last = 0.f;
  for (int i = 1; i <= 100; ++i) {
    const float p = tutorPanelUI::HandMoveProgress(static_cast<float>(i) / 100.f);
    // Equal neighbours are allowed, because the curve is flat while the hand rests at either end.
    EXPECT_GE(p, last);
    last = p;
  }
}

// The state rules must work without the picture. The hint is requested twice so that a second
// warning would be counted.
TEST_F(TutorPanel, AMissingHintPictureWarnsOnceAndTheRulesStillHold) {
  t->singleHandTutor = nullptr;
  t->singleHandImage = nullptr;
  t->ActivateTutor(S::singleHand);
  t->DeactivateTutor(S::singleHand);
  t->ActivateTutor(S::singleHand);
  EXPECT_EQ(t->myState, S::singleHand);
  int warnings = 0;
  for (const auto& l : log.captured()) warnings += l.text.find("singleHandTutor is not set") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// --- In the game, through the UI manager ---

class TutorPanelInTheGame : public GameSceneTest {
 protected:
  // The tweak runs before the boot checks the scene, so the UI manager takes the real overlay as
  // its tutorPanel from the start. The 45 frames let the opening fade-in finish.
  void bootWithOverlay() {
    sceneOptions o;
    o.tweak = [this] {
      rig.build(*engine, um->fpsObj->parent());
      um->tutorPanel = rig.tutor;
    };
    boot(smallSettings(), o);
    frames(45);
  }
  overlayRig rig;
};

TEST_F(TutorPanelInTheGame, HintsArriveThroughTheHubAndTheRaceButtonPointerOutlastsOthers) {
  bootWithOverlay();
  tutorPanelUI& t = *rig.tutor;
  EXPECT_EQ(t.camTransform, &lobby->myLobbyCam->transform()) << "world hints are seen through the lobby camera";
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, S::singleHand);
  EXPECT_EQ(t.myState, S::singleHand);
  em->InvokeEvent(EventTypes::MAKE_RACE_AVAILABLE);
  EXPECT_FALSE(t.gameObject().activeSelf()) << "the unlock page hides the overlay";
  em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, S::singleHand);
  // The end request is dropped, not queued: closing the page brings raceButtonTap, and the earlier
  // request is not replayed.
  EXPECT_EQ(t.myState, S::singleHand) << "requests wait while the race unlock page is up";
  racePage->onClose();
  EXPECT_TRUE(t.gameObject().activeSelf());
  EXPECT_EQ(t.myState, S::raceButtonTap);
  em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, S::singleHand);
  em->InvokeEvent(EventTypes::ACTIVATE_WORLD_TUTOR, std::make_shared<worldTutorContainer>());
  EXPECT_EQ(t.myState, S::raceButtonTap);
  um->PressRaceButton();
  EXPECT_EQ(t.myState, S::wait);
}
