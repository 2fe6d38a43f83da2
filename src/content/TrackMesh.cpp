/*
 * Turns a stretch of a spline into flat coloured ribbons. Both builders check their range, cut it
 * into blocks or dashes, and append each one to a single mesh through addQuadRun. A range that
 * fails the check gives an empty mesh, not null.
 */
#include "content/TrackMesh.h"

#include <algorithm>
#include <cmath>

namespace content {

using namespace eng;

namespace {

// One flat-coloured quad across the band between two distances, subdivided
// so it follows the bend.
void addQuadRun(MeshData& m, const SplineCurve& curve, float offset, float width, float lift, float d0, float d1,
                const Color& c) {
  const float maxStep = 1.f;
  // At least one step, none longer than one unit: a 2.5 long block gets 3.
  int steps = std::max(1, static_cast<int>(std::ceil((d1 - d0) / maxStep)));
  for (int i = 0; i <= steps; ++i) {
    float d = std::min(d0 + (d1 - d0) * static_cast<float>(i) / static_cast<float>(steps), curve.length() - 1e-3f);
    SplineSample s = curve.sample(d);
    Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    Vec3 centre = s.position + right * offset + s.up * lift;
    for (float side : {-0.5f, 0.5f}) {
      m.positions.push_back(centre + right * (width * side));
      m.normals.push_back(s.up);
      m.colors.push_back(c);
    }
    // The first row has none before it in this run; joining it to the previous run would bridge
    // the gap between dashes.
    if (i == 0) continue;
    auto v = static_cast<uint32_t>(m.positions.size() - 4);
    m.indices.insert(m.indices.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
  }
}

// A step of zero or less would keep the callers' loops from ever reaching `to`.
bool usable(const SplineCurve& curve, float from, float to, float step) {
  return curve.valid() && to > from && step > 0.f;
}

}  // namespace

std::shared_ptr<MeshData> stripedBand(const SplineCurve& curve, float offset, float width, float lift, float from,
                                      float to, float block, const Color& a, const Color& b) {
  auto m = std::make_shared<MeshData>();
  if (!usable(curve, from, to, block)) return m;
  int n = 0;
  for (float d = from; d < to; d += block, ++n)
    addQuadRun(*m, curve, offset, width, lift, d, std::min(d + block, to), n % 2 ? b : a);
  m->version = 1;
  return m;
}

std::shared_ptr<MeshData> dashedLine(const SplineCurve& curve, float offset, float width, float from, float to,
                                     float dash, float period, float lift) {
  auto m = std::make_shared<MeshData>();
  if (!usable(curve, from, to, period) || !(dash > 0.f)) return m;
  // From 0 to 10, dash 2 and period 4 give 0-2, 4-6 and 8-10; a dash longer than the period is cut
  // to it.
  for (float d = from; d < to; d += period)
    addQuadRun(*m, curve, offset, width, lift, d, std::min(d + std::min(dash, period), to), Color(1.f));
  m->version = 1;
  return m;
}

}  // namespace content
