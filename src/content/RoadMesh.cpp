/*
 * Walks a curve in even steps, lays a left and a right vertex at each stop and joins each pair to
 * the one before with two triangles.
 */
#include "content/RoadMesh.h"

#include <algorithm>
#include <cmath>

namespace content {

using namespace eng;

std::shared_ptr<MeshData> roadStrip(const SplineCurve& curve, float width, float from, float to, float step,
                                    float lift) {
  auto m = std::make_shared<MeshData>();
  // Bad input, NaN included, yields an empty mesh, never null.
  if (!curve.valid() || !(to > from) || !(step > 0.f)) return m;
  int rows = std::max(1, static_cast<int>(std::ceil((to - from) / step)));
  for (int i = 0; i <= rows; ++i) {
    // Clamping shortens the last quad: 0 to 10 by 4 gives rows at 0, 4, 8, 10.
    float d = std::min(to, from + step * static_cast<float>(i));
    // Sample without wrapping so the strip's far end stays at the far end.
    SplineSample s = curve.sample(std::min(d, curve.length() - 1e-3f));
    Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    Vec3 centre = s.position + s.up * lift;
    for (float side : {-0.5f, 0.5f}) {
      m->positions.push_back(centre + right * (width * side));
      m->normals.push_back(s.up);
    }
    if (i == 0) continue;
    // Wound to face along the curve's up.
    auto b = static_cast<uint32_t>(m->positions.size() - 4);
    m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  m->version = 1;
  return m;
}

}  // namespace content
