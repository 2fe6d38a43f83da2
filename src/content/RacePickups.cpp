// The pickups laid along the track, and the coin that flies to the hero for
// beating a rival. Nitro is an electric-blue canister with a bolt; money is a
// spinning stack of gold coins: told apart by shape as well as colour.
#include <cmath>

#include "content/RaceTemplates.h"
#include "content/Shapes.h"
#include "engine/fx/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/physics/Collider.h"
#include "game/race/raceRewardPrefab.h"

namespace content {

using namespace eng;

namespace {

// Wider than the models it wraps: the sphere is 1.8 across and the canister 0.56, so a near pass
// still counts as a touch.
constexpr float kPickupRadius = 0.9f;
// The track stands a pickup's root 0.5 above the road; its mesh floats 0.5 higher.
const Vec3 kMeshLift(0.f, 0.5f, 0.f);
const Color kBolt(1.f, 0.97f, 0.55f, 1.f);
const Color kGoldDeep(0.86f, 0.58f, 0.08f, 1.f);

GameObject& glowPart(Engine& e, GameObject& parent, const std::string& name, Primitive shape, const Color& c, Vec3 pos,
                     Vec3 scale, float glow, Vec3 euler = Vec3(0.f)) {
  GameObject& o = part(e, &parent, name, shape, c, pos, scale, euler);
  o.getComponent<MeshRenderer>()->material->emission = glow;
  return o;
}

// The pop shown where a pickup is taken: a one-shot burst each time it is shown.
GameObject& burst(Engine& e, GameObject& parent, const Color& c, int count) {
  GameObject& fx = e.createObject("pickupFx", &parent);
  fx.transform().setLocalPosition(kMeshLift);
  fx.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});
  auto& p = fx.addComponent<ParticleSystem>();
  p.looping = false;
  // With looping off and no steady rate, the whole count leaves at time zero and nothing follows
  // it.
  p.bursts = {{0.f, count}};
  p.rateOverTime = 0.f;
  p.startColor = c;
  p.startSize = 0.28f;
  p.endSizeFactor = 0.2f;
  p.startSpeed = 5.f;
  p.startLifetime = 0.5f;
  p.coneAngle = 180.f;
  p.material = std::make_shared<Material>("pickupFx", c);
  p.material->emission = 0.9f;
  fx.setActive(false);
  return fx;
}

// Builds what both pickups share and hands the visible part back through `mesh`. The collider sits
// on the root, so spinning and bobbing the mesh never moves the contact sphere. The lift is set
// before PickupSpin first updates, because that update takes the mesh's height as the middle of
// its bob.
GameObject& pickupRoot(Engine& e, const char* name, int layer, GameObject*& mesh) {
  GameObject& root = e.createObject(name);
  root.setLayer(layer);
  Collider::sphere(root, kPickupRadius, kMeshLift, true);
  mesh = &e.createObject("mesh", &root);
  mesh->transform().setLocalPosition(kMeshLift);
  mesh->addComponent<PickupSpin>();
  return root;
}

void nitroCanister(Engine& e, GameObject& mesh) {
  glowPart(e, mesh, "canister", Primitive::Cylinder, palette::nitro, Vec3(0.f), {0.56f, 0.8f, 0.56f}, 0.55f);
  for (float y : {-0.28f, 0.28f})
    part(e, &mesh, "band", Primitive::Cylinder, palette::white, {0.f, y, 0.f}, {0.59f, 0.07f, 0.59f});
  part(e, &mesh, "cap", Primitive::Cylinder, Color(0.3f, 0.32f, 0.38f, 1.f), {0.f, 0.46f, 0.f}, {0.3f, 0.12f, 0.3f});
  part(e, &mesh, "valve", Primitive::Sphere, palette::hub, {0.f, 0.56f, 0.f}, Vec3(0.14f));
  // A lightning bolt on both faces: two slanted bars offset into a zigzag.
  // Each bar runs through the canister, so one shape shows on both faces.
  glowPart(e, mesh, "bolt", Primitive::Box, kBolt, {0.05f, 0.08f, 0.f}, {0.1f, 0.3f, 0.6f}, 0.9f, {0.f, 0.f, -28.f});
  glowPart(e, mesh, "bolt", Primitive::Box, kBolt, {-0.05f, -0.14f, 0.f}, {0.1f, 0.3f, 0.6f}, 0.9f, {0.f, 0.f, -28.f});
  GameObject& halo = glowPart(e, mesh, "halo", Primitive::Cylinder, Color(palette::nitro.r, palette::nitro.g,
                                                                          palette::nitro.b, 0.35f),
                              {0.f, -0.48f, 0.f}, {1.3f, 0.02f, 1.3f}, 1.f);
  // The halo is a see-through glow, so a shadow under it would look like a solid disc.
  halo.getComponent<MeshRenderer>()->castShadows = false;
}

void coinStack(Engine& e, GameObject& mesh) {
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    glowPart(e, mesh, "stackCoin", Primitive::Cylinder, palette::gold, {0.03f * fi, -0.42f + 0.1f * fi, -0.02f * fi},
             {0.62f, 0.09f, 0.62f}, 0.25f);
  }
  // The face coin stands upright on the stack, a darker inner disc as its rim.
  glowPart(e, mesh, "faceCoin", Primitive::Cylinder, palette::gold, {0.f, 0.18f, 0.f}, {0.74f, 0.1f, 0.74f}, 0.3f,
           {90.f, 0.f, 0.f});
  part(e, &mesh, "faceInset", Primitive::Cylinder, kGoldDeep, {0.f, 0.18f, 0.f}, {0.52f, 0.12f, 0.52f},
       {90.f, 0.f, 0.f});
  // A bold "$" on each face: an S of three bars and the stroke through it.
  // The coin spins, so each face carries its own sign, the back one mirrored,
  // and the "$" reads the right way round from both sides.
  struct Bar {
    float x, y, w, h;
  };
  constexpr Bar kDollar[] = {{0.f, 0.06f, 0.2f, 0.045f},   {0.f, 0.18f, 0.2f, 0.045f},  {0.f, 0.3f, 0.2f, 0.045f},
                             {-0.08f, 0.24f, 0.045f, 0.12f}, {0.08f, 0.12f, 0.045f, 0.12f}, {0.f, 0.18f, 0.03f, 0.36f}};
  const float depth = 0.03f, face = 0.07f;
  // Seen from -Z the viewer's right is +X; from +Z it is -X.
  for (float side : {-1.f, 1.f})
    for (const Bar& b : kDollar)
      glowPart(e, mesh, "dollar", Primitive::Box, palette::gold, {-side * b.x, b.y, side * face}, {b.w, b.h, depth},
               0.5f);
}

}  // namespace

void PickupSpin::update() {
  Transform& t = gameObject().transform();
  // The resting height is read once, on the first update. Later changes to the local y are
  // overwritten by the bob, while x and z are kept.
  if (!started_) {
    baseY_ = t.localPosition().y;
    started_ = true;
  }
  const float dt = engine().time().deltaTime();
  t_ += dt;
  t.setLocalRotation(t.localRotation() * angleAxis(degreesPerSecond * dt, axis::up));
  // A period of zero or less means no bob and avoids a division by zero. With the defaults, 0.3 s
  // is a quarter of the 1.2 s period, so the sine is 1 and the mesh is 0.12 above its base.
  const float phase = bobPeriod > 0.f ? std::sin(t_ * 6.2831853f / bobPeriod) : 0.f;
  Vec3 p = t.localPosition();
  p.y = baseY_ + bobHeight * phase;
  t.setLocalPosition(p);
  // Without a camera this searches on every update; once one is found, it searches again on the
  // thirtieth update after.
  if (!camera_ || --lookUpIn_ <= 0) {
    camera_ = Camera::main(engine());
    lookUpIn_ = 30;
  }
  if (Camera* cam = camera_.get())
    showParts(glm::length(cam->transform().position() - t.position()) < drawDistance);
}

// Switches the children and leaves this object active, so its update keeps running and can bring
// them back. Work is done only when the distance limit is crossed, as `shown_` remembers the last
// state.
void PickupSpin::showParts(bool show) {
  if (show == shown_) return;
  shown_ = show;
  GameObject& o = gameObject();
  for (size_t i = 0; i < o.childCount(); ++i) o.child(i).setActive(show);
}

// Builds two triangle fans for the faces and a band of quads for the edge. Faces and edge share no
// vertices, so the faces stay flat-shaded and the corner crisp while the edge shades round. Fewer
// than three segments or a size that is not positive, NaN included, gives an empty mesh, not null.
// The default 18 segments give 146 vertices and 216 indices.
std::shared_ptr<MeshData> coinMesh(float radius, float thickness, int segments) {
  auto m = std::make_shared<MeshData>();
  if (segments < 3 || !(radius > 0.f) || !(thickness > 0.f)) return m;
  const float h = thickness * 0.5f;
  auto ring = [&](int i) {
    // The wrap makes the last point equal the first exactly, so rounding leaves no gap at the
    // seam.
    const float a = 6.2831853f * static_cast<float>(i % segments) / static_cast<float>(segments);
    return Vec2(std::cos(a), std::sin(a)) * radius;
  };
  auto vert = [&](Vec3 p, Vec3 n) {
    m->positions.push_back(p);
    m->normals.push_back(n);
    return static_cast<uint32_t>(m->positions.size() - 1);
  };
  for (float face : {1.f, -1.f}) {
    const Vec3 n(0.f, 0.f, face);
    const uint32_t c = vert({0.f, 0.f, face * h}, n);
    for (int i = 0; i < segments; ++i) {
      const Vec2 a = ring(i), b = ring(i + 1);
      const uint32_t va = vert({a.x, a.y, face * h}, n), vb = vert({b.x, b.y, face * h}, n);
      // The back face reverses the order, so both faces wind counter-clockwise seen from outside.
      if (face > 0.f)
        m->indices.insert(m->indices.end(), {c, va, vb});
      else
        m->indices.insert(m->indices.end(), {c, vb, va});
    }
  }
  for (int i = 0; i < segments; ++i) {
    const Vec2 a = ring(i), b = ring(i + 1);
    const Vec3 na = glm::normalize(Vec3(a, 0.f)), nb = glm::normalize(Vec3(b, 0.f));
    const uint32_t fa = vert({a.x, a.y, h}, na), ba = vert({a.x, a.y, -h}, na);
    const uint32_t fb = vert({b.x, b.y, h}, nb), bb = vert({b.x, b.y, -h}, nb);
    m->indices.insert(m->indices.end(), {fa, ba, fb, fb, ba, bb});
  }
  m->version = 1;
  return m;
}

GameObject& buildNitroPickup(Engine& e) {
  GameObject* mesh = nullptr;
  GameObject& root = pickupRoot(e, kNitroPickup, kNitroLayer, mesh);
  nitroCanister(e, *mesh);
  auto& reward = root.addComponent<raceRewardPrefab>();
  reward.myMesh = mesh;
  // The burst hangs on the root beside the mesh, so neither the spin nor the distance hiding
  // touches it.
  reward.myFx = &burst(e, root, palette::nitro, 26);
  return root;
}

GameObject& buildMoneyPickup(Engine& e) {
  GameObject* mesh = nullptr;
  GameObject& root = pickupRoot(e, kMoneyPickup, kMoneyLayer, mesh);
  // A full turn takes about 1.6 s here, against 2.25 s at the default 160 degrees per second.
  mesh->getComponent<PickupSpin>()->degreesPerSecond = 220.f;
  coinStack(e, *mesh);
  auto& reward = root.addComponent<raceRewardPrefab>();
  reward.myMesh = mesh;
  reward.myFx = &burst(e, root, palette::gold, 22);
  return root;
}

GameObject& buildFlyingCoin(Engine& e) {
  GameObject& coin = e.createObject(kFlyingCoin);
  auto& r = coin.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>("flyingCoin", palette::gold));
  r.mesh = coinMesh(0.34f, 0.08f);
  r.material->emission = 0.45f;
  r.castShadows = false;
  // The trail has its own child object so it can be switched on and off without hiding the coin.
  GameObject& trailObj = e.createObject("trail", &coin);
  auto& trail = trailObj.addComponent<Trail>();
  trail.color = palette::gold;
  trail.width = 0.16f;
  trail.time = 0.3f;
  trailObj.setActive(false);
  return coin;
}

}  // namespace content
