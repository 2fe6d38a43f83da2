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

  ASSERT_TRUE(engine->physics().raycast(Vec3(0.f), axis::forward * 3.f, 100.f, layerBit(5), &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "far");  // the nearer wall's layer is masked out
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 8.f, kAllLayers, &hit));  // too short
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, layerBit(7), &hit));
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
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.f, 1e-4f);
  EXPECT_FALSE(engine->physics().raycast({3.f, 5.f, 5.f}, -axis::up, 10.f, layerBit(8), &hit));  // beside it
  GameObject& empty = engine->createObject("empty");
  Collider::mesh(empty, std::make_shared<MeshData>());
  EXPECT_TRUE(log.contains("has no triangles", Log::Level::Warning));
}

TEST_F(PhysicsTest, RaycastSeesObjectsMovedThisFrameAndSkipsDisabledOnes) {
  GameObject& w = wall("w", {0.f, 0.f, 10.f}, 0);
  RaycastHit hit;
  w.transform().setPosition({0.f, 0.f, 30.f});
  ASSERT_TRUE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 29.f, 1e-3f);
  w.setActive(false);
  EXPECT_FALSE(engine->physics().raycast(Vec3(0.f), axis::forward, 100.f, kAllLayers, &hit));
}

TEST_F(PhysicsTest, TriggersReportTheOtherObjectAndItsLayer) {
  GameObject& hero = engine->createObject("hero");
  hero.setLayer(8);
  Collider::sphere(hero, 0.5f);
  hero.addComponent<RigidBody>().setKinematic(true);
  auto& heroContacts = hero.addComponent<Contacts>();

  GameObject& coin = engine->createObject("coin");
  coin.setLayer(12);
  coin.transform().setPosition({0.f, 0.f, 5.f});
  Collider::box(coin, Vec3(1.f), Vec3(0.f), true);
  auto& coinContacts = coin.addComponent<Contacts>();

  frames(3);
  EXPECT_TRUE(heroContacts.log.empty());
  hero.transform().setPosition({0.f, 0.f, 5.f});
  frames(3);
  EXPECT_EQ(heroContacts.log, (std::vector<std::string>{"enter coin layer 12"}));
  EXPECT_EQ(coinContacts.log, (std::vector<std::string>{"enter hero layer 8"}));
  hero.transform().setPosition({0.f, 0.f, 20.f});
  frames(3);
  EXPECT_EQ(heroContacts.log.back(), "exit coin");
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
  EXPECT_NEAR(ball.transform().position().y, 10.f - 0.5f * 9.81f, 0.3f);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.3f);
  EXPECT_EQ(post.transform().position().y, 10.f);

  rb.useGravity = false;
  engine->physics().rebuild(*ball.getComponent<Collider>());
  rb.setVelocity(Vec3(0.f));
  rb.addForce({2.f, 0.f, 0.f}, ForceMode::Impulse);  // mass 1: +2 m/s
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-4f);
  rb.addTorque({0.f, 3.f, 0.f}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.angularVelocity().y, 3.f, 1e-4f);
  float x0 = ball.transform().position().x;
  frames(30);
  EXPECT_NEAR(ball.transform().position().x - x0, 1.f, 0.05f);
}
