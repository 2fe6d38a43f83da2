/*
 * Plays the lobby ride through its public state and calls: taps raise a target speed and burn
 * nitro, while frames let the speed fall, the nitro refill and the income arrive. Tests boot a
 * whole scene with round settings, step it at a fixed 60 frames a second and check the numbers,
 * the calls recorded from the views and the events raised on the hub. Taps are mostly made without
 * running a frame, so that a gain can be checked exactly before any decay. Entering the lobby
 * resets the ride, so values forced by a test have to be set after that.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "GameFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Payloads.h"
#include "game/merge/mergeSystem.h"

// The lobby ride on a bike whose numbers are easy to follow: engine 1 and
// wheels 0 give a cap of 21 and a floor of 6.3; a tap adds 3 (6 once the road
// runs faster than 20) and burns 30 of the 100 nitro.
class LobbySystemTest : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  static constexpr float kCap = 21.f;
  // Three tenths of the cap: 21 x 0.3 = 6.3.
  static constexpr float kFloor = 6.3f;

  static std::shared_ptr<gameplaySettingsSO> rideSettings(int engineLevel) {
    auto s = smallSettings();
    // The top speeds stay as they were and the other values are replaced. Engine and wheels add
    // up, which gives the tap gains: 2 + 1 = 3 normally and 5 + 1 = 6 on a road faster than 20.
    for (auto& e : s->myEngineLevels) e.mySpeed = {e.mySpeed.maxSpeed, 2.f, 5.f, 1.f, 4.f};
    for (auto& w : s->myWheelsLevels) w.mySpeed = {w.mySpeed.maxSpeed, 1.f, 1.f, 1.f, 2.f};
    for (auto& n : s->myNitroLevels) {
      n.nitroAmount = 100.f;
      n.nitroReduceTap = -30.f;
      n.nitroIncreaseSpeed = 20.f;
    }
    s->startMaxSpeed = 20.f;
    s->lobbyNoNitroMaxSpeedCoef = 0.5f;
    s->lobbyBreakFollowSped = 1000.f;
    s->lobbyNitroFollowSpeed = 10.f;
    s->lobbyNoTapTimer = 1.f;
    s->lobbyMoneyProportionSpeed = 5.f;
    s->rewardPrice = 7.f;
    s->rewardGeomCoef = 1.f;
    s->rewardArCoef = 0.f;
    // The debug save is copied before its engine level changes, so the object the settings pointed
    // to keeps its own value.
    auto debug = std::make_shared<saveDebugSO>(*s->saveDebug.asset);
    debug->startEngineLevel = engineLevel;
    s->saveDebug.asset = debug;
    return s;
  }

  void bootAt(int engineLevel, std::shared_ptr<gameplaySettingsSO> s = nullptr) {
    // Settings handed in by the caller are used as they are, and engineLevel is then ignored; the
    // caller has to build them for the same level.
    boot(s ? s : rideSettings(engineLevel));
    frames(1, kDt);
  }

  // Leaves and re-enters the lobby: speed, nitro, block and tap count start over.
  void reenter() {
    lobby->ActivateLobby(false);
    lobby->ActivateLobby(true);
  }

  void tap(float holdSeconds = 0.05f, eng::Vec2 at = {10.f, 10.f}) {
    lobby->StartTouch(at);
    // The hold time is written in between the two calls instead of letting frames pass. That way
    // the speed does not decay and the nitro does not refill during the press, and the length can
    // be set exactly.
    lobby->pressTimer = holdSeconds;
    lobby->StopTouch(at);
  }

  // Holds the ride at one target so the decay does not move it.
  void holdSpeed(float v) { lobby->minTargetSpeed = lobby->targetSpeed = v; }

  int count(const std::string& line) const {
    int n = 0;
    // The recorded line must match in full, arguments included; each match adds 1.
    for (const auto& l : calls.lines) n += l == line;
    return n;
  }
};

TEST_F(LobbySystemTest, EnteringTheLobbyStartsAtTheFloorWithAFullNitro) {
  bootAt(1);
  EXPECT_TRUE(lobby->isMoving);
  EXPECT_NEAR(lobby->targetSpeed, kFloor, 1e-4f);
  EXPECT_NEAR(lobby->minTargetSpeed, kFloor, 1e-4f);
  EXPECT_FLOAT_EQ(lobby->targetNitro, 100.f);
  EXPECT_EQ(count("speed.ActivateSpeed(20,100,0,0)"), 1) << "the gauge is shown for a bike with an engine";
}

TEST_F(LobbySystemTest, OnlyAShortFreeReleaseIsATap) {
  struct tapCase {
    const char* name;
    float hold;
    bool blocked;
    float gain;
  };
  const tapCase cases[] = {
      {"a short tap", 0.05f, false, 3.f},
      {"a press of exactly the tap time", lobbySystem::kTapTime, false, 0.f},
      {"a long press", 0.5f, false, 0.f},
      {"a short tap while touch is blocked", 0.05f, true, 0.f},
  };
  bootAt(1);
  for (const tapCase& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    // Comes after reenter, which would otherwise lift the block again before the tap.
    em->InvokeEvent(EventTypes::BLOCK_INPUT_TOUCH, c.blocked);
    const float before = lobby->targetSpeed;
    tap(c.hold);
    EXPECT_NEAR(lobby->targetSpeed - before, c.gain, 1e-4f);
    EXPECT_EQ(lobby->sessionTouchCount, c.gain > 0.f ? 1 : 0);
    // A tap that counts burns 30 of the 100 nitro, and a refused one must burn nothing.
    EXPECT_FLOAT_EQ(lobby->targetNitro, c.gain > 0.f ? 70.f : 100.f);
    EXPECT_FALSE(lobby->pressed);
  }
}

TEST_F(LobbySystemTest, AReleaseOverADeskDetailIsNotATap) {
  bootAt(1);
  eng::GameObject& deskObj = engine->createObject("desk");
  mergeSystem& desk = deskObj.addComponent<mergeSystem>();
  // The desk finds details by layer, so the mask and the detail's own layer have to agree.
  desk.detailLM = eng::layerBit(mergeSystem::kDetailLayer);
  lobby->myMergeSystem = &desk;
  eng::GameObject& detail = engine->createObject("detail");
  detail.setLayer(mergeSystem::kDetailLayer);
  eng::Transform& cam = lobby->myLobbyCam->gameObject().transform();
  // Straight ahead of the camera, so that a ray through the projected point meets the box.
  detail.transform().setPosition(cam.position() + cam.forward() * 5.f);
  eng::Collider::box(detail, eng::Vec3(1.f));
  // Gives the scene a frame to take in the new collider before a press looks for it.
  frames(1, kDt);
  const eng::Vec3 px = lobby->myLobbyCam->worldToScreenPoint(detail.transform().position());
  const float before = lobby->targetSpeed;
  tap(0.05f, {px.x, px.y});
  EXPECT_FLOAT_EQ(lobby->targetSpeed, before) << "a press on a detail belongs to the desk";
  EXPECT_EQ(lobby->sessionTouchCount, 0);
  // The corner of the screen is well away from the detail, which shows that the desk blocks single
  // presses and not the whole ride.
  tap(0.05f, {1.f, 1.f});
  EXPECT_EQ(lobby->sessionTouchCount, 1) << "a press beside it still speeds the bike up";
}

TEST_F(LobbySystemTest, WithoutAnEngineAPressNeverSpeedsTheBikeUp) {
  bootAt(0);
  EXPECT_EQ(count("speed.ActivateSpeed(20,100,1,0)"), 1) << "the nitro gauge stays out of view";
  const float before = lobby->targetSpeed;
  tap();
  EXPECT_FLOAT_EQ(lobby->targetSpeed, before);
  EXPECT_EQ(lobby->sessionTouchCount, 0);
  EXPECT_TRUE(lobby->inSingleTutor) << "the hint stays up while there is nothing to tap for";
}

TEST_F(LobbySystemTest, TheSpeedDecaysBackToTheFloorAndNeverStaysBelowIt) {
  bootAt(1);
  for (int i = 0; i < 3; ++i) tap();
  // Three taps of 3 lift the target from 6.3 to 15.3, still under 20, so none of them earns the
  // higher gain.
  ASSERT_NEAR(lobby->targetSpeed, kFloor + 9.f, 1e-3f);
  float previous = lobby->targetSpeed;
  for (int i = 0; i < 600; ++i) {
    frames(1, kDt);
    // The only rise allowed is the floor coming back after an overshoot.
    if (lobby->targetSpeed > previous) {
      EXPECT_FLOAT_EQ(lobby->targetSpeed, lobby->minTargetSpeed) << "frame " << i;
    }
    // The allowance of 2 x kDt, about 0.033, leaves room for one frame of overshoot before the
    // floor is restored.
    EXPECT_GE(lobby->targetSpeed, kFloor - 2.f * kDt) << "frame " << i;
    previous = lobby->targetSpeed;
  }
  EXPECT_FLOAT_EQ(lobby->targetSpeed, lobby->minTargetSpeed);
}

TEST_F(LobbySystemTest, AnEmptyNitroCapsTheTapsUntilItHasRefilled) {
  bootAt(1);
  // The nitro goes 100, 70, 40, 10 and then 0: the fourth tap needs 30, finds 10 and stops at zero
  // instead of going negative.
  for (int i = 0; i < 4; ++i) tap();
  EXPECT_TRUE(lobby->noNitro);
  EXPECT_FLOAT_EQ(lobby->targetNitro, 0.f);
  EXPECT_EQ(count("speed.SetNitroColor(1)"), 1);
  // 6.3 + 4 x 3 is above the no-nitro ceiling of 10: a further tap changes nothing.
  const float speed = lobby->targetSpeed;
  tap();
  EXPECT_FLOAT_EQ(lobby->targetSpeed, speed);
  EXPECT_FLOAT_EQ(lobby->targetNitro, 0.f) << "no nitro is burnt while it refills";
  // Four seconds bring back about 80 of the 100, so the block must still hold; after two more the
  // gauge has had time to fill completely. It ends at a full gauge, not at the first bit of nitro.
  frames(60 * 4, kDt);
  EXPECT_TRUE(lobby->noNitro) << "100 nitro at 20 a second takes five seconds";
  frames(60 * 2, kDt);
  EXPECT_FALSE(lobby->noNitro);
  EXPECT_EQ(count("speed.SetNitroColor(0)"), 1);
}

TEST_F(LobbySystemTest, ARestingPlayerGetsNitroBackAndTheHintAgain) {
  bootAt(1);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::ACTIVATE_TUTOR, EventTypes::DEACTIVATE_TUTOR});
  tap();
  tap();
  EXPECT_FLOAT_EQ(lobby->targetNitro, 40.f);
  // Two taps raise the event once, because the hint is already gone at the second.
  ASSERT_EQ(hub.raised, (std::vector<std::string>{"DEACTIVATE_TUTOR 1"}));
  frames(60, kDt);
  EXPECT_NEAR(lobby->targetNitro, 40.f, 1e-4f) << "no refill during the first idle second";
  // The first idle second brings nothing; this one refills at 20 a second, so about 60 is expected
  // and 50 leaves a margin.
  frames(60, kDt);
  EXPECT_GT(lobby->targetNitro, 50.f);
  EXPECT_EQ(hub.raised.size(), 1u);
  // The hint is still hidden after 120 idle frames and must be back by the 190th, raised a single
  // time.
  frames(70, kDt);
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"DEACTIVATE_TUTOR 1", "ACTIVATE_TUTOR 1"}));
}

TEST_F(LobbySystemTest, IncomeFollowsTheRoadSpeed) {
  struct incomeCase {
    float speed;
    int payouts;
  };
  // P = 5 x V / C, a payout every 10 / P seconds: 2 s at the cap, 4 s at half of it.
  const incomeCase cases[] = {{kCap, 4}, {kCap * 0.5f, 2}, {0.f, 0}};
  bootAt(1);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::MONEY_CHANGE});
  for (const incomeCase& c : cases) {
    SCOPED_TRACE(c.speed);
    reenter();
    hub.raised.clear();
    calls.lines.clear();
    const int32_t money = pm->money();
    // Has to follow reenter, which puts the speed back to the floor.
    holdSpeed(c.speed);
    // What was left on the timer from the case before would bring the first payout forward.
    lobby->moneyTimer = 0.f;
    // Nine seconds lie between two payouts: at the cap they fall at 2, 4, 6 and 8 seconds, at half
    // of it at 4 and 8. A small rounding error in the timer therefore cannot change the count. At
    // speed 0 the timer stands still.
    frames(60 * 9, kDt);
    ASSERT_EQ(static_cast<int>(hub.raised.size()), c.payouts);
    for (const auto& line : hub.raised) EXPECT_EQ(line, "MONEY_CHANGE 7");
    EXPECT_EQ(pm->money(), money + 7 * c.payouts);
    if (c.payouts > 0) {
      // The total rises with each payout, so the line with the final total can appear just once.
      EXPECT_EQ(count("lobbyMoney.IncreaseMoney(" + std::to_string(pm->money()) + ",7)"), 1);
    }
  }
}

TEST_F(LobbySystemTest, ThePayoutUsesTheBikesIncomeMultiplier) {
  auto s = rideSettings(1);
  s->heroBikeLevelsDetailsNumber[0].incomeMultiplier = 2.5f;
  s->rewardPrice = 5.f;
  bootAt(1, s);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::MONEY_CHANGE});
  holdSpeed(kCap);
  // At the cap the timer gains 5 a second, about 0.083 in one frame, so 9.99 passes 10 in the next
  // frame and pays exactly once.
  lobby->moneyTimer = 9.99f;
  frames(1, kDt);
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"MONEY_CHANGE 12"})) << "12.5 rounds half to even";
}

TEST_F(LobbySystemTest, AHugePayoutSaturatesTheMoney) {
  auto rich = rideSettings(1);
  // 7 x 1e12 is far above 2147483647, the largest int32_t. The first payout has to stop there, and
  // the next two must not wrap the sum to a negative number.
  rich->heroBikeLevelsDetailsNumber[0].incomeMultiplier = 1e12f;
  bootAt(1, rich);
  holdSpeed(kCap);
  for (int i = 0; i < 3; ++i) {
    lobby->moneyTimer = 9.99f;
    frames(1, kDt);
  }
  EXPECT_EQ(pm->money(), std::numeric_limits<int32_t>::max());
}

TEST_F(LobbySystemTest, TheCameraWidensWithSpeed) {
  bootAt(1);
  EXPECT_FLOAT_EQ(lobby->startFov, 60.f);
  holdSpeed(kCap);
  // The view follows the speed gradually, so two seconds are given for it to settle: 25 degrees
  // wider at the cap, and back to the starting 60 at rest.
  frames(120, kDt);
  EXPECT_NEAR(lobby->myLobbyCam->fieldOfView, 85.f, 0.01f);
  holdSpeed(0.f);
  lobby->minTargetSpeed = 0.f;
  frames(120, kDt);
  EXPECT_NEAR(lobby->myLobbyCam->fieldOfView, 60.f, 0.01f);
}

TEST_F(LobbySystemTest, AFloodOfTapsStaysWithinTheCap) {
  bootAt(1);
  // No frame runs between the taps, so neither decay nor refill can hide a value that leaves its
  // range.
  for (int i = 0; i < 1000; ++i) {
    tap();
    EXPECT_LE(lobby->targetSpeed, kCap);
  }
  EXPECT_LE(lobby->targetSpeed, kCap);
  EXPECT_GE(lobby->targetSpeed, 0.f);
  EXPECT_GE(lobby->targetNitro, 0.f);
}

TEST_F(LobbySystemTest, LeavingTheLobbyLetsGoOfTheFinger) {
  bootAt(1);
  lobby->StartTouch({5.f, 5.f});
  EXPECT_TRUE(lobby->pressed);
  lobby->ActivateLobby(false);
  EXPECT_FALSE(lobby->pressed);
  lobby->ActivateLobby(true);
  const float before = lobby->targetSpeed;
  // No time has passed since the press, so the release would be short enough for a tap. It is
  // refused because leaving the lobby already ended the press.
  lobby->StopTouch({5.f, 5.f});
  EXPECT_FLOAT_EQ(lobby->targetSpeed, before) << "a release after the cut is no tap";
  EXPECT_EQ(lobby->sessionTouchCount, 0);
}

TEST_F(LobbySystemTest, ThePointerTapsThroughTheInputManager) {
  bootAt(1);
  engine->input().pointerDown({20.f, 20.f});
  // Pointer events reach the lobby when a frame handles the input. One frame of holding is about
  // 0.017 s, well within a tap.
  frames(1, kDt);
  EXPECT_TRUE(lobby->pressed);
  engine->input().pointerUp({20.f, 20.f});
  frames(1, kDt);
  EXPECT_FALSE(lobby->pressed);
  EXPECT_EQ(lobby->sessionTouchCount, 1);
}

TEST_F(LobbySystemTest, LosingFocusMidPressLeavesNoFingerDown) {
  bootAt(1);
  engine->input().pointerDown({20.f, 20.f});
  frames(1, kDt);
  ASSERT_TRUE(lobby->pressed);
  engine->setFocus(false);
  frames(1, kDt);
  EXPECT_FALSE(lobby->pressed);
  engine->setFocus(true);
  // The finger goes up only after the focus is back. The lobby must not pair this release with the
  // press that the focus loss ended.
  engine->input().pointerUp({20.f, 20.f});
  frames(1, kDt);
  EXPECT_EQ(lobby->sessionTouchCount, 0) << "the release after the loss is no tap";
}

TEST_F(LobbySystemTest, AWronglyTypedPayloadIsRefused) {
  bootAt(1);
  // An int is not converted to the expected bool; the throw comes before blockTouch is changed.
  EXPECT_THROW(em->InvokeEvent(EventTypes::BLOCK_INPUT_TOUCH, 3), std::invalid_argument);
  EXPECT_FALSE(lobby->blockTouch);
  lobby->ActivateLobby(false);
  lobby->ActivateLobby(true);
  // The player manager hears the event first and refuses it too.
  EXPECT_THROW(em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::string("engine")), std::logic_error);
}

TEST_F(LobbySystemTest, AddingANitroDetailFillsTheGauge) {
  bootAt(1);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::ACTIVATE_TUTOR});
  tap();
  // No frame has run since the tap, so the shown nitro is set by hand to the 70 it would reach.
  // The detail must then lift the shown value and the target to 100 at once, with no gradual
  // refill.
  lobby->curNitro = 70.f;
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::nitro, 1));
  EXPECT_FLOAT_EQ(lobby->targetNitro, 100.f);
  EXPECT_FLOAT_EQ(lobby->curNitro, 100.f);
  EXPECT_TRUE(lobby->inSingleTutor);
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"ACTIVATE_TUTOR 1"}));
}
