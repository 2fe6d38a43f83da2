/*
 * Checks the speedometer dial and the speed pop-up label by stepping frames of 1/60 s and reading
 * back rotations, fills, colours, texts and positions. A rig builds the dial piece by piece; Init
 * then sets the multiplier, ActivateSpeed sets the limits, and SpeedUpdate feeds speed and nitro,
 * in that order. Timed effects such as the flicker, the slide and the pulse advance only with
 * frames, so the tests turn seconds into frame counts with a little slack. The dial is also driven
 * through the UI manager in a booted game scene, and the pop-up is followed from its first frame
 * until it is switched off.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/speedPopUpView.h"
#include "game/ui/speedomentrUI.h"

namespace {

// Three distinct colours, so a reading of the gauge tells which of them was written last.
const eng::Color kNormal(0.f, 0.f, 1.f, 1.f);
const eng::Color kRecharge1(1.f, 0.f, 0.f, 1.f);
const eng::Color kRecharge2(0.5f, 0.f, 0.f, 1.f);

// A dial with every piece the speedometer drives, on a screen canvas.
struct dialRig {
  speedomentrUI* dial = nullptr;
  // Child of the needle that the race clip turns; stays null when the rig is built without the
  // animation.
  eng::GameObject* shiver = nullptr;

  static eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const std::string& name) {
    eng::GameObject& o = e.createObject(name, &parent);
    o.addComponent<eng::RectTransform>(eng::Vec2(100.f));
    return o;
  }

  void build(eng::Engine& e, bool withAnim = true) {
    eng::GameObject& canvas = e.createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& root = node(e, canvas, "speedPanel");
    dial = &root.addComponent<speedomentrUI>();
    dial->nitroParent = &node(e, root, "nitroParent");
    dial->nitroText = &node(e, *dial->nitroParent, "nitroText").addComponent<eng::Text>();
    dial->nitroName = &node(e, *dial->nitroParent, "nitroName");
    dial->nitroFillImage = &node(e, *dial->nitroParent, "nitroFill").addComponent<eng::Image>();
    dial->speedText = &node(e, root, "speedText").addComponent<eng::Text>();
    dial->arrow = &node(e, root, "arrow");
    // The order of the images is the order of the expected fills: zone 0 is the narrowest, at
    // 0.16, and zone 2 the widest, at 0.5.
    for (int i = 0; i < 3; ++i)
      dial->partFillImages.push_back(&node(e, root, "zone" + std::to_string(i)).addComponent<eng::Image>());
    dial->nitroNormalColor = kNormal;
    dial->nitroRechargeColor1 = kRecharge1;
    dial->nitroRechargeColor2 = kRecharge2;
    dial->flickerTime = 0.1f;
    // Leaves arrowAnim null, which the dial accepts, so a rig without animation still counts as
    // complete.
    if (!withAnim) return;
    shiver = &node(e, *dial->arrow, "shiver");
    auto clip = std::make_shared<eng::AnimationClip>();
    // The dial starts the clip by this name, so a clip under another name would only bring a
    // warning.
    clip->name = speedomentrUI::kArrowRaceClip;
    clip->length = 0.2f;
    const eng::Vec3 a(0.f, 0.f, 0.f), b(0.f, 0.f, 5.f);
    // Only the rotation is keyed: from 0 to 5 degrees about Z at 0.1 s, halfway through the clip.
    // It moves the child and not the needle itself, whose own rotation shows the speed.
    clip->key("shiver", 0.f, nullptr, &a, nullptr).key("shiver", 0.1f, nullptr, &b, nullptr);
    dial->arrowAnim = &dial->arrow->addComponent<eng::ClipPlayer>();
    dial->arrowAnim->addClip(clip);
  }
};

// The needle's turn about Z, from the rotation itself (a half turn's Euler angles may read back otherwise).
float needleDegrees(const speedomentrUI& d) {
  const eng::Quat q = d.arrow->transform().localRotation();
  // For a turn about Z the quaternion holds z = sin(a/2) and w = cos(a/2), so atan2 gives half the
  // angle. At 90 degrees both are about 0.707, atan2 gives 45, and doubling restores 90.
  return glm::degrees(2.f * std::atan2(q.z, q.w));
}

std::vector<float> zones(const speedomentrUI& d) {
  std::vector<float> out;
  for (const eng::Image* z : d.partFillImages) out.push_back(z->fillAmount());
  return out;
}

}  // namespace

class Speedometer : public EngineTest {
 protected:
  // Only builds the pieces. A test has to call Init and ActivateSpeed itself, mostly through
  // activate(), before it feeds speeds.
  void SetUp() override {
    rig.build(*engine);
    d = rig.dial;
  }
  // The dial of the default content: a top speed of 40 shown as 120, nitro 100.
  void activate(bool blockNitro = false, bool moveNitro = false) {
    // Init comes first because ActivateSpeed already writes the top number with the multiplier: 40
    // x 3 = 120.
    d->Init(3.f);
    d->ActivateSpeed(40, 100, blockNitro, moveNitro);
  }
  eng::Color gauge() const { return d->nitroFillImage->color(); }
  eng::Vec3 nitroPlace() const { return d->nitroParent->transform().localPosition(); }
  float nitroScale() const { return d->nitroParent->transform().localScale().x; }
  dialRig rig;
  speedomentrUI* d = nullptr;
};

// --- Needle, number and zones ---

TEST_F(Speedometer, TheNeedleSweepsToTheTopSpeedAndTheZonesNarrowOnlyBeyondIt) {
  activate();
  struct speedRow {
    float speed;
    float needle;
    const char* number;
    // The zones shrink in a straight line between the top speed and twice the top speed, then
    // stop. At 60, halfway from 40 to 80, zone 0 is midway between 0.16 and 0.06, which is 0.11;
    // at 40.5 the share is 0.0125, giving 0.16 - 0.1 x 0.0125 = 0.15875.
    std::vector<float> zones;
    bool beyond;
  };
  // The needle turns by speed / 40 x 180 degrees and stops at 180, so 10 gives 45. Up to the top
  // speed the text stays at the top number, and only beyond it does the text follow the speed.
  const speedRow rows[] = {
      {0.f, 0.f, "120", {0.16f, 0.33f, 0.5f}, false},
      {10.f, 45.f, "120", {0.16f, 0.33f, 0.5f}, false},
      {20.f, 90.f, "120", {0.16f, 0.33f, 0.5f}, false},
      // Exactly the top speed: the top number, the needle pegged, the zones untouched.
      {40.f, 180.f, "120", {0.16f, 0.33f, 0.5f}, false},
      // Just above: the number follows the speed (121.5 goes to the even 122) and the zones begin to narrow.
      {40.5f, 180.f, "122", {0.15875f, 0.327875f, 0.496875f}, true},
      {60.f, 180.f, "180", {0.11f, 0.245f, 0.375f}, true},
      {80.f, 180.f, "240", {0.06f, 0.16f, 0.25f}, true},
      {200.f, 180.f, "600", {0.06f, 0.16f, 0.25f}, true},
  };
  for (const speedRow& r : rows) {
    d->SpeedUpdate(r.speed, 50.f);
    EXPECT_NEAR(needleDegrees(*d), r.needle, 1e-3f) << r.speed;
    EXPECT_EQ(d->speedText->text, r.number) << r.speed;
    EXPECT_EQ(d->blocksChange, r.beyond) << r.speed;
    // The stored speed is not capped, although the needle and the zones are.
    EXPECT_FLOAT_EQ(d->curSpeed, r.speed);
    const std::vector<float> got = zones(*d);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], r.zones[i], 1e-5f) << r.speed << " zone " << i;
  }
}

TEST_F(Speedometer, ZonesKeepTheirLastWidthWhenTheSpeedDropsBackUntilTheNextActivation) {
  activate();
  d->SpeedUpdate(60.f, 50.f);
  // The needle does follow the drop, to 30 / 40 x 180 = 135 degrees, while the zones keep the
  // width they had at 60.
  d->SpeedUpdate(30.f, 50.f);
  EXPECT_NEAR(zones(*d)[0], 0.11f, 1e-5f) << "below the top speed the zones are not recomputed";
  EXPECT_NEAR(needleDegrees(*d), 135.f, 1e-3f);
  d->ActivateSpeed(40, 100, false, false);
  EXPECT_EQ(zones(*d), (std::vector<float>{0.16f, 0.33f, 0.5f}));
}

TEST_F(Speedometer, TheTopSpeedNumberRoundsHalvesToTheEvenNumber) {
  struct roundRow {
    float multiplier;
    int maxSpeed;
    const char* shown;
  };
  // The products 2.5, 7.5 and 2.5 again are exact halves and go to 2, 8 and 2, the even
  // neighbours; rounding halves up would give 3, 8 and 3.
  const roundRow rows[] = {{2.5f, 1, "2"}, {2.5f, 3, "8"}, {3.f, 40, "120"}, {0.5f, 5, "2"}, {1.f, 0, "0"}};
  for (const roundRow& r : rows) {
    d->Init(r.multiplier);
    d->ActivateSpeed(r.maxSpeed, 10, false, false);
    EXPECT_EQ(d->speedText->text, r.shown) << r.multiplier << " x " << r.maxSpeed;
    // Activation shows the top number while the current speed starts at zero, so the text is not
    // the speed at that moment.
    EXPECT_FLOAT_EQ(d->curSpeed, 0.f);
    EXPECT_FLOAT_EQ(d->maxSpeed, static_cast<float>(r.maxSpeed));
  }
}

TEST_F(Speedometer, ADialWithoutATopSpeedPegsAnyMotionAndKeepsItsZones) {
  d->Init(3.f);
  d->ActivateSpeed(0, 10, false, false);
  d->SpeedUpdate(0.f, 5.f);
  EXPECT_NEAR(needleDegrees(*d), 0.f, 1e-3f);
  // With a top speed of 0 there is no share to compute, so a positive speed counts as beyond the
  // top: the needle goes to its end stop and the text shows 5 x 3. The zones have no range to
  // shrink over and keep their full width.
  d->SpeedUpdate(5.f, 5.f);
  EXPECT_NEAR(needleDegrees(*d), 180.f, 1e-3f);
  EXPECT_EQ(d->speedText->text, "15");
  EXPECT_EQ(zones(*d), (std::vector<float>{0.16f, 0.33f, 0.5f}));
}

TEST_F(Speedometer, ASpeedOrNitroThatIsNotANumberReadsAsStandingStillWithOneWarning) {
  activate();
  d->SpeedUpdate(30.f, 50.f);
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    // Speed and nitro are both broken in each call, so the loop feeds six bad numbers, and the
    // check at the end still allows a single warning.
    d->SpeedUpdate(bad, bad);
    EXPECT_FLOAT_EQ(d->curSpeed, 0.f);
    EXPECT_FLOAT_EQ(d->curNitro, 0.f);
    EXPECT_NEAR(needleDegrees(*d), 0.f, 1e-3f);
    // A speed read as zero shows the top number, just as a standing bike does.
    EXPECT_EQ(d->speedText->text, "120");
    EXPECT_EQ(d->nitroText->text, "0/100");
  }
  int warnings = 0;
  for (const auto& l : log.captured()) warnings += l.text.find("not a finite number") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "a broken feed every frame would otherwise flood the log";
}

// --- Nitro gauge ---

TEST_F(Speedometer, TheGaugeShowsTheWholeNitroAndFillsByItsShareOfTheMaximum) {
  activate();
  struct nitroRow {
    float nitro;
    const char* text;
    float fill;
  };
  // The amount is cut toward zero before the fill is worked out: 12.9 becomes 12 and fills 0.12,
  // not 0.129, and -0.5 reads as 0. The fill is held between 0 and 1, but the text is not, so 150
  // and -3 appear as they are.
  const nitroRow rows[] = {{12.9f, "12/100", 0.12f}, {0.f, "0/100", 0.f},   {100.f, "100/100", 1.f},
                           {150.f, "150/100", 1.f},  {-0.5f, "0/100", 0.f}, {-3.f, "-3/100", 0.f},
                           {99.99f, "99/100", 0.99f}};
  for (const nitroRow& r : rows) {
    d->SpeedUpdate(10.f, r.nitro);
    EXPECT_EQ(d->nitroText->text, r.text) << r.nitro;
    EXPECT_NEAR(d->nitroFillImage->fillAmount(), r.fill, 1e-5f) << r.nitro;
  }
}

TEST_F(Speedometer, ActivatingResetsTheNitroScaleAndTheCaption) {
  activate();
  // Puts the gauge into its recharge look first, so the activation below has something to undo.
  d->SetNitroColor(true);
  d->ActivateSpeed(40, 60, false, false);
  EXPECT_FLOAT_EQ(d->curNitro, 60.f);
  EXPECT_FLOAT_EQ(d->maxNitro, 60.f);
  EXPECT_FALSE(d->nitroRecharge);
  EXPECT_TRUE(d->nitroName->activeSelf());
  EXPECT_FALSE(d->nitroText->gameObject().activeSelf());
  EXPECT_EQ(gauge(), kNormal);
}

TEST_F(Speedometer, WhileRechargingTheGaugeAlternatesItsTwoColoursStartingWithTheFirst) {
  activate();
  d->SetNitroColor(true);
  EXPECT_TRUE(d->nitroRecharge);
  EXPECT_TRUE(d->nitroText->gameObject().activeSelf()) << "the amount replaces the caption";
  EXPECT_FALSE(d->nitroName->activeSelf());
  // Starts with the colour on show and grows only when it changes, so the list holds the sequence
  // of colours and not one entry per frame.
  std::vector<eng::Color> changes{gauge()};
  for (int i = 0; i < 60; ++i) {
    frames(1);
    if (gauge() != changes.back()) changes.push_back(gauge());
  }
  // A change each time 0.1 s has passed: eight to ten in a second of 1/60 s frames.
  ASSERT_GE(changes.size(), 9u);
  EXPECT_EQ(changes[0], kNormal) << "the first interval still shows the normal colour";
  // Entry 0 is the normal colour, so odd entries must be the first recharge colour and even ones
  // the second.
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i], i % 2 ? kRecharge1 : kRecharge2) << i;
  EXPECT_LE(changes.size(), 11u) << "one flicker, not two";

  d->SetNitroColor(false);
  EXPECT_EQ(gauge(), kNormal);
  EXPECT_FALSE(d->nitroText->gameObject().activeSelf());
  EXPECT_TRUE(d->nitroName->activeSelf());
  // Half a second spans several flicker intervals, long enough for one still running to show
  // itself.
  frames(30);
  EXPECT_EQ(gauge(), kNormal) << "the flicker ended with the recharge";
}

TEST_F(Speedometer, AskingForTheRechargeTwiceStillFlickersAtOneRate) {
  activate();
  d->SetNitroColor(true);
  // Past the first change, so a second flicker would start over at the first colour, out of step.
  frames(10);
  d->SetNitroColor(true);
  // false then true within one frame: the running flicker picks the flag up again.
  d->SetNitroColor(false);
  d->SetNitroColor(true);
  std::vector<int> changedAt;
  eng::Color last = gauge();
  for (int i = 0; i < 60; ++i) {
    frames(1);
    if (gauge() != last) changedAt.push_back(i);
    last = gauge();
  }
  ASSERT_GE(changedAt.size(), 8u);
  // A second flicker, out of step with the first, would change the colour in between.
  for (size_t i = 1; i < changedAt.size(); ++i) {
    // An interval of 0.1 s is six frames, or seven when the timer just misses a frame. Changes
    // from a second flicker would fall in between and make shorter gaps.
    EXPECT_GE(changedAt[i] - changedAt[i - 1], 6) << i;
    EXPECT_LE(changedAt[i] - changedAt[i - 1], 7) << i;
  }
}

TEST_F(Speedometer, StoppingARechargeThatNeverFlickeredOnlyResetsColourAndCaption) {
  activate();
  // Sets a recharge colour by hand with no flicker running, so the return to normal can be seen.
  d->nitroFillImage->setColor(kRecharge2);
  d->SetNitroColor(false);
  EXPECT_EQ(gauge(), kNormal);
  EXPECT_FALSE(d->nitroRecharge);
  EXPECT_TRUE(d->nitroName->activeSelf());
  EXPECT_FALSE(d->nitroText->gameObject().activeSelf());
}

TEST_F(Speedometer, TheFlickerPausesWhileTheDialIsHiddenAndGoesOnWhenItShows) {
  activate();
  d->SetNitroColor(true);
  frames(10);
  d->gameObject().setActive(false);
  // Ten frames are past the first change, so the held colour is a recharge colour and differs from
  // a gauge that was reset.
  const eng::Color held = gauge();
  frames(30);
  EXPECT_EQ(gauge(), held);
  EXPECT_TRUE(d->nitroRecharge);
  d->gameObject().setActive(true);
  int changes = 0;
  eng::Color last = gauge();
  for (int i = 0; i < 30; ++i) {
    frames(1);
    changes += gauge() != last;
    last = gauge();
  }
  // Thirty visible frames leave room for four or five changes; three allows for the part of an
  // interval that was under way when the dial was hidden.
  EXPECT_GE(changes, 3);
}

TEST_F(Speedometer, ARechargeAskedForWhileHiddenFlickersOnceTheDialShows) {
  activate();
  d->gameObject().setActive(false);
  d->SetNitroColor(true);
  frames(30);
  EXPECT_EQ(gauge(), kNormal);
  d->gameObject().setActive(true);
  frames(30);
  // Which of the two recharge colours is on show depends on the timing, so the check only rules
  // out the normal one.
  EXPECT_NE(gauge(), kNormal) << "the recharge was not lost while the dial was away";
}

// --- Nitro block ---

TEST_F(Speedometer, TheNitroBlockIsTuckedAwayWithoutNitroAndSlidesUpWhenAsked) {
  activate(true, false);
  EXPECT_EQ(nitroPlace(), eng::Vec3(0.f, -100.f, 0.f)) << "blocked, placed at once";
  d->ActivateSpeed(40, 100, false, true);
  EXPECT_EQ(nitroPlace().y, -100.f) << "a slide starts where the block is";
  // The slide lasts half a second, 30 frames. After 15 the block must be strictly between its
  // ends, and 20 more carry it past the finish.
  frames(15);
  EXPECT_GT(nitroPlace().y, -100.f);
  EXPECT_LT(nitroPlace().y, 0.f);
  frames(20);
  EXPECT_EQ(nitroPlace(), eng::Vec3(0.f)) << "in place after half a second";
  d->ActivateSpeed(40, 100, false, true);
  frames(40);
  EXPECT_EQ(nitroPlace(), eng::Vec3(0.f)) << "later slides keep it where it is";
}

TEST_F(Speedometer, PlacingTheBlockAtOnceStopsASlideOnItsWay) {
  activate(true, false);
  d->ActivateSpeed(40, 100, false, true);
  frames(10);
  d->ActivateSpeed(40, 100, true, false);
  EXPECT_EQ(nitroPlace(), eng::Vec3(0.f, -100.f, 0.f));
  // The interrupted slide had about 20 frames left, so 30 are enough for a leftover one to reach
  // the top and be noticed.
  frames(30);
  EXPECT_EQ(nitroPlace(), eng::Vec3(0.f, -100.f, 0.f)) << "the old slide does not carry it back up";
}

TEST_F(Speedometer, ANitroTapPulsesTheBlockTo110PercentAndBack) {
  activate();
  d->MakeNitroTap();
  // Taking a sample before the first frame makes the index equal to the frames elapsed, so the
  // peak at 0.1 s is expected at index 6.
  std::vector<float> scales{nitroScale()};
  for (int i = 0; i < 16; ++i) {
    frames(1);
    scales.push_back(nitroScale());
  }
  size_t peak = 0;
  for (size_t i = 0; i < scales.size(); ++i)
    if (scales[i] > scales[peak]) peak = i;
  EXPECT_NEAR(static_cast<double>(peak), 6.0, 1.0) << "the top comes after 0.1 s";
  EXPECT_NEAR(scales[peak], 1.1f, 0.01f);
  EXPECT_FLOAT_EQ(scales.back(), 1.f);
}

TEST_F(Speedometer, TapsFasterThanThePulseNeverGrowTheBlockBeyondThePulse) {
  activate();
  float biggest = 0.f;
  for (int i = 0; i < 20; ++i) {
    d->MakeNitroTap();
    // The next tap comes after two frames, well inside a pulse that needs about twelve. If a tap
    // scaled up from the current size, the growth would add up beyond 1.1.
    frames(2);
    biggest = std::max(biggest, nitroScale());
  }
  frames(20);
  EXPECT_LE(biggest, 1.1f + 1e-4f);
  EXPECT_FLOAT_EQ(nitroScale(), 1.f);
}

// --- Race animation ---

TEST_F(Speedometer, TheNeedleAnimationPlaysOnlyDuringARace) {
  // Switched on by hand, so the check below sees Init turn it off rather than a state it already
  // had.
  rig.dial->arrowAnim->setEnabled(true);
  activate();
  EXPECT_FALSE(d->arrowAnim->enabled()) << "Init switches it off";
  d->ActivateRace(true);
  EXPECT_TRUE(d->arrowAnim->enabled());
  EXPECT_TRUE(d->arrowAnim->isPlaying());
  EXPECT_EQ(d->arrowAnim->current(), speedomentrUI::kArrowRaceClip);
  // Three frames are 0.05 s, on the way to the key at 0.1 s, so the child must have left its rest
  // rotation.
  frames(3);
  EXPECT_NE(rig.shiver->transform().localRotation(), eng::identityQuat()) << "the clip moves the needle's child";
  d->ActivateRace(false);
  EXPECT_FALSE(d->arrowAnim->enabled());
}

TEST_F(Speedometer, ANeedleAnimationWithoutItsClipWarnsAndTheRaceGoesOn) {
  eng::GameObject& other = engine->createObject("other");
  // This player holds no clip, so the request for the race clip finds nothing to play.
  d->arrowAnim = &other.addComponent<eng::ClipPlayer>();
  activate();
  d->ActivateRace(true);
  EXPECT_TRUE(log.contains("no clip 'arrowRace'", eng::Log::Level::Warning));
  d->arrowAnim = nullptr;
  d->ActivateRace(true);
  d->SpeedUpdate(20.f, 50.f);
  EXPECT_NEAR(needleDegrees(*d), 90.f, 1e-3f) << "a dial without the animation works as before";
}

// --- A dial with pieces missing ---

TEST_F(Speedometer, ADialMissingAPieceSaysWhichAndStaysStill) {
  struct brokenRow {
    const char* piece;
    std::function<void(speedomentrUI&)> breakIt;
  };
  const brokenRow rows[] = {
      {"nitroText is not set", [](speedomentrUI& s) { s.nitroText = nullptr; }},
      {"arrow is not set", [](speedomentrUI& s) { s.arrow = nullptr; }},
      {"partFillImages holds 2 zone images instead of 3", [](speedomentrUI& s) { s.partFillImages.pop_back(); }},
      {"a zone image of partFillImages is not set", [](speedomentrUI& s) { s.partFillImages[1] = nullptr; }},
  };
  for (const brokenRow& r : rows) {
    dialRig broken;
    broken.build(*engine, false);
    // The piece is removed before Init, because Init is what checks the pieces and reports the one
    // at fault.
    r.breakIt(*broken.dial);
    broken.dial->Init(3.f);
    EXPECT_TRUE(log.contains(r.piece, eng::Log::Level::Error)) << r.piece;
    // Each later call must do nothing on a dial that failed the check, even where the pieces it
    // needs are there. The empty speed text and the unset recharge flag show that.
    broken.dial->ActivateSpeed(40, 100, false, true);
    broken.dial->SpeedUpdate(20.f, 50.f);
    broken.dial->SetNitroColor(true);
    broken.dial->MakeNitroTap();
    frames(2);
    EXPECT_EQ(broken.dial->speedText->text, "") << r.piece;
    EXPECT_FALSE(broken.dial->nitroRecharge) << r.piece;
  }
}

// --- Through the UI manager ---

class SpeedometerInTheGame : public GameSceneTest {
 protected:
  void bootWithDial(std::shared_ptr<gameplaySettingsSO> settings) {
    sceneOptions o;
    // The tweak runs during boot, so the rig's dial stays null until boot is under way.
    o.tweak = [this] {
      rig.build(*engine);
      um->speedPanel = rig.dial;
    };
    boot(std::move(settings), o);
  }
  dialRig rig;
};

TEST_F(SpeedometerInTheGame, TheLobbyShowsTheDialWithTheWholePartsOfTheSettings) {
  auto settings = smallSettings();
  // The fractions are there to be dropped: 40.9 counts as 40 and shows 120, where multiplying
  // first would round 122.7 to 123. The 60.7 below becomes a nitro maximum of 60 in the same way.
  settings->startMaxSpeed = 40.9f;
  settings->uiSpeedMultiplier = 3.f;
  settings->myNitroLevels[0].nitroAmount = 60.7f;
  bootWithDial(settings);
  speedomentrUI& d = *rig.dial;
  EXPECT_TRUE(d.gameObject().activeSelf()) << "the lobby rides with it up";
  EXPECT_FLOAT_EQ(d.speedMultiplier, 3.f);
  um->ActivateSpeed(false, true, false);
  EXPECT_FALSE(d.gameObject().activeSelf());
  // The first flag shows or hides the dial. The second blocks the nitro, which is why its block
  // sits at -100 below.
  um->ActivateSpeed(true, true, false);
  EXPECT_TRUE(d.gameObject().activeSelf());
  EXPECT_EQ(d.speedText->text, "120") << "the top speed is the whole part of 40.9, times 3";
  EXPECT_FLOAT_EQ(d.maxNitro, 60.f);
  EXPECT_FLOAT_EQ(d.curNitro, 60.f);
  EXPECT_EQ(d.nitroParent->transform().localPosition().y, -100.f);
  // 50 is above the top speed of 40, so the text follows the speed: 50 x 3 = 150. The nitro of
  // 30.5 is cut to 30.
  um->SetSpeedUpdate(50.f, 30.5f);
  EXPECT_EQ(d.speedText->text, "150");
  EXPECT_EQ(d.nitroText->text, "30/60");
  um->SetNitroColor(true);
  EXPECT_TRUE(d.nitroRecharge);
  um->ActivateSpeed(false, false, false);
  EXPECT_FALSE(d.gameObject().activeSelf());
}

// --- Speed pop-ups ---

TEST(SpeedPopUpText, TheGainShowsAtMostOneDecimalWithNoLeadingOrTrailingZero) {
  struct gainRow {
    float amount;
    const char* shown;
  };
  // One decimal is kept, with 2.25 going up to 2.3, and then a zero on either side of the point is
  // dropped. So 0.04 leaves nothing after the plus and 0.96 becomes 1. The plus is put in front
  // even of a negative amount, and a value that is not finite gives the plus alone.
  const gainRow rows[] = {
      {3.f, "+3"},
      {0.5f, "+.5"},
      {0.f, "+"},
      {2.25f, "+2.3"},
      {2.f, "+2"},
      {0.04f, "+"},
      {0.05f, "+.1"},
      {0.96f, "+1"},
      {10.05f, "+10.1"},
      {12.34f, "+12.3"},
      {1.5f, "+1.5"},
      {1234567.f, "+1234567"},
      {1e10f, "+10000000000"},
      {-0.5f, "+-.5"},
      {std::nanf(""), "+"},
      {std::numeric_limits<float>::infinity(), "+"},
  };
  for (const gainRow& r : rows) EXPECT_EQ(speedPopUpView::GainText(r.amount), r.shown) << r.amount;
}

class SpeedPopUp : public EngineTest {
 protected:
  void SetUp() override {
    eng::GameObject& canvas = engine->createObject("popUp");
    auto& c = canvas.addComponent<eng::Canvas>();
    c.mode = eng::CanvasMode::WorldSpace;
    view = &canvas.addComponent<speedPopUpView>();
    eng::GameObject& label = engine->createObject("label", &canvas);
    label.addComponent<eng::RectTransform>(eng::Vec2(2.f, 0.5f));
    view->myText = &label.addComponent<eng::Text>();
  }
  // The size is read from the pop-up's root and the rise from its label, two different transforms,
  // so one does not disturb the other.
  float scale() const { return view->transform().localScale().x; }
  float rise() const { return view->myText->transform().localPosition().y; }
  speedPopUpView* view = nullptr;
};

TEST_F(SpeedPopUp, ItPopsInRisesShrinksAwayAndGoesBackToThePool) {
  view->ActivateMe(0.5f);
  EXPECT_EQ(view->myText->text, "+.5");
  EXPECT_FLOAT_EQ(scale(), 0.f);
  // Thirteen frames are just over 0.2 s. The counts below add up to 33, 53 and 93 frames, or about
  // 0.55, 0.88 and 1.55 s, each just past the moment it checks.
  frames(13);
  EXPECT_FLOAT_EQ(scale(), 1.f) << "full size after 0.2 s";
  EXPECT_NEAR(rise(), 0.5f, 1e-4f);
  frames(20);
  EXPECT_LT(scale(), 1.f) << "shrinking from 0.5 s";
  frames(20);
  EXPECT_FLOAT_EQ(scale(), 0.f) << "gone by 0.8 s";
  EXPECT_NEAR(rise(), 0.f, 1e-4f);
  EXPECT_TRUE(view->gameObject().activeSelf()) << "still held until 1.5 s";
  frames(40);
  EXPECT_FALSE(view->gameObject().activeSelf());
}

TEST_F(SpeedPopUp, ItsWaitsKeepRealTimeWhenTheGameIsPaused) {
  view->ActivateMe(3.f);
  engine->time().setTimeScale(0.f);
  // With the time scale at 0, game time stands still, so 95 frames, about 1.58 s, only reach the
  // 1.5 s end if the waits count unscaled time.
  frames(95);
  EXPECT_FALSE(view->gameObject().activeSelf()) << "a paused game still hands the label back";
  engine->time().setTimeScale(1.f);
}

TEST_F(SpeedPopUp, ShownAgainBeforeItsEndItStartsOver) {
  view->ActivateMe(1.f);
  frames(80);
  view->ActivateMe(2.f);
  EXPECT_EQ(view->myText->text, "+2");
  // By now 100 frames have passed since the first showing, beyond its end at 90, but only 20 since
  // the second, which is between growing in and shrinking.
  frames(20);
  EXPECT_TRUE(view->gameObject().activeSelf()) << "the first showing's end does not cut the second short";
  EXPECT_FLOAT_EQ(scale(), 1.f);
  frames(75);
  EXPECT_FALSE(view->gameObject().activeSelf());
}

TEST_F(SpeedPopUp, APopUpWithoutItsLabelWarnsAndStaysInThePool) {
  // Taken away before the call, so ActivateMe has to notice the gap itself and switch the object
  // off at once, without waiting 1.5 s.
  view->myText = nullptr;
  view->ActivateMe(1.f);
  EXPECT_TRUE(log.contains("myText is not set", eng::Log::Level::Warning));
  EXPECT_FALSE(view->gameObject().activeSelf());
}
