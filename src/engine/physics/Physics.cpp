#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/RigidBody.h"

namespace eng {

using bullet::bt;
using bullet::gl;

namespace {

// Lets trigger shapes meet static and kinematic ones too, as the game's
// pickups and road markers are never simulated bodies.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    if (trigger) return true;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// An object on its way out (itself or an ancestor destroyed) hears no more
// contacts; neither does a component that is inactive or disabled.
bool dying(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->pendingDestroy()) return true;
  return false;
}

void sendTrigger(Collider& self, Collider& other, bool enter) {
  if (dying(self.gameObject())) return;
  // Callbacks may disable or destroy colliders: hold refs and re-check each one.
  std::vector<Ref<Component>> targets;
  for (auto& comp : self.gameObject().components()) targets.emplace_back(comp.get());
  Ref<Collider> o(&other);
  for (auto& r : targets) {
    Component* comp = r.get();
    if (!comp || !o || !comp->isActiveAndEnabled()) continue;
    if (enter)
      comp->onTriggerEnter(other);
    else
      comp->onTriggerExit(other);
  }
}
}  // namespace

struct Physics::World {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

Physics::Physics(Engine& e) : engine_(e), world_(std::make_unique<World>()) {
  world_->world.setGravity(bt(gravity_));
  world_->world.setForceUpdateAllAabbs(false);
}

Physics::~Physics() {
  for (Collider* c : colliders_) {
    if (c->body && c->body->object) world_->world.removeCollisionObject(c->body->object.get());
    c->body.reset();
  }
}

void Physics::setGravity(const Vec3& g) {
  gravity_ = g;
  world_->world.setGravity(bt(g));
}

RigidBody* Physics::bodyOf(const Collider& c) const {
  RigidBody* rb = c.gameObject().getComponent<RigidBody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Physics::add(Collider& c) {
  if (c.body) return;
  if (c.joinOrder == 0) c.joinOrder = ++joined_;
  auto b = std::make_unique<ColliderBody>();
  const Transform& t = c.gameObject().transform();
  b->scale = t.lossyScale();
  switch (c.shape) {
    case ColliderShape::Box: b->shape = std::make_unique<btBoxShape>(bt(c.size * 0.5f)); break;
    case ColliderShape::Sphere: b->shape = std::make_unique<btSphereShape>(c.radius); break;
    case ColliderShape::Mesh: {
      b->triangles = std::make_unique<btTriangleMesh>();
      if (c.meshData) {
        auto& m = *c.meshData;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
          if (m.indices[i] >= m.positions.size() || m.indices[i + 1] >= m.positions.size() ||
              m.indices[i + 2] >= m.positions.size())
            continue;  // a broken index would read past the vertex list
          b->triangles->addTriangle(bt(m.positions[m.indices[i]]), bt(m.positions[m.indices[i + 1]]),
                                    bt(m.positions[m.indices[i + 2]]));
        }
      }
      if (b->triangles->getNumTriangles() == 0) {
        engine_.log().warning("Mesh collider on '" + c.gameObject().name() + "' has no triangles; using a point");
        b->shape = std::make_unique<btSphereShape>(0.001f);
      } else {
        b->shape = std::make_unique<btBvhTriangleMeshShape>(b->triangles.get(), true);
      }
      break;
    }
  }
  b->shape->setLocalScaling(bt(b->scale));

  RigidBody* rb = bodyOf(c);
  bool dynamic = rb && !rb->isKinematic() && c.shape != ColliderShape::Mesh;
  Vec3 pos = t.position() + t.rotation() * (c.center * b->scale);
  Quat rot = t.rotation();
  btTransform pose(bt(rot), bt(pos));
  if (rb) {
    btScalar mass = dynamic ? std::max(0.0001f, rb->mass) : 0.f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) b->shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = rb->drag;
    info.m_angularDamping = rb->angularDrag;
    auto body = std::make_unique<btRigidBody>(info);
    b->rigid = body.get();
    if (!dynamic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setAngularFactor(bt(rb->angularFactor));
    if (!rb->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setLinearVelocity(bt(rb->velocity_));
    body->setAngularVelocity(bt(rb->angularVelocity_));
    b->object = std::move(body);
  } else {
    b->object = std::make_unique<btCollisionObject>();
    b->object->setCollisionShape(b->shape.get());
    b->object->setWorldTransform(pose);
    b->object->setCollisionFlags(b->object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (c.isTrigger)
    b->object->setCollisionFlags(b->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Plain colliders only move when game code moves them, and sync() refreshes
  // their bounds then; keeping them asleep spares Bullet a pass over all of them.
  if (b->rigid)
    b->object->setActivationState(DISABLE_DEACTIVATION);
  else
    b->object->forceActivationState(ISLAND_SLEEPING);
  b->object->setUserPointer(&c);
  b->lastPos = t.position();
  b->lastRot = rot;
  if (b->rigid) {
    world_->world.addRigidBody(b->rigid, 1, -1);
    if (rb && !rb->useGravity) b->rigid->setGravity(btVector3(0, 0, 0));
  } else {
    world_->world.addCollisionObject(b->object.get(), 1, -1);
  }
  c.body = std::move(b);
  colliders_.push_back(&c);
  ++addedSinceOptimize_;
  syncedVersion_ = ~0ull;
}

void Physics::remove(Collider& c) {
  if (!c.body) return;
  detachBody(c);
  endContactsOf(c);
}

void Physics::forget(Collider& c) {
  if (!c.body) return;
  detachBody(c);
  std::erase_if(touching_, [&](const ContactPair& p) { return p.first == &c || p.second == &c; });
}

void Physics::rebuild(Collider& c) {
  if (!c.body) return;
  // Same collider, new body: its contacts carry over, so nothing re-enters;
  // the next step sends exit if the new shape no longer touches.
  detachBody(c);
  add(c);
}

void Physics::detachBody(Collider& c) {
  if (c.body->rigid)
    world_->world.removeRigidBody(c.body->rigid);
  else
    world_->world.removeCollisionObject(c.body->object.get());
  c.body.reset();
  std::erase(colliders_, &c);
}

void Physics::endContactsOf(Collider& c) {
  std::vector<Collider*> others;
  for (auto it = touching_.begin(); it != touching_.end();) {
    ContactPair p = *it;
    if (p.first != &c && p.second != &c) {
      ++it;
      continue;
    }
    it = touching_.erase(it);
    // Not announced yet: as if it never began. Being announced: both sides
    // hear their enter first, and the exit follows (see dispatchTriggers).
    if (unannounced_.erase(p)) continue;
    if (announcing_ == p) {
      announcingEnded_ = true;
      continue;
    }
    others.push_back(p.first == &c ? p.second : p.first);
  }
  std::sort(others.begin(), others.end(),
            [](const Collider* x, const Collider* y) { return x->joinOrder < y->joinOrder; });
  // `c` is still a whole component here (we are inside its onDisable), so the
  // other side may look at it; it hears first, then c's own object.
  for (Collider* o : others) sendExit(*o, c);
}

void Physics::sendExit(Collider& survivor, Collider& leaving) {
  Ref<Collider> a(&survivor), b(&leaving);
  if (a && b) sendTrigger(survivor, leaving, false);
  if (a && b) sendTrigger(leaving, survivor, false);
}

void Physics::sync() {
  // Colliders join the query tree one by one, which leaves it lopsided after a
  // scene build; rebuild it when a good share of it is new.
  if (addedSinceOptimize_ > 32 && addedSinceOptimize_ * 8 > colliders_.size()) {
    world_->broadphase.optimize();
    addedSinceOptimize_ = 0;
  }
  if (syncedVersion_ == engine_.transformVersion()) return;
  for (Collider* c : colliders_) {
    ColliderBody& b = *c->body;
    const Transform& t = c->gameObject().transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    Vec3 scale = t.lossyScale();
    bool rescaled = scale != b.scale;
    if (rescaled) {
      b.scale = scale;
      b.shape->setLocalScaling(bt(scale));
    }
    // Unchanged since we last set it or read it back from the simulation.
    if (pos == b.lastPos && rot == b.lastRot && !rescaled) continue;
    btTransform pose(bt(rot), bt(pos + rot * (c->center * scale)));
    b.object->setWorldTransform(pose);
    if (b.rigid) b.rigid->setInterpolationWorldTransform(pose);
    world_->world.updateSingleAabb(b.object.get());
    b.lastPos = pos;
    b.lastRot = rot;
  }
  syncedVersion_ = engine_.transformVersion();
}

void Physics::step(float dt) {
  sync();
  for (Collider* c : colliders_) {
    if (!c->body->rigid) continue;
    RigidBody* rb = bodyOf(*c);
    if (!rb || rb->isKinematic()) continue;
    if (rb->force_ != Vec3(0.f)) c->body->rigid->applyCentralForce(bt(rb->force_));
    if (rb->torque_ != Vec3(0.f)) c->body->rigid->applyTorque(bt(rb->torque_));
    rb->force_ = rb->torque_ = Vec3(0.f);
  }
  world_->world.stepSimulation(dt, 0, dt);
  writeBack();
  dispatchTriggers();
}

void Physics::writeBack() {
  for (Collider* c : colliders_) {
    ColliderBody& b = *c->body;
    if (!b.rigid || b.rigid->isStaticOrKinematicObject()) continue;
    const btTransform& pose = b.rigid->getWorldTransform();
    Quat rot = gl(pose.getRotation());
    Vec3 pos = gl(pose.getOrigin()) - rot * (c->center * b.scale);
    Transform& t = c->gameObject().transform();
    t.setPosition(pos);
    t.setRotation(rot);
    b.lastPos = t.position();
    b.lastRot = t.rotation();
  }
}

void Physics::dispatchTriggers() {
  std::set<ContactPair> now;
  btDispatcher& d = world_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0.f;
    if (!touching) continue;
    auto* a = static_cast<Collider*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<Collider*>(m->getBody1()->getUserPointer());
    if (!a || !b || (!a->isTrigger && !b->isTrigger)) continue;
    now.insert(a->joinOrder < b->joinOrder ? std::make_pair(a, b) : std::make_pair(b, a));
  }
  // Refs taken before any callback runs: a callback may destroy colliders.
  struct Change {
    ContactPair pair;
    Ref<Collider> a, b;
  };
  std::vector<Change> entered, exited;
  for (auto& p : now)
    if (!touching_.count(p)) entered.push_back({p, p.first, p.second});
  for (auto& p : touching_)
    if (!now.count(p)) exited.push_back({p, p.first, p.second});
  // The sets are ordered by address; the callbacks go out in join order.
  auto byJoin = [](const Change& x, const Change& y) {
    return std::pair(x.pair.first->joinOrder, x.pair.second->joinOrder) <
           std::pair(y.pair.first->joinOrder, y.pair.second->joinOrder);
  };
  std::sort(entered.begin(), entered.end(), byJoin);
  std::sort(exited.begin(), exited.end(), byJoin);
  touching_ = std::move(now);
  // A callback may disable a collider, which ends its contacts at once;
  // endContactsOf keeps the enters and exits of a pair in order.
  unannounced_.clear();
  for (const Change& c : entered) unannounced_.insert(c.pair);
  for (const Change& c : entered) {
    if (!unannounced_.erase(c.pair)) continue;  // ended before its turn
    announcing_ = c.pair;
    announcingEnded_ = false;
    if (c.a && c.b) sendTrigger(*c.a, *c.b, true);
    if (c.a && c.b) sendTrigger(*c.b, *c.a, true);
    announcing_.reset();
    if (announcingEnded_ && c.a && c.b) sendExit(*c.a, *c.b);
  }
  for (const Change& c : exited)
    if (c.a && c.b) sendExit(*c.a, *c.b);
}

namespace {
struct MaskedClosest : btCollisionWorld::ClosestRayResultCallback {
  MaskedClosest(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* c = static_cast<const Collider*>(obj->getUserPointer());
    if (!c || !c->isActiveAndEnabled()) return false;
    if (c->isTrigger && !triggers_) return false;
    return (layerBit(c->layer()) & mask_) != 0;
  }
  uint32_t mask_;
  bool triggers_;
};
}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* hit, bool hitTriggers) {
  float len = glm::length(direction);
  if (len < 1e-9f || !(maxDistance > 0.f)) return false;
  sync();
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, 1e6f);
  btVector3 from = bt(origin), to = bt(origin + dir * dist);
  MaskedClosest cb(from, to, layerMask, hitTriggers);
  world_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = gl(cb.m_hitPointWorld);
    hit->normal = glm::normalize(gl(cb.m_hitNormalWorld));
    hit->distance = static_cast<float>(cb.m_closestHitFraction) * dist;
    hit->collider = static_cast<Collider*>(cb.m_collisionObject->getUserPointer());
    if (hit->collider && hit->collider->shape == ColliderShape::Box) refineBoxHit(origin, dir, *hit);
  }
  return true;
}

// Bullet's cast against a box lands within its collision margin of the face,
// a few millimetres off; a wheel kept on a road by a ray would hover. The
// slab test in the box's own space is exact, so a box hit takes its answer.
void Physics::refineBoxHit(const Vec3& origin, const Vec3& dir, RaycastHit& hit) {
  const Transform& t = hit.collider->gameObject().transform();
  const Mat4 toLocal = t.worldToLocalMatrix();
  const Vec3 o = Vec3(toLocal * Vec4(origin, 1.f)) - hit.collider->center;
  const Vec3 d = Vec3(toLocal * Vec4(dir, 0.f));
  const Vec3 half = hit.collider->size * 0.5f;
  float enter = -1e30f, leave = 1e30f;
  int axisIn = -1;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -half[a] || o[a] > half[a]) return;
      continue;
    }
    float t0 = (-half[a] - o[a]) / d[a], t1 = (half[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axisIn = a;
    }
    leave = std::min(leave, t1);
  }
  if (axisIn < 0 || enter > leave || enter < 0.f) return;
  Vec3 localNormal(0.f);
  localNormal[axisIn] = d[axisIn] > 0.f ? -1.f : 1.f;
  const Vec3 localPoint = o + d * enter + hit.collider->center;
  hit.point = Vec3(t.localToWorldMatrix() * Vec4(localPoint, 1.f));
  hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
  hit.distance = glm::length(hit.point - origin);
}

}  // namespace eng
