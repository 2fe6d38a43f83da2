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
#include "engine/fx/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/spline/ChaseCamera.h"
#include "game/hero/heroView.h"
#include "game/race/enemyView.h"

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

// The scenery the ready orbit flies among: the start gate, the finish arch and
// the roadside props, as unit boxes carried by their objects' matrices.
struct SceneryBox {
  eng::MeshRenderer* part;
  eng::Mat4 toLocal;
};

// How far a point lies from a unit box (1 x 1 x 1 about its origin) in the box's own space, in world units.
float distanceToBox(const eng::MeshRenderer& part, const eng::Vec3& p) {
  const eng::Mat4 m = part.gameObject().transform().localToWorldMatrix();
  const eng::Vec3 local = eng::Vec3(glm::inverse(m) * eng::Vec4(p, 1.f));
  const eng::Vec3 nearest = eng::Vec3(m * eng::Vec4(glm::clamp(local, eng::Vec3(-0.5f), eng::Vec3(0.5f)), 1.f));
  return glm::length(nearest - p);
}

// Whether the segment from a to b passes through the unit box (slabs, in the box's space).
bool segmentCrossesBox(const eng::MeshRenderer& part, const eng::Vec3& a, const eng::Vec3& b) {
  const eng::Mat4 inv = glm::inverse(part.gameObject().transform().localToWorldMatrix());
  const eng::Vec3 la = eng::Vec3(inv * eng::Vec4(a, 1.f)), lb = eng::Vec3(inv * eng::Vec4(b, 1.f));
  const eng::Vec3 d = lb - la;
  float t0 = 0.f, t1 = 1.f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (la[i] < -0.5f || la[i] > 0.5f) return false;
      continue;
    }
    float n = (-0.5f - la[i]) / d[i], f = (0.5f - la[i]) / d[i];
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return false;
  }
  return true;
}

TEST_F(RaceCamera, TheReadyOrbitStaysClearOfTheSceneryAndShowsTheGrid) {
  saveData d = raceOpenSave();
  d.mainLevel = 4;  // a looped coast track with four rivals on the grid behind the hero
  d.engineLevel = 3;
  boot(d);
  line("wait 1");
  line("click raceButton");
  ASSERT_TRUE(waitUntil(3.f, [this] { return in(raceSystem::State::ready); }));
  std::vector<eng::MeshRenderer*> scenery;
  for (const char* name : {"startGate", "finishArch", "props"}) {
    eng::GameObject* root = engine->findObject(name, true);
    ASSERT_NE(root, nullptr) << name;
    for (eng::MeshRenderer* r : root->getComponentsInChildren<eng::MeshRenderer>(true)) scenery.push_back(r);
  }
  ASSERT_FALSE(race->GetEnemies().empty());
  eng::GameObject* card = engine->findObject("raceTextBkg", true);
  ASSERT_NE(card, nullptr);

  float clearance = 1e9f, gridSeen = 0.f, orbit = 0.f;
  std::string closest, blocker;
  const eng::Vec2 size = engine->screenSize();
  while (in(raceSystem::State::ready) && orbit < 8.f) {
    engine->frame(kDt);
    orbit += kDt;
    const eng::Vec3 lens = camera().transform().position();
    const eng::Vec3 rider = hero().myHero->transform().position() + eng::Vec3(0.f, 1.f, 0.f);
    for (eng::MeshRenderer* r : scenery) {
      if (!r->gameObject().activeInHierarchy()) continue;
      const float gap = distanceToBox(*r, lens);
      if (gap < clearance) clearance = gap, closest = r->gameObject().name();
      if (blocker.empty() && segmentCrossesBox(*r, lens, rider))
        blocker = r->gameObject().name() + " at " + std::to_string(orbit) + " s";
    }
    // The grid counts as seen while every rival stands on screen, none of them under the title card.
    std::optional<eng::Vec2> cardLow, cardHigh;
    if (card->activeInHierarchy()) {
      cardLow = engine->ui().localToScreen(*card, engine->ui().layout(*card).min);
      cardHigh = engine->ui().localToScreen(*card, engine->ui().layout(*card).max);
    }
    bool all = true;
    for (enemyView* rival : race->GetEnemies()) {
      const eng::Vec3 s = camera().worldToScreenPoint(rival->transform().position() + eng::Vec3(0.f, 1.f, 0.f));
      const bool onScreen = s.z > 0.f && s.x > 0.f && s.x < size.x && s.y > 0.f && s.y < size.y;
      const bool underCard = cardLow && cardHigh && s.y > cardLow->y && s.y < cardHigh->y;
      all = all && onScreen && !underCard;
    }
    if (all) gridSeen += kDt;
  }
  EXPECT_GE(orbit, 5.5f) << "the orbit runs its course untouched";
  EXPECT_GE(clearance, 1.f) << "the camera flies no closer than a unit to " << closest;
  EXPECT_TRUE(blocker.empty()) << "nothing of the scenery stands between the camera and the hero: " << blocker;
  EXPECT_GE(gridSeen, 0.75f) << "the orbit holds every rival of the grid in view, clear of the title card, "
                                "long enough to be read";
}

// In a fight the hero's health shows as a slim bar under the bike, so it never
// covers the road ahead that the player watches for traffic.
TEST_F(RaceCamera, TheHerosHealthBarSitsSlimUnderTheBike) {
  boot();
  startRace(20);
  heroView& rider = *hero().myHero;
  rider.ActivateBattle(true);
  watch(2.f);  // the camera has swung round behind the hero
  ASSERT_TRUE(rider.healthObj && rider.healthObj->activeInHierarchy());
  const eng::UiBox box = engine->ui().layout(*rider.healthObj);
  const eng::Canvas* canvas = engine->ui().canvasOf(*rider.healthObj);
  ASSERT_NE(canvas, nullptr);
  // The bar's corners in the world, as the race camera shows them.
  const auto onScreen = [&](eng::Vec2 canvasPoint) {
    return camera().worldToScreenPoint(engine->ui().canvasToWorld(*canvas, canvasPoint));
  };
  const eng::Vec3 low = onScreen(box.canvasMin()), high = onScreen(box.canvasMax());
  const eng::Vec2 size = engine->screenSize();
  const eng::Vec3 bike = camera().worldToScreenPoint(rider.transform().position());
  EXPECT_LT(std::abs(high.x - low.x), size.x * 0.25f) << "a slim bar, not a banner across the road";
  EXPECT_LT(std::max(low.y, high.y), bike.y) << "below the bike on screen, off the road ahead";
  EXPECT_GT(std::min(low.y, high.y), 0.f) << "and still on screen";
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

