// The race camera through the moments that move it: the tap phase's taps, the
// refill taps, a ram's nudge and shake and the nitro pickup's wide view, in
// the real game scene. Every effect must keep the hero in the middle of the
// picture and hand the camera back to its chase exactly as it was.
#include <algorithm>
#include <cmath>

#include "RaceScenario.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Camera.h"
#include "engine/spline/ChaseCamera.h"
#include "game/hero/heroView.h"

namespace {

class RaceCamera : public RaceScenario {
 protected:
  eng::Camera& camera() const { return *race->GetCamera(); }
  // How far the drawing camera stands from the place its chase has brought it to.
  float offFollowed() const {
    return glm::length(camera().transform().position() - race->GetChaseCam()->transform().position());
  }
  // The hero as the camera shows it: close (the chase rides about 12 units
  // behind), in front, and inside the middle of the screen.
  bool heroInView() const {
    const eng::Vec3 at = hero().myHero->transform().position();
    const eng::Vec3 s = camera().worldToScreenPoint(at);
    const eng::Vec2 size = engine->screenSize();
    return glm::length(at - camera().transform().position()) < 20.f && s.z > 0.f && s.x > size.x * 0.15f &&
           s.x < size.x * 0.85f && s.y > size.y * 0.05f && s.y < size.y * 0.8f;
  }
  // Steps `seconds`, keeping the worst of both measures.
  void watch(float seconds) {
    for (float t = 0.f; t < seconds; t += kDt) {
      engine->frame(kDt);
      worst = std::max(worst, offFollowed());
      allInView = allInView && heroInView();
    }
  }
  void tapAndWatch(int taps) {
    for (int i = 0; i < taps; ++i) {
      line("tap 270 480");
      worst = std::max(worst, offFollowed());
      allInView = allInView && heroInView();
      watch(0.1f);
    }
  }

  float worst = 0.f;
  bool allInView = true;
};

TEST_F(RaceCamera, TapPhaseTapsNudgeTheCameraAndItSettlesBack) {
  boot();
  openTapPhase();
  line("wait 0.5");  // the camera swings from the orbit onto the tap phase's view first
  tapAndWatch(10);
  EXPECT_TRUE(allInView) << "the hero never leaves the picture while tapping";
  EXPECT_LE(worst, 0.5f) << "a tap is a nudge of the camera, not a jump";
  watch(0.5f);
  EXPECT_LT(offFollowed(), 1e-4f) << "the camera is back on its chase once the taps stop";
}

TEST_F(RaceCamera, TapsInQuickSuccessionNeverCarryTheCameraBeyondOneNudge) {
  boot();
  openTapPhase();
  line("wait 0.5");
  for (int i = 0; i < 30; ++i) {
    line("tap 270 480");  // a tap every other frame
    worst = std::max(worst, offFollowed());
  }
  EXPECT_LE(worst, 0.2f + 1e-3f) << "one tap's nudge is 0.2; a flurry of them is no more";
  watch(0.5f);
  EXPECT_LT(offFollowed(), 1e-4f);
}

TEST_F(RaceCamera, RefillTapsFarDownTheTrackKeepTheHeroInView) {
  boot();
  startRace();
  ASSERT_TRUE(waitUntil(40.f, [this] { return hero().noNitro || in(raceSystem::State::finish); }));
  ASSERT_FALSE(in(raceSystem::State::finish)) << "the nitro runs out before the line";
  ASSERT_GT(hero().distance, 300.f) << "far from the world's origin";
  tapAndWatch(8);
  EXPECT_TRUE(allInView);
  EXPECT_LE(worst, 0.5f);
  watch(0.5f);
  EXPECT_LT(offFollowed(), 1e-4f);
}

TEST_F(RaceCamera, ARamsNudgeAndShakeOverlappingEndOnTheChase) {
  boot();
  startRace();
  watch(2.f);
  // A ram's nudge, a head-on shake over it, then a tap's nudge: each takes
  // over from the last wherever it had got to.
  hero().CamShake(0.5f, 1.f);
  watch(0.3f);
  hero().CamShakeTween(0.1f, 1.f, 3);
  watch(0.05f);
  hero().CamShake(0.1f, 0.2f);
  watch(1.f);
  EXPECT_TRUE(allInView);
  EXPECT_LE(worst, 1.5f) << "a ram moves the camera about a unit";
  EXPECT_LT(offFollowed(), 1e-4f);
}

TEST_F(RaceCamera, TheNitroViewReturnsToTheCamerasOwn) {
  boot();
  const float own = camera().fieldOfView;
  startRace();
  hero().GetNitroReward();
  watch(1.5f);
  EXPECT_GT(camera().fieldOfView, own + 5.f) << "a nitro pickup widens the view";
  hero().GetNitroReward();  // a second pickup restarts the effect
  watch(4.5f);
  EXPECT_FLOAT_EQ(camera().fieldOfView, own) << "the view comes back to the race camera's own";
}

}  // namespace
