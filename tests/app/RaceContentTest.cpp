/*
 * Checks the built content of the race: the planned road shapes, the track laid in the physics
 * world, the templates for pickups, traffic and rivals, and the game scene that joins them. The
 * plan tests are pure geometry: a level index becomes a plan, the plan a curve, and the curve is
 * measured. The laying and template tests then build real objects in a bare engine and inspect
 * their layers, colliders, wiring and visibility. The scene tests go last and furthest: they write
 * a save, boot the whole scene from it and check that the race picked up the level the save names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "content/Content.h"
#include "content/RaceTemplates.h"
#include "content/RaceTrack.h"
#include "content/SceneThemes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/fx/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/ui/Image.h"
#include "game/core/levelManager.h"
#include "game/core/loader.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/race/carView.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/enemyView.h"
#include "game/race/raceRewardPrefab.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/services/AnalyticsManager.h"

using namespace eng;

namespace {

// One level to check. The flag chooses the list and the index counts within that list, so main 0
// and random 0 are different levels.
struct LevelCase {
  int32_t index;
  bool random;
};

// Fifteen cases: main 0 to 9, then random 0 to 4. The ranges are written out here, so a level
// added to the settings is covered only after these bounds grow with it.
std::vector<LevelCase> everyShippedLevel() {
  std::vector<LevelCase> out;
  for (int32_t i = 0; i < 10; ++i) out.push_back({i, false});
  for (int32_t i = 0; i < 5; ++i) out.push_back({i, true});
  return out;
}

// Text for SCOPED_TRACE, so that a failure inside a loop names its level, such as "random 3".
std::string nameOf(const LevelCase& c) { return (c.random ? "random " : "main ") + std::to_string(c.index); }

// Heading of the track seen from above, in radians.
float heading(const SplineCurve& c, float d) {
  const Vec3 t = c.sample(d).tangent;
  // With x first the angle is 0 along +Z and a quarter turn along +X. Height is left out, so a
  // climb does not count as a turn.
  return std::atan2(t.x, t.z);
}

// The tightest turn along the curve, from the change of heading over 10 units.
float tightestTurnRadius(const SplineCurve& c) {
  // Stays at 1e9 when nothing turns, so a straight road passes any lower limit on the radius.
  float tightest = 1e9f;
  const float span = 10.f;
  // Stops a span short of the end, so the turn across a loop's closing seam is not measured.
  for (float d = 0.f; d + span < c.length(); d += 5.f) {
    float turn = std::fabs(heading(c, d + span) - heading(c, d));
    // Headings jump by a full circle at the back: from 3.1 to -3.1 the raw difference is 6.2, but
    // the real turn is 6.283 - 6.2, about 0.083.
    if (turn > 3.14159265f) turn = 6.2831853f - turn;
    // Arc length over angle gives the radius: 10 units that turn by 0.05 rad lie on a circle of
    // 200. The threshold keeps a straight piece from dividing by zero.
    if (turn > 1e-6f) tightest = std::min(tightest, span / turn);
  }
  return tightest;
}

// Steepness as rise over horizontal run, up or down alike: 0.08 means 8 units of height in 100
// along the ground.
float steepestGrade(const SplineCurve& c) {
  float steepest = 0.f;
  for (float d = 0.f; d < c.length(); d += 5.f) {
    const Vec3 t = c.sample(d).tangent;
    // The floor under the run keeps a vertical tangent from dividing by zero; it yields a huge
    // grade instead, which fails the limit.
    steepest = std::max(steepest, std::fabs(t.y) / std::max(1e-4f, glm::length(Vec2(t.x, t.z))));
  }
  return steepest;
}

}  // namespace

// Takes each level from plan to curve and measures what a rider would meet: length, bends, slopes
// and the direction at the grid. The open and the closed roads end differently, so each has its
// own finish rules.
TEST(RaceTrackPlans, EveryShippedLevelGetsARaceableTrack) {
  for (const LevelCase& lc : everyShippedLevel()) {
    SCOPED_TRACE(nameOf(lc));
    const content::TrackPlan plan = content::planRaceTrack(lc.index, lc.random);
    const SplineCurve curve(plan.points, plan.closed);
    ASSERT_TRUE(curve.valid());
    const bool straight = content::isStraightLevel(lc.index, lc.random);
    EXPECT_EQ(plan.closed, !straight) << "loops are closed so a hero riding on after the finish never jumps";
    // The coefficient is a share of the curve's length, so multiplying gives the finish as a
    // distance from the curve's start, the same scale as the start distance subtracted below.
    const float finish = curve.length() * content::finishCoefFor(curve);
    // The race runs from distance 100 to the finish: 40-60 s at 45-95 units/s.
    EXPECT_GE(finish - content::kRaceStartDistance, 2200.f);
    EXPECT_LE(finish - content::kRaceStartDistance, 3500.f);
    if (straight) {
      // Exact comparison on purpose: x and y must be zero, not merely small, for the road to run
      // along the Z axis.
      for (const Vec3& p : plan.points) EXPECT_EQ(p, Vec3(0.f, 0.f, p.z));
      EXPECT_LE(finish, curve.length() - content::kRunOutAfterFinish + 1e-2f) << "room to stop after the finish";
    } else {
      // A loop uses its full length, so the line falls on the seam where the curve returns to its
      // first point.
      EXPECT_FLOAT_EQ(finish, curve.length());
      EXPECT_GE(tightestTurnRadius(curve), 150.f) << "too tight for the low chase camera";
      EXPECT_LE(steepestGrade(curve), 0.08f);
    }
    // The grid stands on the world axes the rivals are set out on.
    EXPECT_GT(curve.sample(content::kRaceStartDistance).tangent.z, 0.995f);
    // Distance zero lies at the world origin, on loops and on the straight alike.
    EXPECT_NEAR(glm::length(curve.sample(0.f).position), 0.f, 1e-3f);
  }
}

// Plans each level twice and compares the points exactly, so any randomness in the planning must
// repeat itself. The set then catches two levels that share a road.
TEST(RaceTrackPlans, ALevelAlwaysRidesTheSameRoadAndLevelsDiffer) {
  std::set<std::vector<float>> shapes;
  for (const LevelCase& lc : everyShippedLevel()) {
    SCOPED_TRACE(nameOf(lc));
    const content::TrackPlan a = content::planRaceTrack(lc.index, lc.random);
    const content::TrackPlan b = content::planRaceTrack(lc.index, lc.random);
    ASSERT_EQ(a.points, b.points);
    std::vector<float> key;
    // Flattened to plain floats, which the set can order and compare; the points keep their
    // sequence, so the same points in another order would count as another road.
    for (const Vec3& p : a.points) key.insert(key.end(), {p.x, p.y, p.z});
    EXPECT_TRUE(shapes.insert(key).second) << "same track as another level";
  }
  // Indices past the shipped lists still get a valid loop.
  EXPECT_TRUE(content::planRaceTrack(57, false).closed);
  // Beyond the lists, and below zero, only the closed flag is checked; whether such a road is
  // unique or well shaped is left open.
  EXPECT_TRUE(content::planRaceTrack(-3, true).closed);
}

// Pins down which level is open and how the finish share follows. For the open 1000 unit curve a
// share of 0.7 puts the line at 700 and leaves 300 to stop in.
TEST(RaceTrackPlans, TheOnlyStraightLevelIsTheFirstMainOne) {
  EXPECT_TRUE(content::isStraightLevel(0, false));
  EXPECT_FALSE(content::isStraightLevel(0, true));
  EXPECT_FALSE(content::isStraightLevel(1, false));
  // An open curve keeps its run-out; a closed one finishes where it starts.
  EXPECT_NEAR(content::finishCoefFor(SplineCurve({{0, 0, 0}, {0, 0, 1000}}, false)), 0.7f, 1e-4f);
  EXPECT_FLOAT_EQ(content::finishCoefFor(SplineCurve({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, true)), 1.f);
  // A curve without points has no length to take a share of, and must still give 1.
  EXPECT_FLOAT_EQ(content::finishCoefFor(SplineCurve()), 1.f);
}

// Adds nothing to the engine fixture; it only gives these tests a suite name of their own.
class RaceTrackLaying : public EngineTest {};

// Casts rays down at the road from side to side along the whole curve. Both levels are laid on the
// same spline, first the straight and then a loop, so the second pass also proves that the earlier
// build is removed.
TEST_F(RaceTrackLaying, TheWheelRaysFindRoadWhereverTheHeroCanSteer) {
  GameObject& trackObj = engine->createObject("track");
  Spline& spline = trackObj.addComponent<Spline>();
  for (const LevelCase& lc : {LevelCase{0, false}, LevelCase{4, false}}) {
    SCOPED_TRACE(nameOf(lc));
    content::layRaceTrack(*engine, spline, content::defaultTheme(), content::planRaceTrack(lc.index, lc.random));
    ASSERT_EQ(trackObj.childCount(), 1u) << "a second lay replaces the first build";
    const SplineCurve& curve = spline.curve;
    // Two units past the steering limit on each side, so a wheel that hangs outside the hero's
    // centre line still has to find road.
    const float reach = content::kRaceTrackWidth + 2.f;
    // Five rays at each station 97 units apart: a 2500 unit road gets 26 stations and so 130 rays.
    for (float d = 0.f; d < curve.length(); d += 97.f)
      for (float shift : {-reach, -content::kRaceTrackWidth, 0.f, content::kRaceTrackWidth, reach}) {
        const SplineSample s = curve.sample(d);
        // Up cross tangent points right in this left-handed space: (0,1,0) x (0,0,1) is (1,0,0).
        const Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
        RaycastHit hit;
        // The ray starts 3 above the centre line's height and is 6 long, so it would also find a
        // surface up to 3 too low; the height check that follows is what rejects it. The mask lets
        // only the road layer answer.
        ASSERT_TRUE(engine->physics().raycast(s.position + s.up * 3.f + right * shift, -s.up, 6.f,
                                              layerBit(content::kRaceRoadLayer), &hit))
            << "no road at distance " << d << " shift " << shift;
        // Projecting on the up vector drops the sideways shift and leaves just the height error.
        EXPECT_NEAR(glm::dot(hit.point - s.position, s.up), 0.f, 0.1f);
      }
    // Just beyond the kerb the rays find nothing: only the road is solid.
    const SplineSample s = curve.sample(300.f);
    const Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    RaycastHit hit;
    EXPECT_FALSE(engine->physics().raycast(s.position + s.up * 3.f + right * (content::kRaceRoadWidth * 0.5f + 3.f),
                                           -s.up, 6.f, layerBit(content::kRaceRoadLayer), &hit));
  }
  EXPECT_NE(trackObj.find("trackBuild/startGate"), nullptr);
}

// Moves a camera to three places on a loop and predicts each chunk's state from its distance along
// the road, then compares that with what the chunks did in one frame.
TEST_F(RaceTrackLaying, OnlyThePropsNearTheCameraAreShown) {
  Spline& spline = engine->createObject("track").addComponent<Spline>();
  content::layRaceTrack(*engine, spline, content::defaultTheme(), content::planRaceTrack(2, false));
  auto* chunks = spline.gameObject().getComponentInChildren<content::TrackChunks>();
  ASSERT_NE(chunks, nullptr);
  ASSERT_GT(chunks->chunks.size(), 10u);
  const float len = spline.curve.length();
  GameObject& camObj = engine->createObject("camera");
  camObj.addComponent<Camera>();
  // Near the end of a loop the chunks at its start are just ahead, so they show too.
  for (float at : {content::kRaceStartDistance, len * 0.5f, len - 40.f}) {
    SCOPED_TRACE(at);
    camObj.transform().setPosition(spline.curve.sample(at).position + Vec3(0.f, 2.f, 0.f));
    frames(1);
    size_t shown = 0;
    for (const auto& c : chunks->chunks) {
      // Signed distance along the loop by the shorter way round. On a loop of 3000 with the camera
      // at 2960, a chunk at 50 gives -2910, which wraps to 90 ahead. A plain difference would call
      // it far behind.
      const float ahead = std::remainder(c.middle - at, len);
      // Half a chunk is added at both ends because the distance is to the chunk's middle: it must
      // show as soon as any of its length reaches into the window.
      const bool near = ahead > -chunks->behind - chunks->chunkLength * 0.5f &&
                        ahead < chunks->ahead + chunks->chunkLength * 0.5f;
      EXPECT_EQ(c.obj->activeSelf(), near) << "chunk at " << c.middle;
      shown += c.obj->activeSelf();
    }
    // Guards the prediction itself: with a window of zero or one as long as the loop, the
    // comparison above could agree and still prove nothing.
    EXPECT_GE(shown, 3u);
    EXPECT_LE(shown, 5u);
  }
  // Relies on the loop's last camera position, 40 units before the end.
  EXPECT_TRUE(chunks->chunks.front().obj->activeSelf()) << "the start is just ahead of the loop's end";
}

// An empty plan must leave the spline's object without children and say so in the log, as a
// warning rather than an error.
TEST_F(RaceTrackLaying, AnEmptyPlanWarnsAndBuildsNothing) {
  Spline& spline = engine->createObject("track").addComponent<Spline>();
  content::layRaceTrack(*engine, spline, content::defaultTheme(), content::TrackPlan{});
  EXPECT_EQ(spline.gameObject().childCount(), 0u);
  ASSERT_FALSE(log.captured().empty());
  EXPECT_EQ(log.captured().back().level, Log::Level::Warning);
}

TEST_F(RaceTrackLaying, TheFinishArchSpansTheRoadFromWhereTheTrackStandsIt) {
  GameObject& parent = engine->createObject("race");
  GameObject& arch = content::buildFinishArch(*engine, parent, content::defaultTheme());
  // The track system stands it 0.5 up and 1 to the right of the centre line.
  arch.transform().setPosition({1.f, 0.5f, 0.f});
  float lo = 1e9f, hi = -1e9f, low = 1e9f;
  // Passing true takes in inactive parts too, so a hidden pillar would be measured as well.
  for (MeshRenderer* m : arch.getComponentsInChildren<MeshRenderer>(true)) {
    if (m->gameObject().name() != "pillar") continue;
    lo = std::min(lo, m->transform().position().x);
    hi = std::max(hi, m->transform().position().x);
    // Half the world height below the centre is the pillar's foot, given a mesh one unit tall
    // about its origin.
    low = std::min(low, m->transform().position().y - m->transform().lossyScale().y * 0.5f);
  }
  // The sum is twice the midpoint: pillars at -9 and 9 give 0. It holds only if the arch is built
  // shifted to cancel the 1 unit its root stands to the right.
  EXPECT_NEAR(lo + hi, 0.f, 1e-3f) << "centred on the road";
  EXPECT_GT(hi - lo, content::kRaceRoadWidth) << "the pillars stand beside the road, not on it";
  EXPECT_NEAR(low, 0.f, 1e-3f) << "standing on the road";
}

// Registers the race templates in a bare engine, with no scene loaded, so each test sees a
// template just as it is instantiated.
class RaceTemplates : public EngineTest {
 protected:
  void SetUp() override { content::registerRaceTemplates(*engine); }
  GameObject& make(const std::string& name) {
    GameObject* o = engine->instantiate(name);
    // A function that returns a value cannot use a fatal assertion, so a missing template is
    // recorded as a failure and an empty object stands in to keep the caller's reference valid.
    EXPECT_NE(o, nullptr) << name;
    return o ? *o : engine->createObject("missing");
  }
};

TEST_F(RaceTemplates, PickupsAreTriggersOnTheirLayersWithAMeshAndAHiddenBurst) {
  struct Case {
    const char* name;
    int layer;
  };
  for (const Case& c : {Case{content::kNitroPickup, 9}, Case{content::kMoneyPickup, 14}}) {
    SCOPED_TRACE(c.name);
    GameObject& p = make(c.name);
    EXPECT_EQ(p.layer(), c.layer);
    auto* col = p.getComponent<Collider>();
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->isTrigger);
    auto* reward = p.getComponent<raceRewardPrefab>();
    // Fatal, because the lines below dereference both objects.
    ASSERT_TRUE(reward && reward->myMesh && reward->myFx);
    EXPECT_TRUE(p.isAncestorOf(*reward->myMesh));
    EXPECT_TRUE(p.isAncestorOf(*reward->myFx));
    EXPECT_FALSE(reward->myFx->activeSelf()) << "the burst shows only when collected";
    EXPECT_NE(reward->myFx->getComponent<ParticleSystem>(), nullptr);
    EXPECT_FALSE(reward->myMesh->getComponentsInChildren<MeshRenderer>().empty());
    // The root stands 0.5 above the road; the pickup floats about 1 above it.
    EXPECT_NEAR(reward->myMesh->transform().localPosition().y + 0.5f, 1.f, 0.2f);
    EXPECT_NEAR(col->center.y + 0.5f, 1.f, 0.2f);
  }
}

// Parts are shown, hidden and shown again as the camera moves, so a pickup that was once hidden
// must come back. The middle step stands 30 units past the draw distance, whatever that is set to.
TEST_F(RaceTemplates, PickupsDrawTheirPartsOnlyInsideTheViewDistance) {
  GameObject& camObj = engine->createObject("camera");
  camObj.addComponent<Camera>();
  GameObject& p = make(content::kMoneyPickup);
  GameObject* mesh = p.getComponent<raceRewardPrefab>()->myMesh;
  auto* spin = mesh->getComponent<content::PickupSpin>();
  ASSERT_TRUE(spin && mesh->childCount() > 0);
  auto partsShown = [&] {
    size_t shown = 0;
    // Counts the children and not the mesh object, which carries the spin component that must go
    // on running to show them again.
    for (size_t i = 0; i < mesh->childCount(); ++i) shown += mesh->child(i).activeSelf();
    return shown;
  };
  struct Step {
    float cameraZ;
    bool shown;
  };
  for (const Step& step : {Step{-20.f, true}, Step{-spin->drawDistance - 30.f, false}, Step{-40.f, true}}) {
    SCOPED_TRACE(step.cameraZ);
    camObj.transform().setPosition({0.f, 2.f, step.cameraZ});
    frames(1);
    EXPECT_EQ(partsShown(), step.shown ? mesh->childCount() : 0u);
  }
}

// The coin spins, so its "$" is seen from both faces: from either side the S
// must have its upper stroke on the viewer's left and its lower on the right,
// never the mirror image.
TEST_F(RaceTemplates, TheCoinsDollarReadsTheRightWayFromEitherFace) {
  GameObject& p = make(content::kMoneyPickup);
  GameObject* mesh = p.getComponent<raceRewardPrefab>()->myMesh;
  ASSERT_NE(mesh, nullptr);
  for (const Vec3 look : {Vec3(0.f, 0.f, 1.f), Vec3(0.f, 0.f, -1.f)}) {
    SCOPED_TRACE(look.z > 0.f ? "seen from behind" : "seen from ahead");
    // Looking along +Z the viewer's right is +X; looking along -Z it is -X. The same stroke
    // therefore changes sides with the viewer, which is how a mirrored S is caught.
    const Vec3 right(look.z, 0.f, -look.x);  // the viewer's right, +Z forward and left-handed
    // Zero fails both strict checks below, so if both strokes were found in the same half, the
    // other would stay at 0 and be reported.
    float upperStroke = 0.f, lowerStroke = 0.f;
    int strokes = 0;
    for (size_t i = 0; i < mesh->childCount(); ++i) {
      GameObject& part = mesh->child(i);
      if (part.name() != "dollar") continue;
      const Vec3 at = part.transform().localPosition(), size = part.transform().localScale();
      if (glm::dot(at, look) > 1e-4f) continue;  // on the far face, hidden by the coin
      if (size.y <= size.x || size.y > 0.2f) continue;  // the S's two short upright strokes only
      (at.y > 0.18f ? upperStroke : lowerStroke) = glm::dot(at, right);
      ++strokes;
    }
    ASSERT_EQ(strokes, 2) << "one S on the face turned to the viewer";
    EXPECT_LT(upperStroke, 0.f) << "the S's upper stroke on the viewer's left";
    EXPECT_GT(lowerStroke, 0.f) << "and its lower one on the right";
  }
}

TEST_F(RaceTemplates, TheFlyingCoinIsDrawnAtScaleOneAndHasOnlyItsTrail) {
  GameObject& coin = make(content::kFlyingCoin);
  EXPECT_EQ(coin.transform().localScale(), Vec3(1.f));
  auto* r = coin.getComponent<MeshRenderer>();
  ASSERT_TRUE(r && r->mesh);
  EXPECT_FALSE(r->mesh->indices.empty());
  ASSERT_EQ(coin.childCount(), 1u);
  EXPECT_NE(coin.child(0).getComponent<Trail>(), nullptr);
  EXPECT_FALSE(coin.child(0).activeSelf());
}

// Checks the winding and the normals of a 12-sided coin, its bounds, and the sizes that cannot
// make a solid.
TEST(CoinMesh, FacesPointOutwardAndBadSizesGiveNothing) {
  auto m = content::coinMesh(0.5f, 0.1f, 12);
  ASSERT_EQ(m->positions.size(), m->normals.size());
  ASSERT_EQ(m->indices.size() % 3, 0u);
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
               c = m->positions[m->indices[t + 2]];
    const Vec3 face = glm::cross(b - a, c - a);
    const Vec3 centre = (a + b + c) / 3.f;
    // The coin is convex about its origin, so a face wound outward points the same way as the line
    // from the origin to its centre.
    EXPECT_GT(glm::dot(face, centre), 0.f) << "triangle " << t / 3 << " faces inward";
    EXPECT_GT(glm::dot(face, m->normals[m->indices[t]]), 0.f) << "triangle " << t / 3;
  }
  for (const Vec3& p : m->positions) {
    EXPECT_LE(std::hypot(p.x, p.y), 0.5f + 1e-4f);
    // The second size is the whole thickness, so 0.1 allows 0.05 to either side of the middle.
    EXPECT_LE(std::fabs(p.z), 0.05f + 1e-4f);
  }
  // Two sides enclose no area, a zero radius is a line and a negative thickness has no inside.
  // Each returns a mesh object with no positions, not a null pointer.
  EXPECT_TRUE(content::coinMesh(0.5f, 0.1f, 2)->positions.empty());
  EXPECT_TRUE(content::coinMesh(0.f, 0.1f)->positions.empty());
  EXPECT_TRUE(content::coinMesh(0.5f, -1.f)->positions.empty());
}

TEST_F(RaceTemplates, TrafficCarsAreSolidOnTheCarLayerWithWheelsAndHiddenHazards) {
  ASSERT_EQ(content::carTemplateNames().size(), 3u);
  for (const std::string& name : content::carTemplateNames()) {
    SCOPED_TRACE(name);
    GameObject& car = make(name);
    EXPECT_EQ(car.layer(), 8);
    auto* col = car.getComponent<Collider>();
    ASSERT_NE(col, nullptr);
    EXPECT_FALSE(col->isTrigger);
    auto* body = car.getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    auto* view = car.getComponent<carView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->myRigi, body);
    ASSERT_EQ(view->wheels.size(), 4u);
    // A set drops repeats, so a wheel wired twice would leave fewer than four.
    std::set<Transform*> distinct(view->wheels.begin(), view->wheels.end());
    EXPECT_EQ(distinct.size(), 4u);
    for (Transform* w : view->wheels) {
      // Spun by multiplying its own rotation, so it must start unturned and sit on the road.
      EXPECT_EQ(w->localRotation(), identityQuat());
      EXPECT_GT(w->localPosition().y, -0.5f);
    }
    ASSERT_FALSE(view->lightsObj.empty());
    for (GameObject* l : view->lightsObj) EXPECT_FALSE(l->activeSelf());
    // The box reaches down to the road, 0.5 below the root.
    EXPECT_NEAR(col->center.y - col->size.y * 0.5f, -0.5f, 1e-3f);
  }
  // An unknown name gives null and not an empty object, which the null check in the fixture's make
  // depends on.
  EXPECT_EQ(engine->instantiate("carNone"), nullptr);
}

TEST_F(RaceTemplates, TheRivalIsWiredForItsViewAndPaintsOnlyItsOwnParts) {
  GameObject& rival = make(content::kRivalRider);
  EXPECT_EQ(rival.name(), "enemyRider");
  EXPECT_EQ(rival.layer(), 11);
  auto* col = rival.getComponent<Collider>();
  ASSERT_NE(col, nullptr);
  EXPECT_TRUE(col->isTrigger);
  auto* body = rival.getComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());
  auto* v = rival.getComponent<enemyView>();
  ASSERT_NE(v, nullptr);
  for (GameObject* o : {v->bodyObj, v->mainBack, v->mainFront, v->riderObj, v->healthObj, v->hitParticleObj}) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(rival.isAncestorOf(*o));
  }
  EXPECT_TRUE(v->myAnim && v->myIK && v->healthFillImage);
  EXPECT_FALSE(v->healthObj->activeSelf());
  EXPECT_FALSE(v->hitParticleObj->activeSelf());
  EXPECT_EQ(v->wheelsObj.size(), 2u);
  EXPECT_FALSE(v->exhaustPuffs.empty());
  for (GameObject* p : v->exhaustPuffs) EXPECT_FALSE(p->activeSelf());
  EXPECT_FALSE(v->myTrails.empty());
  // The kick weapons sit in the rider's hands, drawn, flat until a kick.
  for (GameObject* w : {v->leftWeaponParent, v->rightWeaponParent}) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(v->riderObj->isAncestorOf(*w));
    EXPECT_TRUE(w->activeInHierarchy());
    EXPECT_FALSE(w->getComponentsInChildren<MeshRenderer>().empty());
  }
  EXPECT_NE(v->leftWeaponParent, v->rightWeaponParent);
  // Painting a rival must not recolour anything else: each painted part owns its material.
  ASSERT_GE(v->colorRenderer.size(), 4u);
  // Compared by address. The first rival stays alive to the end of the test, so its materials'
  // addresses cannot be reused by the second one's.
  std::set<const Material*> painted;
  for (MeshRenderer* m : v->colorRenderer) {
    ASSERT_TRUE(m && m->material);
    EXPECT_TRUE(painted.insert(m->material.get()).second) << m->gameObject().name();
  }
  // Inactive parts are included, so a hidden part that shares paint is caught before it is ever
  // shown.
  for (MeshRenderer* m : rival.getComponentsInChildren<MeshRenderer>(true))
    if (std::find(v->colorRenderer.begin(), v->colorRenderer.end(), m) == v->colorRenderer.end()) {
      EXPECT_EQ(painted.count(m->material.get()), 0u) << m->gameObject().name() << " shares a painted material";
    }
  // Two rivals never share their paint either.
  auto* other = make(content::kRivalRider).getComponent<enemyView>();
  ASSERT_NE(other, nullptr);
  for (MeshRenderer* m : other->colorRenderer) EXPECT_EQ(painted.count(m->material.get()), 0u);
}

// The game scene built from the shipped settings, booted with a save on a given level.
class RaceScene : public EngineTest {
 protected:
  // Both classes keep state that outlives an engine, so it is cleared before each test as well as
  // after.
  void SetUp() override {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    assets = content::readAssets(MOTOMERGE_ASSETS, log);
  }
  void TearDown() override {
    // The engine goes first, so whatever its objects do while being destroyed happens before the
    // shared state is cleared and cannot leak into the next test.
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // Starts from the first-start save and changes only the main level. The save must be written
  // before the scene loads, since the level is read from it at boot. Returns null when no level
  // manager exists, which callers assert on.
  raceSystem* boot(int32_t mainLevel) {
    saveData d = assets.gameplay->saveDebug->firstStart();
    d.mainLevel = mainLevel;
    EXPECT_TRUE(dataLoader(platform, log).WriteToJson(d));
    content::registerAll(*engine, assets);
    EXPECT_TRUE(engine->scenes().loadSceneNow("GameCity"));
    frames(2);
    auto all = engine->findComponents<levelManager>(true);
    return all.empty() ? nullptr : all.front()->myRace;
  }
  content::Assets assets;
};

TEST_F(RaceScene, EveryTemplateTheSettingsNameIsRegistered) {
  ASSERT_NE(boot(0), nullptr);
  // Gathers names from the level settings and from the track system of the booted scene; the set
  // checks a name used by many levels only once.
  std::set<std::string> named;
  auto collect = [&](const std::vector<AssetRef<levelSettingsSO>>& levels) {
    for (const auto& level : levels) {
      for (const enemyContainer& e : level->levelEnemies) named.insert(e.enemyPrefab);
      // Only levels that use cars must name some; the car list of the others is ignored.
      if (level->levelHaveCars) {
        EXPECT_FALSE(level->myCarsSettings.carPrefabs.empty()) << level->raceName << " has cars but names none";
        named.insert(level->myCarsSettings.carPrefabs.begin(), level->myCarsSettings.carPrefabs.end());
      }
    }
  };
  collect(assets.gameplay->mainRaceLevels);
  collect(assets.gameplay->randomRaceLevels);
  auto tracks = engine->findComponents<raceTrackSystem>(true);
  ASSERT_EQ(tracks.size(), 1u);
  named.insert({tracks[0]->nitroPrefab, tracks[0]->moneyPrefab, tracks[0]->moneyKillPrefab});
  for (const std::string& name : named) EXPECT_TRUE(engine->templates().has(name)) << "no template '" << name << "'";
}

// Boots a straight and a looped level in turn and checks the references between the race's
// systems, then that the road, its finish and its pickups suit the saved level.
TEST_F(RaceScene, TheRaceIsWiredAndTheSavedLevelsTrackIsLaidAtBoot) {
  struct Case {
    int32_t mainLevel;
    bool straight;
  };
  for (const Case& c : {Case{0, true}, Case{3, false}}) {
    SCOPED_TRACE(c.mainLevel);
    raceSystem* race = boot(c.mainLevel);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->myHeroSystem && race->myEnemySystem && race->myTrackSystem && race->myChaseCam);
    EXPECT_EQ(&race->myChaseCam->gameObject(), race->myRaceCam->gameObject().parent())
        << "the camera hangs under the rig its chase drives";
    EXPECT_FLOAT_EQ(race->trackWidth, content::kRaceTrackWidth);
    for (Component* c2 : {static_cast<Component*>(race->myHeroSystem), static_cast<Component*>(race->myEnemySystem),
                          static_cast<Component*>(race->myTrackSystem)})
      EXPECT_TRUE(race->gameObject().isAncestorOf(c2->gameObject()));
    raceTrackSystem& track = *race->myTrackSystem;
    ASSERT_TRUE(track.mySpline && track.myFinishObj && track.layTrack);
    EXPECT_EQ(race->useStraightSpline, c.straight);
    EXPECT_EQ(track.mySpline->curve.closed(), !c.straight);
    EXPECT_GT(track.mySpline->length(), 2500.f);
    EXPECT_LT(track.GetFinishDistance(), track.mySpline->length() + 1e-2f);
    // Only an open road must finish short of its end; a loop may use all of it.
    if (c.straight) {
      EXPECT_LT(track.finishCoef, 1.f);
    }
    EXPECT_FALSE(track.myNitroGroups.empty());
    EXPECT_FALSE(track.myMoneyGroups.empty());
    EXPECT_GT(track.bonusStartDistance, content::kRaceStartDistance);
    // Each case needs a cold boot, so the engine is replaced and the shared state cleared in the
    // same order as in TearDown. The new engine keeps the same platform, and the next boot writes
    // its own save there before loading.
    engine.reset();
    engine = std::make_unique<Engine>(platform, log, 42);
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
}
