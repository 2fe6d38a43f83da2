#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"

namespace eng {

Collider& Collider::box(GameObject& o, Vec3 size, Vec3 center, bool trigger) {
  auto& col = o.addComponent<Collider>();
  col.shape = ColliderShape::Box;
  col.size = size;
  col.center = center;
  col.isTrigger = trigger;
  col.engine().physics().rebuild(col);
  return col;
}

Collider& Collider::sphere(GameObject& o, float radius, Vec3 center, bool trigger) {
  auto& col = o.addComponent<Collider>();
  col.shape = ColliderShape::Sphere;
  col.radius = radius;
  col.center = center;
  col.isTrigger = trigger;
  col.engine().physics().rebuild(col);
  return col;
}

Collider& Collider::mesh(GameObject& o, std::shared_ptr<MeshData> m, bool trigger) {
  auto& col = o.addComponent<Collider>();
  col.shape = ColliderShape::Mesh;
  col.meshData = std::move(m);
  col.isTrigger = trigger;
  col.engine().physics().rebuild(col);
  return col;
}

Collider::Collider() = default;

int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() { engine().physics().add(*this); }
void Collider::onDisable() { engine().physics().remove(*this); }

Collider::~Collider() {
  if (body) engine().physics().remove(*this);
}

}  // namespace eng
