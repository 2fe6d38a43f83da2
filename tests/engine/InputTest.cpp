/*
 * Feeds pointer, touch and key events straight into an Input and checks what it reports before and
 * after endFrame(), which closes a frame by dropping the one-frame flags while held state carries
 * over. The later tests fit a portrait box into a window and send window coordinates through a
 * FramedInput, which shifts them into the box before they reach the same Input. No engine runs
 * here, so each test ends its frames by hand.
 */
#include <gtest/gtest.h>

#include "engine/input/FramedInput.h"
#include "engine/input/Input.h"
#include "engine/math/ScreenFrame.h"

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
  // Nothing is held since the last release, so this one must raise no flag.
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
  // With no move since the press, ending the frame turns Began into Stationary.
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Stationary);
  in.touchMove(3, {4.f, 1.f});
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Moved);
  // The delta is measured from the last position: x goes from 1 to 4, hence 3.
  EXPECT_EQ(in.touchById(3)->deltaPosition, Vec2(3.f, 0.f));
  in.touchUp(3);
  in.touchCancel(7);
  // Finished touches stay readable until endFrame(), so the frame can still see how they ended.
  EXPECT_EQ(in.touchById(3)->phase, TouchPhase::Ended);
  EXPECT_EQ(in.touchById(7)->phase, TouchPhase::Cancelled);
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

TEST(ScreenFrame, AWindowOfAnyShapeGetsThePortraitBoxItCanHold) {
  // The two ratios bound width over height: the widest box allowed, then the narrowest.
  const FrameFit portrait{9.f / 16.f, 9.f / 22.f};
  struct fitCase {
    const char* what;
    Vec2 window;
    Vec2 origin, size;
  };
  // In the landscape case a height of 1080 allows a width of 607.5, which becomes 608, and the
  // spare 1312 is halved into bars of 656. The 19.5:9 phone has a ratio of about 0.46, between the
  // limits, so it gets no bars. At 900 wide the narrowest shape allows a height of 2200, leaving
  // 400 above and below.
  const fitCase cases[] = {
      {"the shape itself", {1080.f, 1920.f}, {0.f, 0.f}, {1080.f, 1920.f}},
      {"a landscape window: bars at the sides", {1920.f, 1080.f}, {656.f, 0.f}, {608.f, 1080.f}},
      {"a 3:4 tablet: bars at the sides", {1536.f, 2048.f}, {192.f, 0.f}, {1152.f, 2048.f}},
      {"a 19.5:9 phone: the whole screen", {1080.f, 2340.f}, {0.f, 0.f}, {1080.f, 2340.f}},
      {"narrower than 9:22: bars above and below", {900.f, 3000.f}, {0.f, 400.f}, {900.f, 2200.f}},
      {"no room at all still leaves a pixel", {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f}},
  };
  for (const fitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenFrame f = ScreenFrame::fit(c.window, portrait);
    EXPECT_EQ(f.origin, c.origin);
    EXPECT_EQ(f.size, c.size);
  }
  EXPECT_EQ(ScreenFrame::fit({1920.f, 1080.f}, FrameFit{}).size, Vec2(1920.f, 1080.f)) << "no fit: the whole window";
}

TEST(ScreenFrame, InputIsMappedThroughTheBoxAndTheBarsTakeNoPress) {
  Input in;
  const ScreenFrame frame = ScreenFrame::fit({1920.f, 1080.f}, {9.f / 16.f, 0.f});  // x 656..1264
  FramedInput window(in, frame);
  window.pointerDown({100.f, 500.f});  // on the left bar
  EXPECT_FALSE(in.pointerPressedThisFrame());
  EXPECT_FALSE(in.pointerHeld());
  window.pointerUp({100.f, 500.f});
  EXPECT_FALSE(in.pointerReleasedThisFrame());
  window.pointerDown({700.f, 500.f});
  EXPECT_TRUE(in.pointerPressedThisFrame());
  // The box starts at x 656, so 700 in the window is 44 inside it; y is unchanged because the box
  // starts at 0.
  EXPECT_EQ(in.pointerPosition(), Vec2(44.f, 500.f));
  in.endFrame();
  // A drag that leaves the box stays on its edge, and its release counts there.
  window.pointerMove({1800.f, 1200.f});
  EXPECT_EQ(in.pointerPosition(), Vec2(608.f, 1080.f));
  window.pointerUp({1800.f, 1200.f});
  EXPECT_TRUE(in.pointerReleasedThisFrame());
  EXPECT_EQ(in.pointerPosition(), Vec2(608.f, 1080.f));
  in.endFrame();
  // Fingers alike: one put down on a bar is never in play, one inside is followed out.
  window.touchDown(1, {1900.f, 10.f});
  // This point is inside the box, yet the finger stays out because its press was on a bar.
  window.touchMove(1, {900.f, 10.f});
  window.touchDown(2, {1000.f, 300.f});
  EXPECT_EQ(in.touchById(1), nullptr);
  ASSERT_NE(in.touchById(2), nullptr);
  EXPECT_EQ(in.touchById(2)->position, Vec2(344.f, 300.f));
  window.touchMove(2, {0.f, 300.f});
  EXPECT_EQ(in.touchById(2)->position, Vec2(0.f, 300.f));
  window.touchDown(2, {1900.f, 300.f});  // the same finger again, off the box: still a move
  EXPECT_EQ(in.touchById(2)->position, Vec2(608.f, 300.f));
}
