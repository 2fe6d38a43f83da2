#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/Material.h"
#include "engine/math/Math.h"

namespace eng {

enum class Primitive { Box, Cylinder, Sphere, Capsule, Plane, Cone, Mesh };

// Triangles built by the content (a road strip along a spline, a wedge).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec4> colors;  // optional, per vertex; empty means white
  std::vector<uint32_t> indices;
  uint64_t version = 0;  // bump after editing so a renderer re-uploads
};

// Draws a unit primitive (1 x 1 x 1 around the origin; a cylinder and a
// capsule stand along Y) scaled by the object's transform, in a material.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Primitive p, std::shared_ptr<Material> m) : primitive(p), material(std::move(m)) {}
  Primitive primitive = Primitive::Box;
  std::shared_ptr<Material> material;
  std::shared_ptr<MeshData> mesh;  // for Primitive::Mesh
  bool castShadows = true;
};

}  // namespace eng
