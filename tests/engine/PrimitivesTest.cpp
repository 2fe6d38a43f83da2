/*
 * Builds the shapes in one table and checks which way their triangles face. Two separate
 * yardsticks are used: the vertex normals that come with the mesh and, for closed shapes, the
 * direction from the origin. The second catches a shape whose winding and normals are both
 * flipped, which the first would pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/Primitives.h"

using namespace eng;

namespace {
struct Shape {
  Primitive primitive;
  Detail detail;
  const char* name;
};
const Shape kShapes[] = {
    {Primitive::Box, Detail::Full, "box"},           {Primitive::Plane, Detail::Full, "plane"},
    {Primitive::Cylinder, Detail::Full, "cylinder"}, {Primitive::Cylinder, Detail::Coarse, "coarse cylinder"},
    {Primitive::Sphere, Detail::Full, "sphere"},     {Primitive::Sphere, Detail::Coarse, "coarse sphere"},
    {Primitive::Capsule, Detail::Full, "capsule"},   {Primitive::Capsule, Detail::Coarse, "coarse capsule"},
    {Primitive::Cone, Detail::Full, "cone"},         {Primitive::Cone, Detail::Coarse, "coarse cone"},
};

// The side a triangle's winding faces: (b - a) x (c - a).
Vec3 windingNormal(const MeshData& m, size_t t) {
  Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
  return glm::cross(b - a, c - a);
}
}  // namespace

// Culling the faces turned away from the camera is only right when every
// triangle winds the way its surface faces; one inverted ring would show as a
// hole through the shape.
TEST(Primitives, EveryTriangleWindsTheWayItsNormalsPoint) {
  for (const Shape& s : kShapes) {
    MeshData m = buildPrimitive(s.primitive, s.detail);
    ASSERT_FALSE(m.indices.empty()) << s.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << s.name;
    // Normals are looked up below with the position indices, so the two arrays must match in
    // length.
    ASSERT_EQ(m.normals.size(), m.positions.size()) << s.name;
    int checked = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Vec3 w = windingNormal(m, t);
      if (glm::length(w) < 1e-6f) continue;  // the sliver where a ring closes to a point
      // The sum is left unnormalised because only the sign of the dot product matters.
      Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      EXPECT_GT(glm::dot(w, n), 0.f) << s.name << ", triangle " << t / 3;
      ++checked;
    }
    // Without this, a shape made of nothing but slivers would pass with no triangle compared.
    EXPECT_GT(checked, 0) << s.name;
  }
}

TEST(Primitives, ClosedShapesFaceOutwardFromTheirCentre) {
  for (const Shape& s : kShapes) {
    if (!isClosedPrimitive(s.primitive)) continue;
    MeshData m = buildPrimitive(s.primitive, s.detail);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Vec3 w = windingNormal(m, t);
      if (glm::length(w) < 1e-6f) continue;
      // The triangle's centroid doubles as the outward direction, which relies on the shape being
      // convex and built around the origin.
      Vec3 mid = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.f;
      EXPECT_GT(glm::dot(w, mid), 0.f) << s.name << ", triangle " << t / 3;
    }
  }
}

TEST(Primitives, OnlyShapesWithNoOpenSideCountAsClosed) {
  const std::pair<Primitive, bool> cases[] = {{Primitive::Box, true},      {Primitive::Cylinder, true},
                                              {Primitive::Sphere, true},   {Primitive::Capsule, true},
                                              {Primitive::Cone, true},     {Primitive::Plane, false},
                                              {Primitive::Mesh, false}};
  // The cast gives a failed case a number to print, as this table carries no names.
  for (auto [p, closed] : cases) EXPECT_EQ(isClosedPrimitive(p), closed) << static_cast<int>(p);
}
