#include "engine/physics/Collider.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace {
// Shape fields are set after the component exists, so build its body again.
Collider& shaped(GameObject& o, ColliderShape shape, bool trigger, const std::function<void(Collider&)>& set) {
  auto& col = o.addComponent<Collider>();
  col.shape = shape;
  col.isTrigger = trigger;
  set(col);
  col.engine().physics().rebuild(col);
  return col;
}
}  // namespace

Collider& Collider::box(GameObject& o, Vec3 size, Vec3 center, bool trigger) {
  return shaped(o, ColliderShape::Box, trigger, [&](Collider& c) {
    c.size = size;
    c.center = center;
  });
}

Collider& Collider::sphere(GameObject& o, float radius, Vec3 center, bool trigger) {
  return shaped(o, ColliderShape::Sphere, trigger, [&](Collider& c) {
    c.radius = radius;
    c.center = center;
  });
}

Collider& Collider::mesh(GameObject& o, std::shared_ptr<MeshData> m, bool trigger) {
  return shaped(o, ColliderShape::Mesh, trigger, [&](Collider& c) { c.meshData = std::move(m); });
}

Collider::Collider() = default;

int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() { engine().physics().add(*this); }
void Collider::onDisable() { engine().physics().remove(*this); }

// Only the engine's own teardown skips onDisable and still has a body here.
Collider::~Collider() {
  if (body) engine().physics().forget(*this);
}

}  // namespace eng
