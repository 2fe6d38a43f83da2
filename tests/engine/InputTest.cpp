/*
 * Feeds an Input pointer, touch and key events by hand and checks what it reports on either side
 * of endFrame. Pressed and released flags live until endFrame clears them, while held states last
 * until the matching up event. The order of events and endFrame calls within a test is therefore
 * what is being tested.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace eng;

TEST(Input, PointerFlagsLastOneFrame) {
  Input in;
  in.pointerDown({10.f, 20.f});
  EXPECT_TRUE(in.pointerPressedThisFrame());
  EXPECT_TRUE(in.pointerHeld());
  in.endFrame();
  EXPECT_FALSE(in.pointerPressedThisFrame());
  EXPECT_TRUE(in.pointerHeld());
  in.pointerMove({30.f, 40.f});
  in.pointerUp({30.f, 40.f});
  EXPECT_TRUE(in.pointerReleasedThisFrame());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(30.f, 40.f));
  in.endFrame();
  EXPECT_FALSE(in.pointerReleasedThisFrame());
  in.pointerUp({0.f, 0.f});  // a release without a press is not a release
  EXPECT_FALSE(in.pointerReleasedThisFrame());
}

TEST(Input, TouchesGoThroughTheirPhases) {
  Input in;
  in.touchDown(3, {1.f, 1.f});
  in.touchDown(7, {5.f, 5.f});
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Began);
  in.endFrame();
  // With no move since the last endFrame, the phase falls from Began to Stationary.
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Stationary);
  in.touchMove(3, {4.f, 1.f});
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Moved);
  EXPECT_EQ(in.touchById(3)->deltaPosition, Vec2(3.f, 0.f));
  in.touchUp(3);
  in.touchCancel(7);
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Ended);
  EXPECT_EQ(in.touchById(7)->phase, TouchPhase::Cancelled);
  // Ended and cancelled touches stay readable until endFrame drops them, so the count reaches 0
  // here.
  in.endFrame();
  EXPECT_EQ(in.touchCount(), 0);
  in.touchMove(42, {0.f, 0.f});  // unknown finger: ignored
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, KeysArePressedForOneFrame) {
  Input in;
  in.keyDown("space");
  EXPECT_TRUE(in.keyPressedThisFrame("space"));
  in.endFrame();
  EXPECT_FALSE(in.keyPressedThisFrame("space"));
  EXPECT_TRUE(in.keyHeld("space"));
  in.keyDown("space");  // auto-repeat while held is not a new press
  EXPECT_FALSE(in.keyPressedThisFrame("space"));
  in.keyUp("space");
  EXPECT_FALSE(in.keyHeld("space"));
}
