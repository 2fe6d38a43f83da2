/*
 * Exercises three race overlays: the progress line with one marker per racer, the count-down
 * number and the title card. Each fixture builds a small canvas, wires the panel's pointers by
 * hand and lets the test drive it. The line is fed progress lists directly, while the count-down
 * and the card are stepped through time in fixed frames and sampled at chosen moments. Sizes,
 * positions and alphas are compared with tolerances, because a sample may fall up to about half a
 * frame from the moment it stands for.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/timerPanelUI.h"

namespace {

eng::GameObject& node(eng::Engine& e, eng::GameObject* parent, const std::string& name) {
  eng::GameObject& o = e.createObject(name, parent);
  o.addComponent<eng::RectTransform>(eng::Vec2(100.f));
  return o;
}

// The hero mark starts hidden, so building the line has to switch it on for marker 0 and can leave
// the rivals alone. The component finds image, text and mark through the pointers set here.
eng::GameObject& marker(eng::Engine& e) {
  eng::GameObject& o = node(e, nullptr, "marker");
  auto& m = o.addComponent<raceLinePrefabUI>();
  m.myImage = &node(e, &o, "badge").addComponent<eng::Image>();
  m.myText = &node(e, &o, "place").addComponent<eng::Text>();
  m.heroMark = &node(e, &o, "heroMark");
  m.heroMark->setActive(false);
  return o;
}

// Matches by text alone, whatever the level of the line, and counts a line once however often it
// holds the text.
int warningsWith(const eng::Log& log, const std::string& text) {
  int n = 0;
  for (const auto& l : log.captured()) n += l.text.find(text) != std::string::npos;
  return n;
}

}  // namespace

// --- Race line ---

class RaceLine : public EngineTest {
 protected:
  // With the ends at -400 and 400, a progress p belongs at x = -400 + 800 * p: 0.7 gives 160 and
  // 0.2 gives -240. The expected positions below come from this.
  void SetUp() override {
    eng::GameObject& canvas = engine->createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& root = node(*engine, &canvas, "raceLinePanel");
    line = &root.addComponent<raceLinePanelUI>();
    line->fillImage = &node(*engine, &root, "fill").addComponent<eng::Image>();
    line->container = &node(*engine, &root, "markers");
    line->leftLinePoint = eng::Vec3(-400.f, 0.f, 0.f);
    line->rightLinePoint = eng::Vec3(400.f, 0.f, 0.f);
    line->raceLinePrefab = eng::Template("marker", marker);
  }
  std::vector<std::string> numbers() const {
    std::vector<std::string> out;
    for (const raceLinePrefabUI* m : line->myPrefabs) out.push_back(m->myText->text);
    return out;
  }
  // The index is the racer's, with 0 for the hero, and not the child index in the container, which
  // runs the other way round.
  float x(size_t i) const { return line->myPrefabsTransform[i]->transform().localPosition().x; }
  raceLinePanelUI* line = nullptr;
};

TEST_F(RaceLine, TheHerosMarkerIsBuiltLastSoItDrawsOverTheRivalsAndIsTheOnlyOneMarked) {
  line->Init(3);
  ASSERT_EQ(line->myPrefabs.size(), 3u);
  ASSERT_EQ(line->myPrefabsTransform.size(), 3u);
  ASSERT_EQ(line->container->childCount(), 3u);
  // Reverse order: the last child is marker 0, the first child the last rival.
  EXPECT_EQ(&line->container->child(2), line->myPrefabsTransform[0]);
  EXPECT_EQ(&line->container->child(0), line->myPrefabsTransform[2]);
  for (size_t i = 0; i < 3; ++i) {
    // The two lists run in parallel, component and object of the same marker at the same index.
    // The position helper and the number helper each read one of them, so they would disagree if
    // the lists drifted apart.
    EXPECT_EQ(&line->myPrefabs[i]->gameObject(), line->myPrefabsTransform[i]);
    EXPECT_EQ(line->myPrefabs[i]->heroMark->activeSelf(), i == 0) << i;
    EXPECT_EQ(line->myPrefabsTransform[i]->transform().localScale(), eng::Vec3(1.f));
  }
}

TEST_F(RaceLine, ActivatingColoursTheHeroAndTheRivalsAndPutsEveryoneAtTheStart) {
  line->Init(3);
  // The markers are first moved off the start, the last one to -400 + 800 * 0.9 = 320; without
  // that, a reset by ActivateLine(false) could not be noticed.
  line->UpdateRaceLine({0.4f, 0.6f, 0.9f});
  line->ActivateLine(false);
  EXPECT_NEAR(x(2), 320.f, 1e-3f) << "switching the line off moves nothing";
  line->ActivateLine(true);
  EXPECT_EQ(line->myPrefabs[0]->myImage->color(), eng::Color(0.f, 1.f, 0.f, 1.f));
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(line->myPrefabs[i]->myImage->color(), eng::Color(1.f, 0.f, 0.f, 1.f));
  // At the start all three progresses are level, and level racers share the worst of their places,
  // which is 3.
  EXPECT_EQ(numbers(), (std::vector<std::string>{"3", "3", "3"}));
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(x(i), -400.f, 1e-3f) << i;
  EXPECT_FLOAT_EQ(line->fillImage->fillAmount(), 0.f);
}

TEST_F(RaceLine, MarkersFollowTheProgressesAndShowTheirPlaces) {
  struct row {
    std::vector<float> progs;
    std::vector<std::string> places;
    std::vector<float> xs;
    float fill;
  };
  const row rows[] = {
      {{0.5f, 0.7f, 0.2f}, {"2", "1", "3"}, {0.f, 160.f, -240.f}, 0.5f},
      // Level riders share the worst of their places.
      {{0.3f, 0.3f, 0.1f}, {"2", "2", "3"}, {-160.f, -160.f, -320.f}, 0.3f},
      {{1.f, 0.25f, 0.25f}, {"1", "3", "3"}, {400.f, -200.f, -200.f}, 1.f},
      // Beyond the ends a marker stays at the end it passed; the places still follow the values.
      {{1.4f, -0.2f, 0.6f}, {"1", "3", "2"}, {400.f, -400.f, 80.f}, 1.f},
  };
  line->Init(3);
  line->ActivateLine(true);
  // The rows run on one line without a reset, so each result must come from its own list alone and
  // not from where the markers stood before. The fill follows the hero's progress, held between 0
  // and 1: a hero at 1.4 gives a full bar.
  for (const row& r : rows) {
    line->UpdateRaceLine(r.progs);
    EXPECT_EQ(numbers(), r.places) << r.progs[0];
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(x(i), r.xs[i], 1e-3f) << r.progs[0] << " marker " << i;
    EXPECT_FLOAT_EQ(line->fillImage->fillAmount(), r.fill) << r.progs[0];
  }
  // Progress outside 0 to 1 is held at the ends without a message; just a value that is not finite
  // earns a warning.
  EXPECT_EQ(log.captured().size(), 0u);
}

TEST_F(RaceLine, AProgressListOfTheWrongLengthIsIgnoredWithOneWarning) {
  line->Init(3);
  line->ActivateLine(true);
  // A valid list first gives the line a known state, which each bad list must then leave
  // untouched: numbers, positions and fill. An empty, a short and a long list share one warning.
  line->UpdateRaceLine({0.5f, 0.7f, 0.2f});
  for (const std::vector<float>& bad : {std::vector<float>{}, std::vector<float>{0.9f},
                                        std::vector<float>{0.9f, 0.9f, 0.9f, 0.9f}}) {
    line->UpdateRaceLine(bad);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "1", "3"})) << bad.size();
    EXPECT_NEAR(x(1), 160.f, 1e-3f) << bad.size();
    EXPECT_FLOAT_EQ(line->fillImage->fillAmount(), 0.5f) << bad.size();
  }
  EXPECT_EQ(warningsWith(log, "UNCORRECT RACE LINE COUNT"), 1) << "fed every frame, it would flood the log";
}

TEST_F(RaceLine, AProgressThatIsNotANumberShowsThatRacerAtTheStart) {
  line->Init(2);
  line->ActivateLine(true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN is ranked and drawn as a progress of 0, so the rival at 0.5 leads and the hero stands at
  // -400 with an empty bar. Ordering by NaN itself would give no dependable places.
  line->UpdateRaceLine({nan, 0.5f});
  EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "1"}));
  EXPECT_NEAR(x(0), -400.f, 1e-3f);
  EXPECT_FLOAT_EQ(line->fillImage->fillAmount(), 0.f);
  // Infinity too counts as the start and not as the far end, so this racer comes second behind
  // 0.5. It is the second bad list, and the total stays at one warning.
  line->UpdateRaceLine({0.5f, inf});
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(warningsWith(log, "not a finite number"), 1);
}

TEST_F(RaceLine, AMissingTemplateOrANegativeCountLeavesAnEmptyLineThatSaysSo) {
  line->Init(-2);
  EXPECT_TRUE(line->myPrefabs.empty());
  EXPECT_EQ(warningsWith(log, "-2 racers"), 1);
  // This template yields an object without the marker component, so Init must give up with both
  // lists empty and not keep a marker it cannot drive.
  line->raceLinePrefab = eng::Template("bare", [](eng::Engine& e) -> eng::GameObject& { return node(e, nullptr, "x"); });
  line->Init(2);
  EXPECT_TRUE(line->myPrefabs.empty());
  EXPECT_TRUE(line->myPrefabsTransform.empty());
  EXPECT_EQ(warningsWith(log, "builds no raceLinePrefabUI"), 1);
  line->ActivateLine(true);
  // With no markers the expected length is 0, so a list of one is a mismatch and is reported like
  // any other. Activating the empty line just before has to pass without touching a marker.
  line->UpdateRaceLine({0.5f});
  EXPECT_EQ(warningsWith(log, "UNCORRECT RACE LINE COUNT"), 1);
}

// --- Count-down ---

class CountDown : public EngineTest {
 protected:
  // The text sits on the same object that is scaled and hidden, so one object carries number, size
  // and visibility. It starts hidden, which makes showing it the job of ActivateTimer.
  void SetUp() override {
    eng::GameObject& canvas = engine->createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& root = node(*engine, &canvas, "timerPanel");
    timer = &root.addComponent<timerPanelUI>();
    timer->myTransform = &node(*engine, &root, "number");
    timer->myText = &timer->myTransform->addComponent<eng::Text>();
    timer->myTransform->setActive(false);
  }
  float pop() const { return timer->myTransform->transform().localScale().x; }
  timerPanelUI* timer = nullptr;
};

TEST_F(CountDown, ThreeStepsShowThreeTwoOneEachGrowingAndShrinkingThenTheNumberHides) {
  constexpr float dt = 0.01f;
  // Three steps of 1.5 s make 4.5 s. Within a step the number grows for 0.75 s and shrinks for
  // 0.75 s, so 1.875 s is 0.375 s into the second step: a "2" at half size.
  timer->ActivateTimer(3, 1.5f);
  ASSERT_TRUE(timer->myTransform->activeSelf());
  EXPECT_EQ(timer->myText->text, "3");
  EXPECT_FLOAT_EQ(pop(), 0.f);
  // What a player sees at a moment of each step: the number and how big it is.
  struct moment {
    float at;
    const char* number;
    float scale;
  };
  const moment moments[] = {
      {0.375f, "3", 0.5f}, {0.75f, "3", 1.f},  {1.125f, "3", 0.5f}, {1.875f, "2", 0.5f},
      {2.25f, "2", 1.f},   {3.375f, "1", 0.5f}, {3.75f, "1", 1.f},   {4.125f, "1", 0.5f},
  };
  float now = 0.f;
  for (const moment& m : moments) {
    // Stops at the frame nearest the wanted moment. The half-frame margin keeps the rounding error
    // of the summed dt from adding or losing a frame.
    while (now + dt * 0.5f < m.at) {
      frames(1, dt);
      now += dt;
    }
    EXPECT_EQ(timer->myText->text, m.number) << m.at;
    EXPECT_NEAR(pop(), m.scale, 0.02f) << m.at;
    EXPECT_TRUE(timer->myTransform->activeSelf()) << m.at;
  }
  int extra = 0;
  // The cap of 1000 frames turns a count-down that never hides into a failed check instead of an
  // endless loop.
  while (timer->myTransform->activeSelf() && extra < 1000) {
    frames(1, dt);
    now += dt;
    ++extra;
  }
  EXPECT_GE(now, 4.5f - 1e-3f) << "the count-down ended early";
  EXPECT_LE(now, 4.5f + 2.f * dt) << "4.5 s plus at most a frame (and the frame it waits before ending)";
  EXPECT_FLOAT_EQ(pop(), 0.f);
}

TEST_F(CountDown, TheNumberChangesOnlyWhileItIsAtItsSmallest) {
  constexpr float dt = 1.f / 60.f;
  timer->ActivateTimer(3, 1.5f);
  std::string last = timer->myText->text;
  float lastPop = pop();
  for (int i = 0; i < 300 && timer->myTransform->activeSelf(); ++i) {
    frames(1, dt);
    if (timer->myText->text != last) {
      // Compares the size one frame before the change, since that is what was last seen with the
      // old number. At 60 frames a second a steady shrink over 0.75 s loses about 0.022 a frame,
      // so 0.05 leaves room for about two frames.
      EXPECT_LT(lastPop, 0.05f) << "changed from " << last << " to " << timer->myText->text;
      last = timer->myText->text;
    }
    lastPop = pop();
  }
  EXPECT_FALSE(timer->myTransform->activeSelf());
}

// No steps, no duration and a NaN duration are each refused while the number stays hidden. Every
// refused call warns here, three in total, because a count-down is started once and not fed each
// frame.
TEST_F(CountDown, ACountDownThatCannotBeShownIsRefusedWithAWarning) {
  for (auto [numbers, time] : {std::pair{0, 1.5f}, std::pair{3, 0.f}, std::pair{3, std::nanf("")}}) {
    timer->ActivateTimer(numbers, time);
    EXPECT_FALSE(timer->myTransform->activeSelf()) << numbers << " " << time;
  }
  EXPECT_EQ(warningsWith(log, "cannot be shown"), 3);
}

// --- Title card ---

class TitleCard : public EngineTest {
 protected:
  // The panel is switched off before Init, so Init has to work on an inactive object, and
  // ActivatePanelText has to switch it on. The band's colour has different values per channel,
  // which lets the tests see that just the alpha is animated.
  void SetUp() override {
    eng::GameObject& canvas = engine->createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& root = node(*engine, &canvas, "raceTextPanel");
    card = &root.addComponent<raceTextPanelUI>();
    card->bkgImage = &node(*engine, &root, "bkg").addComponent<eng::Image>(eng::Color(0.1f, 0.2f, 0.3f, 0.9f));
    card->parentText = &node(*engine, &root, "texts");
    card->raceText = &node(*engine, card->parentText, "title").addComponent<eng::Text>();
    card->descriptionText = &node(*engine, card->parentText, "description").addComponent<eng::Text>();
    root.setActive(false);
    card->Init();
  }
  // Title and description are both children of the object measured here, so one slide moves them
  // together.
  float cardX() const { return card->parentText->transform().localPosition().x; }
  eng::Color band() const { return card->bkgImage->color(); }
  // Takes a time since the first step, not a duration: now_ is kept between calls, so successive
  // targets must rise. An earlier target simply runs no frames.
  void runTo(float t) {
    while (now_ + 0.005f < t) {
      frames(1, 0.01f);
      now_ += 0.01f;
    }
  }
  raceTextPanelUI* card = nullptr;
  float now_ = 0.f;
};

TEST_F(TitleCard, InitClearsTheBandAndParksTheCardOffScreenOnTheRight) {
  EXPECT_FLOAT_EQ(band().a, 0.f);
  EXPECT_FLOAT_EQ(band().r, 0.1f) << "only the alpha goes";
  EXPECT_FLOAT_EQ(cardX(), 1500.f);
}

TEST_F(TitleCard, TheCardSlidesInHoldsAndLeavesWhileTheBandDarkensAndClears) {
  // The 2 s apply to each phase: slide in until 2 s, hold until 4 s, slide out until 6 s. The card
  // goes from 1500 through 0 to -1500, passing -750 at 5 s, while the band's alpha climbs to 0.7
  // and falls back to 0.
  card->ActivatePanelText(2.f, "ROOKIE RUN 1", "Beat two rookies");
  EXPECT_TRUE(card->gameObject().activeInHierarchy());
  EXPECT_EQ(card->raceText->text, "ROOKIE RUN 1");
  EXPECT_EQ(card->descriptionText->text, "Beat two rookies");
  struct moment {
    float at;
    bool placed;  // the slide is at a known place (mid-slide the overshoot is the ease's business)
    float x, alpha;
  };
  const moment moments[] = {
      // Half-way through the exponential fade.
      {1.f, false, 0.f, 0.35f}, {2.f, true, 0.f, 0.7f},        {3.f, true, 0.f, 0.7f},
      {4.f, true, 0.f, 0.7f},   {5.f, true, -750.f, 0.35f}, {6.f, true, -1500.f, 0.f},
  };
  for (const moment& m : moments) {
    runTo(m.at);
    if (m.placed) {
      EXPECT_NEAR(cardX(), m.x, 2.f) << m.at;
    }
    EXPECT_NEAR(band().a, m.alpha, 0.02f) << m.at;
    EXPECT_FLOAT_EQ(band().g, 0.2f) << m.at;
  }
}

TEST_F(TitleCard, TheSlideOvershootsTheMiddleOnTheWayIn) {
  card->ActivatePanelText(2.f, "A", "B");
  // Tracks the leftmost point over 200 frames, the full 2 s of the slide in. Starting from the
  // parked position keeps the minimum meaningful from the first frame.
  float least = 1500.f;
  for (int i = 0; i < 200; ++i) {
    frames(1, 0.01f);
    least = std::min(least, cardX());
  }
  EXPECT_LT(least, -10.f) << "a back-out ease passes its target before it settles";
  EXPECT_NEAR(cardX(), 0.f, 1.f);
}

TEST_F(TitleCard, SkippingHidesTheCardAndTheBandWhileTheirTweensRunOnUnseen) {
  card->ActivatePanelText(2.f, "A", "B");
  // Half a second in, the slide is still on its way, so movement after the skip can be told from a
  // card that has already settled.
  frames(50, 0.01f);
  card->DeactivatePanelText();
  EXPECT_FALSE(card->parentText->activeSelf());
  EXPECT_FALSE(card->bkgImage->gameObject().activeSelf());
  const float before = cardX();
  frames(100, 0.01f);
  EXPECT_LT(cardX(), before) << "the slide carries on behind the scenes";
}
