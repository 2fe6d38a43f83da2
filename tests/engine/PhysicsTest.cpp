#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/fx/MeshRenderer.h"

using namespace eng;

namespace {
struct Contacts : Component {
  std::vector<std::string> log;
  void onTriggerEnter(Collider& other) override {
    log.push_back("enter " + other.gameObject().name() + " layer " + std::to_string(other.layer()));
  }
  void onTriggerExit(Collider& other) override { log.push_back("exit " + other.gameObject().name()); }
};
}  // namespace

class PhysicsTest : public EngineTest {
 protected:
  // The box is a 2-unit cube centred on pos, so a ray along +Z meets its face one unit earlier: a
  // wall at z = 10 is hit at 9.
  GameObject& wall(const char* name, Vec3 pos, int layer) {
    GameObject& o = engine->createObject(name);
    o.transform().setPosition(pos);
    o.setLayer(layer);
    Collider::box(o, Vec3(2.f));
    return o;
  }
};

TEST_F(PhysicsTest, RaycastFindsTheNearestHitOnMaskedLayers) {
  wall("near", {0.f, 0.f, 10.f}, 3);
  wall("far", {0.f, 0.f, 20.f}, 5);
  RaycastHit hit;
  ASSERT_TRUE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

  // The direction is three units long on purpose: callers need not normalise it.
  ASSERT_TRUE(engine->physics().raycast(Vec3(0.f), axis::forward * 3.f, 100.f, layerBit(5), &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "far");  // the nearer wall's layer is masked out
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 8.f, kAllLayers, &hit));  // too short
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, layerBit(7), &hit));
  // A zero direction points nowhere and has to count as a miss.
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), Vec3(0.f), 100.f, kAllLayers, &hit));
}

TEST_F(PhysicsTest, MeshCollidersAreHitOnTheirTriangles) {
  auto quad = std::make_shared<MeshData>();
  quad->positions = {{-2, 0, 0}, {2, 0, 0}, {2, 0, 10}, {-2, 0, 10}};
  quad->indices = {0, 2, 1, 0, 3, 2, 0, 1, 99};  // the last triangle points past the vertices
  GameObject& road = engine->createObject("road");
  road.setLayer(8);
  road.transform().setPosition({0.f, -1.f, 0.f});
  Collider::mesh(road, quad);
  RaycastHit hit;
  ASSERT_TRUE(engine->physics().raycast({0.f, 5.f, 5.f}, -axis::up, 10.f, layerBit(8), &hit));
  EXPECT_NEAR(hit.point.y, -1.f, 1e-4f);
  // The sign is left open, so the test does not depend on which way the triangles wind.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.f, 1e-4f);
  // The quad reaches from x = -2 to 2, so a ray at x = 3 passes it by.
  EXPECT_FALSE(engine->physics().raycast({3.f, 5.f, 5.f}, -axis::up, 10.f, layerBit(8), &hit));  // beside it
  GameObject& empty = engine->createObject("empty");
  Collider::mesh(empty, std::make_shared<MeshData>());
  EXPECT_TRUE(log.contains("has no triangles", Log::Level::Warning));
}

TEST_F(PhysicsTest, RaycastSeesObjectsMovedThisFrameAndSkipsDisabledOnes) {
  GameObject& w = wall("w", {0.f, 0.f, 10.f}, 0);
  RaycastHit hit;
  w.transform().setPosition({0.f, 0.f, 30.f});
  // No frame runs between the move and this ray, so the query itself has to pick up the new
  // position: the face is at 30 - 1 = 29.
  ASSERT_TRUE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 29.f, 1e-3f);
  w.setActive(false);
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, kAllLayers, &hit));
}

TEST_F(PhysicsTest, TriggersReportTheOtherObjectAndItsLayer) {
  GameObject& hero = engine->createObject("hero");
  hero.setLayer(8);
  Collider::sphere(hero, 0.5f);
  // A kinematic body stays where the test puts it, so the contacts below come from the setPosition
  // calls and not from falling.
  hero.addComponent<RigidBody>().setKinematic(true);
  auto& heroContacts = hero.addComponent<Contacts>();

  GameObject& coin = engine->createObject("coin");
  coin.setLayer(12);
  coin.transform().setPosition({0.f, 0.f, 5.f});
  Collider::box(coin, Vec3(1.f), Vec3(0.f), true);
  auto& coinContacts = coin.addComponent<Contacts>();

  frames(3);
  // The hero's sphere ends at z = 0.5 and the coin's box starts at 4.5, so nothing touches yet.
  EXPECT_TRUE(heroContacts.log.empty());
  hero.transform().setPosition({0.f, 0.f, 5.f});
  frames(3);
  // The whole log is compared: three frames of overlap must give a single enter, not one per
  // frame.
  EXPECT_EQ(heroContacts.log, (std::vector<std::string>{"enter coin layer 12"}));
  EXPECT_EQ(coinContacts.log, (std::vector<std::string>{"enter hero layer 8"}));
  hero.transform().setPosition({0.f, 0.f, 20.f});
  frames(3);
  EXPECT_EQ(heroContacts.log.back(), "exit coin");
}

// A seeded run must play the same whatever the heap looks like: contacts that
// begin in one step are told in the order the colliders joined, and each pair
// tells the earlier one first, never in the order of their addresses.
TEST_F(PhysicsTest, ContactsOfOneStepAreToldInTheOrderTheCollidersJoined) {
  struct Journal : Component {
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(Collider& other) override {
      log->push_back(gameObject().name() + "<" + other.gameObject().name());
    }
  };
  std::vector<std::string> log;
  // The coins are made first but join the world last and in reverse, so the
  // order of joining runs against the order of their places in memory.
  std::vector<GameObject*> coins;
  for (int i = 0; i < 8; ++i) {
    GameObject& coin = engine->createObject("coin" + std::to_string(i));
    coin.setActive(false);
    // On a ring inside the hero's reach, clear of each other.
    const float a = 0.785398f * static_cast<float>(i);
    coin.transform().setPosition({3.f * std::cos(a), 3.f * std::sin(a), 0.f});
    Collider::box(coin, Vec3(1.f), Vec3(0.f), true);
    coin.addComponent<Journal>().log = &log;
    coins.push_back(&coin);
  }
  GameObject& hero = engine->createObject("hero");
  Collider::sphere(hero, 4.f, Vec3(0.f), true);
  hero.addComponent<RigidBody>().setKinematic(true);
  hero.addComponent<Journal>().log = &log;
  hero.transform().setPosition({0.f, 0.f, 50.f});
  frames(1);
  std::vector<std::string> want;
  for (int i = 7; i >= 0; --i) {
    coins[static_cast<size_t>(i)]->setActive(true);
    want.push_back("hero<coin" + std::to_string(i));
    want.push_back("coin" + std::to_string(i) + "<hero");
  }
  frames(2);
  ASSERT_TRUE(log.empty());
  hero.transform().setPosition(Vec3(0.f));  // onto all eight at once
  frames(2);
  EXPECT_EQ(log, want);
}

TEST_F(PhysicsTest, DynamicBodiesFallKinematicOnesStay) {
  GameObject& ball = engine->createObject("ball");
  ball.transform().setPosition({0.f, 10.f, 0.f});
  Collider::sphere(ball, 0.5f);
  auto& rb = ball.addComponent<RigidBody>();
  GameObject& post = engine->createObject("post");
  post.transform().setPosition({5.f, 10.f, 0.f});
  Collider::sphere(post, 0.5f);
  post.addComponent<RigidBody>().setKinematic(true);
  frames(60);  // 1 s
  // One second of free fall covers 0.5 * 9.81 = 4.905, so the ball ends near y = 5.1. The
  // tolerance leaves room for the error of stepwise integration.
  EXPECT_NEAR(ball.transform().position().y, 10.f - 0.5f * 9.81f, 0.3f);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.3f);
  EXPECT_EQ(post.transform().position().y, 10.f);

  rb.useGravity = false;
  // The rebuild makes the body take the changed useGravity. The velocity gained in the fall is
  // then zeroed, so the impulse is measured from rest.
  engine->physics().rebuild(*ball.getComponent<Collider>());
  rb.setVelocity(Vec3(0.f));
  rb.addForce({2.f, 0.f, 0.f}, ForceMode::Impulse);  // mass 1: +2 m/s
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-4f);
  // VelocityChange adds the value directly, so the result is 3 whatever the inertia is.
  rb.addTorque({0.f, 3.f, 0.f}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.angularVelocity().y, 3.f, 1e-4f);
  float x0 = ball.transform().position().x;
  frames(30);
  // 30 frames are half a second, and 2 m/s over that time is 1 m.
  EXPECT_NEAR(ball.transform().position().x - x0, 1.f, 0.05f);
}

namespace {
// Writes "self: enter/exit other" into one log shared by both sides, so a side
// that is destroyed still leaves its record behind.
struct SharedContacts : Component {
  // The sink is held by reference, so it has to outlive the component; the fixture's events member
  // does so for as long as the engine is used.
  explicit SharedContacts(std::vector<std::string>& sink) : out(sink) {}
  std::vector<std::string>& out;
  void onTriggerEnter(Collider& other) override {
    out.push_back(gameObject().name() + ": enter " + other.gameObject().name());
  }
  void onTriggerExit(Collider& other) override {
    out.push_back(gameObject().name() + ": exit " + other.gameObject().name());
  }
};

// The two collider ways leave the object alive and active, so it can still hear its own exit; the
// two object ways do not.
enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
}  // namespace

class TriggerExitTest : public EngineTest {
 protected:
  void SetUp() override { build(); }
  // A static trigger "zone" and a kinematic "rider" resting inside it.
  void build() {
    // These pointers belong to the current engine. Calling build again after replacing the engine
    // points them at the new objects.
    zone = &engine->createObject("zone");
    Collider::box(*zone, Vec3(2.f), Vec3(0.f), true);
    zone->addComponent<SharedContacts>(events);
    rider = &engine->createObject("rider");
    Collider::sphere(*rider, 0.5f);
    rider->addComponent<RigidBody>().setKinematic(true);
    rider->addComponent<SharedContacts>(events);
    frames(2);
    // Checking the starting contact here and then clearing the list means a test sees only events
    // that it caused itself.
    EXPECT_EQ(sorted(events), (std::vector<std::string>{"rider: enter zone", "zone: enter rider"}));
    events.clear();
  }
  // Both sides hear a new contact in the same step, in no promised order.
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Both collider cases dereference the result of getComponent, so the side passed in must still
  // have its collider.
  void leave(GameObject& side, Leave how) {
    switch (how) {
      case Leave::DisableCollider: side.getComponent<Collider>()->setEnabled(false); break;
      case Leave::DeactivateObject: side.setActive(false); break;
      case Leave::DestroyObject: engine->destroy(side); break;
      case Leave::DestroyCollider: engine->destroy(*side.getComponent<Collider>()); break;
    }
  }
  std::vector<std::string> events;
  GameObject* zone = nullptr;
  GameObject* rider = nullptr;
};

TEST_F(TriggerExitTest, ALeavingColliderEndsItsContactsOnBothLivingSides) {
  struct Case {
    const char* name;
    bool triggerSideLeaves;
    Leave how;
    std::vector<std::string> expected;
  };
  // The side that goes away hears the exit too while its object stays alive
  // and active (only its collider went); an inactive or dying object does not.
  const std::vector<Case> cases = {
      {"trigger collider disabled", true, Leave::DisableCollider, {"rider: exit zone", "zone: exit rider"}},
      {"trigger object deactivated", true, Leave::DeactivateObject, {"rider: exit zone"}},
      {"trigger object destroyed", true, Leave::DestroyObject, {"rider: exit zone"}},
      {"trigger collider destroyed", true, Leave::DestroyCollider, {"rider: exit zone", "zone: exit rider"}},
      {"other collider disabled", false, Leave::DisableCollider, {"zone: exit rider", "rider: exit zone"}},
      {"other object deactivated", false, Leave::DeactivateObject, {"zone: exit rider"}},
      {"other object destroyed", false, Leave::DestroyObject, {"zone: exit rider"}},
      {"other collider destroyed", false, Leave::DestroyCollider, {"zone: exit rider", "rider: exit zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new engine, since the one before may have destroyed an object. The list is
    // cleared after the swap, so whatever tearing down the old engine logs is dropped before build
    // checks its own two events.
    engine = std::make_unique<Engine>(platform, log, 42);
    events.clear();
    build();
    leave(c.triggerSideLeaves ? *zone : *rider, c.how);
    frames(3);
    // Compared unsorted, unlike the enter events: where both sides hear the exit, the side that
    // stays comes first and the one that leaves second.
    EXPECT_EQ(events, c.expected);
  }
}

TEST_F(TriggerExitTest, AColliderShownAgainEntersAgain) {
  for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject}) {
    SCOPED_TRACE(static_cast<int>(how));
    events.clear();
    leave(*rider, how);
    frames(2);
    events.clear();
    // Both switches are turned on whichever one was used, so the same two lines undo either way of
    // leaving.
    rider->setActive(true);
    rider->getComponent<Collider>()->setEnabled(true);
    frames(2);
    EXPECT_EQ(sorted(events), (std::vector<std::string>{"rider: enter zone", "zone: enter rider"}));
  }
}

TEST_F(TriggerExitTest, RebuildingABodyKeepsItsContactsQuiet) {
  auto& body = *rider->getComponent<RigidBody>();
  // Without gravity the rider does not fall out of the zone while it is dynamic. The overlap then
  // never ends, and an exit or enter in the list could come only from the change of body type.
  body.useGravity = false;
  body.setKinematic(false);
  frames(1);
  body.setKinematic(true);
  frames(2);
  EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(TriggerExitTest, AContactEndedByAnEnterCallbackStillReachesTheOtherSideInOrder) {
  // A pickup that hides itself the moment something touches it.
  struct HideOnEnter : Component {
    // The object goes inactive inside the callback, while the contact is still being reported. The
    // rider must nevertheless get its enter first and its exit after it.
    void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
  };
  GameObject& coin = engine->createObject("coin");
  coin.transform().setPosition({0.f, 0.f, 10.f});
  Collider::box(coin, Vec3(1.f), Vec3(0.f), true);
  coin.addComponent<HideOnEnter>();
  frames(1);
  events.clear();
  rider->transform().setPosition({0.f, 0.f, 10.f});
  frames(2);
  std::vector<std::string> riderHeard;
  // The jump also takes the rider out of the zone, which logs events of its own, so just the
  // rider's lines about the coin are kept.
  for (auto& e : events)
    if (e.rfind("rider:", 0) == 0 && e.find("coin") != std::string::npos) riderHeard.push_back(e);
  EXPECT_EQ(riderHeard, (std::vector<std::string>{"rider: enter coin", "rider: exit coin"}));
  events.clear();
  frames(3);
  EXPECT_EQ(events, std::vector<std::string>{});  // and nothing more once it is gone
}

// A wheel's ray starts a little above the road and leans with the bike: it
// must find the road's top face where it is, not miss it or land off it.
TEST_F(PhysicsTest, ASlantedRayJustAboveABoxFindsItsFaceExactly) {
  GameObject& road = engine->createObject("flatRoad");
  // A height of 0.2 centred at y = -0.1 puts the top face at y = 0. Along z the box runs from -30
  // to 210, well around the ray's start at 3.
  Collider::box(road, {8.f, 0.2f, 240.f}, {0.f, -0.1f, 90.f});
  frames(1);
  for (float height : {0.05f, 0.3f, 1.f}) {
    for (float lean : {-0.3f, 0.f, 0.25f}) {
      SCOPED_TRACE("height " + std::to_string(height) + ", lean " + std::to_string(lean));
      const Vec3 origin(0.4f, height, 3.f);
      const Vec3 dir = glm::normalize(Vec3(0.f, -1.f, lean));
      RaycastHit hit;
      ASSERT_TRUE(engine->physics().raycast(origin, dir, 10.f, kAllLayers, &hit));
      // dir.y is negative, so height / -dir.y is the length of ray needed to reach y = 0. With no
      // lean, a height of 0.3 gives a length of 0.3 and a hit at z = 3.
      const Vec3 expected = origin + dir * (height / -dir.y);
      EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
      EXPECT_NEAR(hit.point.z, expected.z, 1e-3f);
    }
  }
}

// A wheel's spring pushes the chassis at the wheel, not at its middle: the
// same push must move the body alike wherever it lands, and turn it only
// when it lands off the centre of mass, by the lever it has there.
TEST_F(PhysicsTest, APushAtAPointTurnsTheBodyByItsLeverAroundTheCentreOfMass) {
  struct push {
    const char* name;
    Vec3 at;      // relative to the centre of mass
    float turnY;  // expected angular velocity about Y after one step
  };
  // A 1-unit cube of mass 2 has the inertia 2 * (1 + 1) / 12 about each axis.
  const float inertia = 2.f * 2.f / 12.f, dt = engine->time().fixedDeltaTime(), force = 10.f;
  // A push F along +Z at offset x has the torque -x * F about Y. On the right edge that is -0.5 *
  // 10 = -5, and divided by the inertia of 1/3 it gives -15 * dt. An offset along the push itself
  // has no lever.
  const push cases[] = {
      {"through the centre", Vec3(0.f), 0.f},
      {"on the right edge", {0.5f, 0.f, 0.f}, -0.5f * force / inertia * dt},
      {"on the left edge", {-0.5f, 0.f, 0.f}, 0.5f * force / inertia * dt},
      {"above the centre, along the push", {0.f, 0.f, 0.5f}, 0.f},
  };
  for (const push& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& box = engine->createObject("box");
    box.transform().setPosition({3.f, 2.f, 0.f});
    // The collider sits half a unit above the object's origin, so the origin and the centre of
    // mass differ and cannot be confused unnoticed.
    Collider::box(box, Vec3(1.f), {0.f, 0.5f, 0.f});
    auto& rb = box.addComponent<RigidBody>();
    rb.mass = 2.f;
    rb.useGravity = false;
    // Drag would eat into the turn, and the expected values do not account for it.
    rb.angularDrag = 0.f;
    engine->physics().rebuild(*box.getComponent<Collider>());  // the body takes the new mass
    const Vec3 centre = rb.worldCenterOfMass();
    EXPECT_NEAR(glm::length(centre - Vec3(3.f, 2.5f, 0.f)), 0.f, 1e-4f) << "the collider's centre is the mass's";
    rb.addForceAtPosition({0.f, 0.f, force}, centre + c.at);
    // Exactly one fixed step runs, so the force acts for dt and the speed is force / mass * dt.
    frames(1, dt);
    EXPECT_NEAR(rb.velocity().z, force / 2.f * dt, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity().y, c.turnY, 0.02f);
    // A lever taken from the object's origin would be 0.5 up and would tip the box about X; this
    // check catches that.
    EXPECT_NEAR(rb.angularVelocity().x, 0.f, 1e-3f);
    // The next case puts its box in the same place, so this one has to be gone at once.
    engine->destroyImmediate(box);
  }
}

TEST_F(PhysicsTest, APointOnATurningBodyMovesWithTheTurnAndAnImpulseAtItTurnsAtOnce) {
  GameObject& box = engine->createObject("spinner");
  Collider::box(box, Vec3(1.f));
  auto& rb = box.addComponent<RigidBody>();
  rb.useGravity = false;
  frames(1, 0.f);
  rb.setAngularVelocity({0.f, 1.f, 0.f});
  rb.setVelocity({0.f, 0.f, 2.f});
  // Point velocity is the body's velocity plus the turn crossed with the lever: (0, 1, 0) x (1, 0,
  // 0) = (0, 0, -1), so z is 2 - 1 = 1.
  const Vec3 v = rb.pointVelocity({1.f, 0.f, 0.f});
  EXPECT_NEAR(v.x, 0.f, 1e-5f);
  EXPECT_NEAR(v.z, 2.f - 1.f, 1e-5f) << "turning +Z towards +X, a point on +X swings back";
  rb.setAngularVelocity(Vec3(0.f));
  rb.setVelocity(Vec3(0.f));
  rb.addForceAtPosition({0.f, 0.f, 1.f}, {0.5f, 0.f, 0.f}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().z, 1.f, 1e-4f);
  // The torque impulse is -0.5 and a unit cube of mass 1 has inertia 1/6, so about -3 is expected;
  // the bound is deliberately loose.
  EXPECT_LT(rb.angularVelocity().y, -1.f) << "the off-centre impulse turns the body before any step";
  rb.setKinematic(true);
  // Taken after the switch to kinematic, so a velocity change caused by the switch itself does not
  // count.
  const Vec3 before = rb.velocity();
  rb.addForceAtPosition({0.f, 0.f, 5.f}, {0.5f, 0.f, 0.f}, ForceMode::Impulse);
  EXPECT_EQ(rb.velocity(), before) << "a kinematic body is not pushed";
}
