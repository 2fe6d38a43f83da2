#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/math/Math.h"

namespace eng {

enum class ColliderShape { Box, Sphere, Mesh };

struct ColliderBody;

// A collision shape on its object, on the object's layer. Triggers report
// contacts (onTriggerEnter/Exit on both objects) instead of pushing back.
class Collider : public Component {
 public:
  static Collider& box(GameObject& o, Vec3 size, Vec3 center = Vec3(0.f), bool trigger = false);
  static Collider& sphere(GameObject& o, float radius, Vec3 center = Vec3(0.f), bool trigger = false);
  static Collider& mesh(GameObject& o, std::shared_ptr<MeshData> mesh, bool trigger = false);

  ColliderShape shape = ColliderShape::Box;
  Vec3 size{1.f};  // box, in the object's local units
  float radius = 0.5f;
  Vec3 center{0.f};
  std::shared_ptr<MeshData> meshData;
  bool isTrigger = false;

  Collider();
  int layer() const;
  void onEnable() override;
  void onDisable() override;
  ~Collider() override;

  // Physics side.
  std::unique_ptr<ColliderBody> body;
  // When this collider first joined the physics world (1, 2, ...; 0 before):
  // contacts are told in this order, never in the order of memory addresses,
  // so a seeded run plays the same however the heap is laid out.
  uint64_t joinOrder = 0;
};

}  // namespace eng
