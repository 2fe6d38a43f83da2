/*
 * Builds the vertex and index lists of the unit shapes. Flat faces come from quads, round sides
 * from rings swept about Y, and flat round ends from triangle fans; each helper appends to the
 * same mesh, offsetting its indices by the vertices already there. The winding depends on the
 * order in which corners and rings are given, so callers must keep to it for faces to point
 * outwards.
 */
#include "engine/fx/Primitives.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Corners go counter-clockwise as seen from the side `n` points to, and split into triangles abc
// and acd. Each quad has its own four vertices, so neighbouring faces of a box keep separate
// normals and a hard edge.
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return m;
}

// A surface of revolution about Y from a profile of (radius, y, normal) rings.
struct Ring {
  float r, y;
  Vec3 n;  // normal in the XY plane at angle 0
};
// Rings must run from top to bottom: the triangles face outwards only when the next ring lies
// below the current one.
void lathe(MeshData& m, const std::vector<Ring>& rings, int seg) {
  auto base = static_cast<uint32_t>(m.positions.size());
  for (const Ring& ring : rings) {
    // The last column repeats the first one's place, so each ring has seg + 1 vertices and the
    // strip closes without wrapping its indices.
    for (int s = 0; s <= seg; ++s) {
      float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(seg);
      float c = std::cos(a), sn = std::sin(a);
      m.positions.push_back({ring.r * c, ring.y, ring.r * sn});
      m.normals.push_back(glm::normalize(Vec3(ring.n.x * c, ring.n.y, ring.n.x * sn)));
    }
  }
  auto stride = static_cast<uint32_t>(seg + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(seg); ++s) {
      // `b` is the vertex straight below `a`: with 24 segments the stride is 25, so vertex 3 of
      // the first ring pairs with vertex 28.
      uint32_t a = base + r * stride + s, b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
}

// The rim gets its own vertices, apart from those of the side, because its normals point along Y.
void cap(MeshData& m, float y, float r, bool up, int seg) {
  auto centre = static_cast<uint32_t>(m.positions.size());
  Vec3 n(0, up ? 1.f : -1.f, 0);
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  for (int s = 0; s <= seg; ++s) {
    float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(seg);
    m.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
    m.normals.push_back(n);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(seg); ++s) {
    uint32_t a = centre + 1 + s;
    // Angles run from +X towards +Z, which is clockwise seen from above, so the upward cap takes
    // the rim backwards to face +Y.
    if (up)
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
}

// Rings come out from the lowest to the highest for both halves, the reverse of what lathe needs.
std::vector<Ring> hemisphere(float r, float yCentre, bool top, int rings) {
  std::vector<Ring> out;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float a = top ? t * kPi / 2.f : -kPi / 2.f + t * kPi / 2.f;
    out.push_back({r * std::cos(a), yCentre + r * std::sin(a), {std::cos(a), std::sin(a), 0}});
  }
  return out;
}
}  // namespace

MeshData buildPrimitive(Primitive p, Detail detail) {
  MeshData m;
  const bool coarse = detail == Detail::Coarse;
  const int seg = coarse ? 12 : 24;
  switch (p) {
    case Primitive::Box: return box();
    case Primitive::Plane:
      quad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
      return m;
    case Primitive::Cylinder:
      lathe(m, {{0.5f, 0.5f, {1, 0, 0}}, {0.5f, -0.5f, {1, 0, 0}}}, seg);
      cap(m, 0.5f, 0.5f, true, seg);
      cap(m, -0.5f, 0.5f, false, seg);
      return m;
    case Primitive::Cone: {
      // The side drops 1 while its radius grows 0.5, so (1, 0.5) is at right angles to the slope
      // (0.5, -1).
      Vec3 n = glm::normalize(Vec3(1.f, 0.5f, 0.f));
      lathe(m, {{0.001f, 0.5f, n}, {0.5f, -0.5f, n}}, seg);
      cap(m, -0.5f, 0.5f, false, seg);
      return m;
    }
    case Primitive::Sphere: {
      std::vector<Ring> rings;
      const int n = coarse ? 6 : 12;
      // Counting down starts at the top pole, giving lathe its order; with n = 12 the rings are 15
      // degrees apart.
      for (int i = n; i >= 0; --i) {
        float a = -kPi / 2.f + kPi * static_cast<float>(i) / static_cast<float>(n);
        rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), {std::cos(a), std::sin(a), 0}});
      }
      lathe(m, rings, seg);
      return m;
    }
    case Primitive::Capsule: {
      const int cap = coarse ? 3 : 6;
      auto top = hemisphere(0.5f, 0.5f, true, cap);
      auto bottom = hemisphere(0.5f, -0.5f, false, cap);
      // Both halves are reversed to run downwards. The top one ends at y = 0.5 and the bottom one
      // starts at y = -0.5 with the same radius, so lathe's strip between them forms the straight
      // side.
      std::vector<Ring> rings(top.rbegin(), top.rend());
      for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) rings.push_back(*it);
      lathe(m, rings, seg);
      return m;
    }
    case Primitive::Mesh: return m;
  }
  return m;
}

bool isClosedPrimitive(Primitive p) {
  switch (p) {
    case Primitive::Box:
    case Primitive::Cylinder:
    case Primitive::Sphere:
    case Primitive::Capsule:
    case Primitive::Cone: return true;
    case Primitive::Plane:
    case Primitive::Mesh: return false;
  }
  return false;
}

}  // namespace eng
