/*
 * Turns a level index into road points, then builds the road and its scenery along the spline
 * through them. planRaceTrack only computes the shape; layRaceTrack puts that shape on the spline
 * first, because the surface, gantry and prop builders all sample the finished curve. What they
 * build hangs under one "trackBuild" object, so a relay can drop the old road in one go. Props are
 * grouped into chunks by track distance, and TrackChunks switches those on and off as the camera
 * moves along the curve.
 */
#include "content/RaceTrack.h"

#include <algorithm>
#include <cmath>

#include "content/RoadMesh.h"
#include "content/Shapes.h"
#include "content/TrackMesh.h"
#include "content/WorldProps.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace content {

using namespace eng;

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kStraightLength = 2700.f;
constexpr int kLoopPoints = 36;
constexpr float kPropEvery = 17.f;
constexpr float kBackdropEvery = 42.f;
// 12 + 16 = 28 wide, so the verge reaches 14 from the centre line and shows 8 beyond each edge of
// the asphalt.
constexpr float kVergeWidth = kRaceRoadWidth + 16.f;
constexpr float kBankWidth = 46.f;
constexpr float kKerbWidth = 0.9f;
constexpr float kLaneOffset = kRaceRoadWidth / 6.f;
// The start line sits just ahead of the front row of the grid.
constexpr float kStartLine = kRaceStartDistance + 4.f;

// Main levels grow longer as bikes get faster (a race lasts 40-60 s at
// 45-95 units/s); random levels are long ones.
float loopLength(int32_t levelIndex, bool random) {
  // Five lengths in turn, 3000 to 3400: index 7 gives 7 % 5 = 2, so 3200.
  if (random) return 3000.f + 100.f * static_cast<float>(std::abs(levelIndex) % 5);
  // Level 1 gets 2710 and level 7 gets 3370; from level 8 on the upper bound holds it at 3400.
  return std::clamp(2600.f + 110.f * static_cast<float>(levelIndex), 2600.f, 3400.f);
}

// Turns and moves the points so the track starts at the origin heading +Z:
// the grid's rows then line up with the world axes the rivals are set out on.
void squareUp(std::vector<Vec3>& pts, bool closed) {
  // Heading and origin are both read from the curve before the loop rewrites the points. The
  // heading is taken at the grid, not at distance 0, because it is the grid that has to face +Z.
  SplineCurve c(pts, closed);
  const SplineSample start = c.sample(kRaceStartDistance);
  const float yaw = std::atan2(start.tangent.x, start.tangent.z);
  const Vec3 origin = c.sample(0.f).position;
  const float cs = std::cos(-yaw), sn = std::sin(-yaw);
  for (Vec3& p : pts) {
    const Vec3 d = p - Vec3(origin.x, 0.f, origin.z);
    // Rotates about Y by -yaw. A grid heading of +X has yaw 90, so cs = 0 and sn = -1, and (1, 0,
    // 0) becomes (0, 0, 1). Heights pass through unchanged, since the origin was subtracted with y
    // = 0.
    p = {d.x * cs + d.z * sn, d.y, -d.x * sn + d.z * cs};
  }
}

TrackPlan straightPlan() {
  TrackPlan plan;
  // Ten points, from 0 to 2700 in steps of 300. The spare 1 in the bound means the last point does
  // not hang on an exact float comparison.
  for (float z = 0.f; z <= kStraightLength + 1.f; z += 300.f) plan.points.emplace_back(0.f, 0.f, z);
  return plan;
}

// A wobbly ring: two slow waves of the radius make long sweepers (never a
// hairpin), and one wave of height makes gentle hills that start and end
// flat at the grid.
TrackPlan loopPlan(int32_t levelIndex, bool random) {
  // The seed depends on nothing but the index and the flag, which is what makes a level repeat.
  // The index passes through uint32_t so a negative one still converts predictably, and the flag's
  // offset gives a random level a different seed from the main level of the same index.
  Random rng(0x7261636575ull + static_cast<uint64_t>(static_cast<uint32_t>(levelIndex)) * 7919ull +
             (random ? 104729ull : 0ull));
  // The order of these draws is part of every level's shape: adding, removing or swapping one
  // changes all loops.
  const float a2 = rng.range(0.1f, 0.18f), p2 = rng.range(0.f, kTwoPi);
  const float a3 = rng.range(0.04f, 0.075f), p3 = rng.range(0.f, kTwoPi);
  const float hill = rng.range(5.f, 14.f);
  const int waves = rng.range(2, 5);
  TrackPlan plan;
  plan.closed = true;
  std::vector<float> heights;
  for (int i = 0; i < kLoopPoints; ++i) {
    const float t = kTwoPi * static_cast<float>(i) / static_cast<float>(kLoopPoints);
    // The waves take at most 0.18 + 0.075 off the radius, so it stays above 0.74 and the ring
    // cannot cross its own centre.
    const float r = 1.f + a2 * std::sin(2.f * t + p2) + a3 * std::sin(3.f * t + p3);
    plan.points.emplace_back(r * std::cos(t), 0.f, r * std::sin(t));
    // Runs from 0 up to hill. A whole number of waves brings the cosine back to 1 after a full
    // turn, so the height and slope meet where the ring closes.
    heights.push_back(hill * 0.5f * (1.f - std::cos(static_cast<float>(waves) * t)));
  }
  // Scale the unit ring to the wanted length (heights barely change it).
  const float scale = loopLength(levelIndex, random) / SplineCurve(plan.points, true).length();
  // Heights go in after the scaling. The unit ring is multiplied by several hundred to reach its
  // length, and a 14 unit hill multiplied with it would be a mountain.
  for (size_t i = 0; i < plan.points.size(); ++i) {
    plan.points[i] *= scale;
    plan.points[i].y = heights[i];
  }
  // Has to come last, as it samples at a distance of 100, which means the grid only once the ring
  // has its full size.
  squareUp(plan.points, true);
  return plan;
}

GameObject& meshObject(Engine& e, GameObject& parent, const char* name, std::shared_ptr<MeshData> mesh,
                       const Color& color) {
  // Every call makes its own material. Meshes that carry colours per vertex, such as those from
  // bank, are passed white here.
  GameObject& o = e.createObject(name, &parent);
  auto& r = o.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>(name, color));
  r.mesh = std::move(mesh);
  r.castShadows = false;
  return o;
}

// A surface the wheels stand on: drawn, and solid on the road layer.
void solid(GameObject& o) {
  // Expects an object from meshObject: the renderer is used without a null check, and the collider
  // shares its mesh.
  o.setLayer(kRaceRoadLayer);
  Collider::mesh(o, o.getComponent<MeshRenderer>()->mesh);
}

// The ground falling away from the verge's edge to the plain, so a road on a
// hill stands on a rise instead of floating.
std::shared_ptr<MeshData> bank(const SplineCurve& curve, float side, float inner, float outer, float groundY,
                               const Color& c) {
  auto m = std::make_shared<MeshData>();
  const float len = curve.length(), step = 6.f;
  // Always at least one strip, so there are two cross-sections or more. A length of 2700 gives 450
  // strips.
  const int rows = std::max(1, static_cast<int>(std::ceil(len / step)));
  for (int i = 0; i <= rows; ++i) {
    // The last row is clamped to just inside the end, because the rounded-up row count can step
    // past it.
    const SplineSample s = curve.sample(std::min(step * static_cast<float>(i), len - 1e-3f));
    const Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    Vec3 top = s.position + right * (side * inner), foot = s.position + right * (side * outer);
    // The verge lies at -0.03, so the bank's top edge tucks just under it and the two do not
    // flicker where they meet.
    top.y -= 0.04f;
    foot.y = groundY;
    for (const Vec3& p : {top, foot}) {
      m->positions.push_back(p);
      // Normals point straight up instead of off the slope, so the bank is lit like level ground.
      m->normals.push_back(axis::up);
      m->colors.push_back(c);
    }
    if (i == 0) continue;
    // First vertex of the previous row. The last four vertices are b = old top, b + 1 = old foot,
    // b + 2 = new top, b + 3 = new foot; row 0 is skipped above because it has no row to join.
    auto b = static_cast<uint32_t>(m->positions.size() - 4);
    // Wound so the face looks up on either side of the road.
    if (side > 0.f)
      m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    else
      m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
  }
  m->version = 1;
  return m;
}

void plain(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  // Starts inside out, so the first point sets both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : curve.points()) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float margin = 420.f;
  const Vec3 mid = (lo + hi) * 0.5f;
  // Lies at -0.12, just under the banks' feet at -0.1. On the straight the points have no width,
  // so the plain is 840 wide and 2700 + 840 = 3540 long.
  part(e, &track, "plain", Primitive::Plane, theme.groundFar, {mid.x, -0.12f, mid.z},
       {hi.x - lo.x + 2.f * margin, 1.f, hi.z - lo.z + 2.f * margin})
      .getComponent<MeshRenderer>()
      ->castShadows = false;
}

void surface(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  const float len = curve.length(), half = kRaceRoadWidth * 0.5f;
  solid(meshObject(e, track, "asphalt", roadStrip(curve, kRaceRoadWidth, 0.f, len, 3.f), theme.road));
  meshObject(e, track, "verge", stripedBand(curve, 0.f, kVergeWidth, -0.03f, 0.f, len, 8.f, theme.ground, theme.ground),
             Color(1.f));
  for (float lane : {-kLaneOffset, kLaneOffset})
    meshObject(e, track, "laneDashes", dashedLine(curve, lane, 0.16f, 0.f, len, 3.f, 8.f), palette::white);
  for (float side : {-1.f, 1.f}) {
    solid(meshObject(e, track, side < 0.f ? "kerbL" : "kerbR",
                     stripedBand(curve, side * (half + kKerbWidth * 0.5f), kKerbWidth, 0.03f, 0.f, len, 2.f, theme.kerb,
                                 palette::white),
                     Color(1.f)));
    meshObject(e, track, "edgeLine", stripedBand(curve, side * (half - 0.3f), 0.14f, 0.012f, 0.f, len, 50.f,
                                                 palette::white, palette::white),
               Color(1.f));
    meshObject(e, track, side < 0.f ? "bankL" : "bankR",
               bank(curve, side, kVergeWidth * 0.5f, kVergeWidth * 0.5f + kBankWidth, -0.1f, theme.ground), Color(1.f));
  }
  plain(e, track, curve, theme);
}

// Degrees about Y: a tangent along +Z gives 0, along +X gives 90.
float yawOf(const Vec3& tangent) { return glm::degrees(std::atan2(tangent.x, tangent.z)); }

// Writes the sample as a local pose, so the object's parent must share the spline's space.
void placeAlong(GameObject& o, const SplineCurve& curve, float d) {
  const SplineSample s = curve.sample(d);
  o.transform().setLocalPosition(s.position);
  o.transform().setLocalRotation(s.rotation);
}

void chequerRow(Engine& e, GameObject& parent, float width, float y, float z, float square, int rows) {
  // Whole tiles only, centred on x = 0. Width 12 with 0.6 squares gives 20 tiles, with centres
  // from -5.7 to 5.7; further rows step back towards -z.
  const int n = std::max(2, static_cast<int>(width / square));
  const float x0 = -square * static_cast<float>(n) * 0.5f + square * 0.5f;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < n; ++i)
      part(e, &parent, "chequer", Primitive::Box, (i + r) % 2 ? palette::white : palette::tyre,
           {x0 + square * static_cast<float>(i), y, z - square * static_cast<float>(r)}, {square, 0.02f, square})
          .getComponent<MeshRenderer>()
          ->castShadows = false;
}

void startGantry(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  GameObject& gate = e.createObject("startGate", &track);
  placeAlong(gate, curve, kStartLine);
  const float half = kRaceRoadWidth * 0.5f + 1.4f;
  for (float side : {-1.f, 1.f}) {
    part(e, &gate, "post", Primitive::Cylinder, palette::white, {side * half, 1.9f, 0.f}, {0.26f, 3.8f, 0.26f});
    part(e, &gate, "postCap", Primitive::Sphere, theme.kerb, {side * half, 3.85f, 0.f}, Vec3(0.42f));
    // The flag hangs inward from the post at 7.4: its columns run from 7.1 to 6.08, mirrored by
    // side, and its rows from 3.4 down to 2.72.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        part(e, &gate, "flag", Primitive::Box, (r + c) % 2 ? palette::white : palette::tyre,
             {side * (half - 0.3f - 0.34f * static_cast<float>(c)), 3.4f - 0.34f * static_cast<float>(r), 0.f},
             {0.34f, 0.34f, 0.04f});
  }
  chequerRow(e, gate, kRaceRoadWidth, 0.012f, 0.3f, 0.6f, 2);
}

GameObject& chunkAt(Engine& e, GameObject& props, TrackChunks& chunks, float d) {
  // Distance 250 with chunks of 120 gives index 2. Negative distances are raised to 0, since they
  // would not convert to size_t.
  const auto i = static_cast<size_t>(std::max(0.f, d) / chunks.chunkLength);
  // Fills any gap up to the index, so a chunk's place in the vector always matches its stretch of
  // track. The middle uses the size before the push: 60, 180, 300 and so on.
  while (chunks.chunks.size() <= i) {
    GameObject& c = e.createObject("chunk", &props);
    chunks.chunks.push_back({&c, chunks.chunkLength * (static_cast<float>(chunks.chunks.size()) + 0.5f)});
  }
  return *chunks.chunks[i].obj;
}

void sideProps(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme, TrackChunks& chunks) {
  GameObject& props = e.createObject("props", &track);
  const float half = kRaceRoadWidth * 0.5f;
  int slot = 0;
  // Starts one step in and stops at least half a step short, so the last prop of a loop does not
  // crowd the first. Even slots go left, odd ones right.
  for (float d = kPropEvery; d < curve.length() - kPropEvery * 0.5f; d += kPropEvery, ++slot) {
    const SplineSample s = curve.sample(d);
    const Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    const float side = slot % 2 == 0 ? -1.f : 1.f;
    roadsideProp(e, chunkAt(e, props, chunks, d), theme, slot, side, s.position + right * (side * (half + 2.6f)),
                 yawOf(s.tangent));
  }
  slot = 0;
  // The backdrop stands on both sides, 30 from the centre line and so out on the bank. Chunks made
  // by the loop above are reused; the right side shifts the slot by 2 so the sides differ.
  for (float d = 0.f; d < curve.length(); d += kBackdropEvery, ++slot) {
    const SplineSample s = curve.sample(d);
    const Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    for (float side : {-1.f, 1.f}) {
      const Vec3 at = s.position + right * (side * (kVergeWidth * 0.5f + 16.f));
      backdropPiece(e, chunkAt(e, props, chunks, d), theme, slot + (side > 0.f ? 2 : 0), at.x, at.z);
    }
  }
}

// A chequered pillar: black and white blocks stacked, readable from far off.
void pillar(Engine& e, GameObject& arch, float x, float height) {
  const float block = 0.6f;
  // Height 6.6 gives 11 blocks; a height that is no multiple of 0.6 is overshot by part of a
  // block.
  for (int i = 0; i * block < height; ++i)
    part(e, &arch, "pillar", Primitive::Box, i % 2 ? palette::white : palette::tyre,
         {x, block * (static_cast<float>(i) + 0.5f), 0.f}, {block, block, block});
}

void banner(Engine& e, GameObject& arch, float span, float y) {
  part(e, &arch, "banner", Primitive::Box, Color(0.1f, 0.12f, 0.22f, 1.f), {0.f, y, 0.f}, {span, 1.5f, 0.36f});
  for (float dy : {1.f, -1.f}) {
    // 0.98 is half the panel (0.75) plus half a square (0.23), so the chequers sit flush above and
    // below it.
    const float rowY = y + dy * 0.98f;
    const float sq = 0.46f;
    const int n = static_cast<int>(span / sq);
    for (int i = 0; i < n; ++i)
      part(e, &arch, "bannerChequer", Primitive::Box, (i + (dy > 0.f ? 0 : 1)) % 2 ? palette::white : palette::tyre,
           {-span * 0.5f + sq * (static_cast<float>(i) + 0.5f), rowY, 0.f}, {sq, sq, 0.38f});
  }
  GameObject& canvasObj = e.createObject("finishCanvas", &arch);
  // The panel's front face is at -0.18, so the lettering floats 0.02 before it, on the side riders
  // come from.
  canvasObj.transform().setLocalPosition({0.f, y, -0.2f});
  const float scale = 0.01f;
  canvasObj.transform().setLocalScale(Vec3(scale));
  auto& canvas = canvasObj.addComponent<Canvas>();
  canvas.mode = CanvasMode::WorldSpace;
  // Dividing by the scale cancels it: a 15.4 span becomes 1540 canvas units, and 150 matches the
  // panel's height of 1.5.
  canvas.worldSize = {span / scale, 150.f};
  uiText(e, canvasObj, "finishText", {span / scale, 150.f}, {0.5f, 0.5f}, Vec2(0.f), "FINISH", 128.f, palette::gold);
  for (Graphic* g : canvasObj.getComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
}

}  // namespace

bool isStraightLevel(int32_t levelIndex, bool random) { return !random && levelIndex == 0; }

TrackPlan planRaceTrack(int32_t levelIndex, bool random) {
  return isStraightLevel(levelIndex, random) ? straightPlan() : loopPlan(levelIndex, random);
}

float finishCoefFor(const SplineCurve& curve) {
  const float len = curve.length();
  // An empty curve also returns here, which avoids dividing by zero.
  if (curve.closed() || len <= 0.f) return 1.f;
  // The 2700 straight gives 2400 / 2700, about 0.89. An open track shorter than the run-out gives
  // 0.
  return std::max(0.f, len - kRunOutAfterFinish) / len;
}

void layRaceTrack(Engine& e, Spline& spline, const SceneTheme& theme, const TrackPlan& plan) {
  GameObject& track = spline.gameObject();
  // Destroyed at once, before an object of the same name is created. This runs ahead of the
  // validity check, so an unusable plan leaves no road rather than the old one.
  if (GameObject* old = track.find("trackBuild")) e.destroyImmediate(*old);
  spline.curve.set(plan.points, plan.closed);
  const SplineCurve& curve = spline.curve;
  if (!curve.valid()) {
    e.log().warning("race track: the plan has fewer than 2 points; no road is built");
    return;
  }
  GameObject& build = e.createObject("trackBuild", &track);
  surface(e, build, curve, theme);
  startGantry(e, build, curve, theme);
  auto& chunks = build.addComponent<TrackChunks>();
  // Must be set before showAround, which does nothing without a spline.
  chunks.spline = &spline;
  sideProps(e, build, curve, theme, chunks);
  // Hides the far chunks straight away instead of leaving them all shown until the first
  // lateUpdate.
  chunks.showAround(kRaceStartDistance);
}

void TrackChunks::lateUpdate() {
  Camera* cam = Camera::main(engine());
  if (!cam || !spline || !spline->curve.valid()) return;
  // The curve's points are in the spline object's space, so the camera is brought into it before
  // looking up the distance.
  const Vec3 local = spline->gameObject().transform().inverseTransformPoint(cam->transform().position());
  showAround(spline->curve.closestDistance(local));
}

void TrackChunks::showAround(float distance) {
  if (!spline) return;
  const float len = spline->curve.length();
  const bool loop = spline->curve.closed() && len > 0.f;
  const float half = chunkLength * 0.5f;
  for (const Chunk& c : chunks) {
    float delta = c.middle - distance;
    // Takes the short way round the loop. With length 3000 and distance 2950, the chunk at 60 is
    // 110 ahead, not 2890 behind.
    if (loop) delta = std::remainder(delta, len);
    // Half a chunk is added at both ends so a chunk shows while any part of it is in reach. By
    // default delta must lie between -120 and 340: from the grid at 100, the chunks at 60 to 420
    // show and the one at 540 does not.
    const bool near = delta > -(behind + half) && delta < ahead + half;
    if (c.obj && c.obj->activeSelf() != near) c.obj->setActive(near);
  }
}

GameObject& buildFinishArch(Engine& e, GameObject& parent, const SceneTheme& theme) {
  GameObject& root = e.createObject("finishArch", &parent);
  // The track system stands it 0.5 up and 1 to the right; the arch undoes that.
  GameObject& arch = e.createObject("arch", &root);
  arch.transform().setLocalPosition({-1.f, -0.5f, 0.f});
  // 6 + 0.9 + 0.5 = 7.4, which leaves the pillars' inner faces at 7.1, clear of the kerb's outer
  // edge at 6.9.
  const float half = kRaceRoadWidth * 0.5f + kKerbWidth + 0.5f, height = 6.6f;
  for (float side : {-1.f, 1.f}) {
    pillar(e, arch, side * half, height);
    part(e, &arch, "pillarCap", Primitive::Sphere, theme.kerb, {side * half, height + 0.3f, 0.f}, Vec3(0.8f));
  }
  banner(e, arch, 2.f * half + 0.6f, height - 0.9f);
  chequerRow(e, arch, kRaceRoadWidth, 0.014f, 0.6f, 0.6f, 2);
  return root;
}

}  // namespace content
