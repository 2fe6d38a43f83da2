#include "content/RaceWorld.h"

#include <cmath>

#include "content/LobbyWorld.h"
#include "content/RoadMesh.h"
#include "content/Shapes.h"
#include "content/TrackMesh.h"
#include "content/WorldProps.h"

namespace content {

using namespace eng;

namespace {

constexpr float kPropEvery = 14.f;
constexpr float kBackdropEvery = 34.f;
constexpr float kStartLine = 30.f;  // distance of the start line along the track

// Gentle S-bends: enough to show the track is a road going somewhere, never
// so tight that the low camera loses the riders ahead.
std::vector<Vec3> trackPoints() {
  return {{0.f, 0.f, -20.f},   {0.f, 0.f, 40.f},   {18.f, 0.f, 120.f}, {-6.f, 0.f, 210.f},
          {-30.f, 0.f, 300.f}, {-8.f, 0.f, 390.f}, {14.f, 0.f, 480.f}, {14.f, 0.f, 560.f}};
}

GameObject& meshObject(Engine& e, GameObject& parent, const char* name, std::shared_ptr<MeshData> mesh,
                       const Color& color) {
  GameObject& o = e.createObject(name, &parent);
  auto& r = o.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>(name, color));
  r.mesh = std::move(mesh);
  r.castShadows = false;
  return o;
}

float yawOf(const Vec3& tangent) { return glm::degrees(std::atan2(tangent.x, tangent.z)); }

void startGantry(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  SplineSample s = curve.sample(kStartLine);
  GameObject& gate = e.createObject("startGate", &track);
  gate.transform().setLocalPosition(s.position);
  gate.transform().setLocalEulerAngles({0.f, yawOf(s.tangent), 0.f});
  float half = kRoadWidth * 0.5f + 1.2f;
  // Two posts with chequered flags frame the start without hiding the road ahead.
  for (float side : {-1.f, 1.f}) {
    part(e, &gate, "post", Primitive::Cylinder, palette::white, {side * half, 1.7f, 0.f}, {0.22f, 3.4f, 0.22f});
    part(e, &gate, "postCap", Primitive::Sphere, theme.kerb, {side * half, 3.45f, 0.f}, Vec3(0.36f));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        part(e, &gate, "flag", Primitive::Box, (r + c) % 2 ? palette::white : palette::tyre,
             {side * (half - 0.25f - 0.3f * static_cast<float>(c)), 3.1f - 0.3f * static_cast<float>(r), 0.f},
             {0.3f, 0.3f, 0.04f});
  }
  // The chequered start line, two rows of squares.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 14; ++i) {
      bool dark = (i + row) % 2 == 0;
      float x = -kRoadWidth * 0.5f + 0.25f + 0.5f * static_cast<float>(i);
      part(e, &gate, "chequer", Primitive::Box, dark ? palette::tyre : palette::white,
           {x, 0.012f, 0.25f - 0.5f * static_cast<float>(row)}, {0.5f, 0.02f, 0.5f})
          .getComponent<MeshRenderer>()
          ->castShadows = false;
    }
}

void surface(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  float len = curve.length();
  meshObject(e, track, "asphalt", roadStrip(curve, kRoadWidth, 0.f, len, 3.f), theme.road);
  meshObject(e, track, "verge",
             stripedBand(curve, 0.f, kRoadWidth + 14.f, -0.03f, 0.f, len, 8.f, theme.ground, theme.ground), Color(1.f));
  meshObject(e, track, "laneDashes", dashedLine(curve, 0.f, 0.18f, 0.f, len, 3.f, 8.f), palette::white);
  for (float side : {-1.f, 1.f})
    meshObject(
        e, track, side < 0.f ? "kerbL" : "kerbR",
        stripedBand(curve, side * (kRoadWidth * 0.5f + 0.25f), 0.5f, 0.03f, 0.f, len, 2.f, theme.kerb, palette::white),
        Color(1.f));
  // The wide plain out to the horizon, under everything.
  part(e, &track, "plain", Primitive::Plane, theme.groundFar, {0.f, -0.08f, 270.f}, {700.f, 1.f, 900.f})
      .getComponent<MeshRenderer>()
      ->castShadows = false;
}

void sideProps(Engine& e, GameObject& track, const SplineCurve& curve, const SceneTheme& theme) {
  GameObject& props = e.createObject("props", &track);
  int slot = 0;
  for (float d = kPropEvery; d < curve.length(); d += kPropEvery, ++slot) {
    SplineSample s = curve.sample(d);
    Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    float side = slot % 2 == 0 ? -1.f : 1.f;
    roadsideProp(e, props, theme, slot, side, s.position + right * (side * 5.4f), yawOf(s.tangent));
  }
  slot = 0;
  for (float d = 0.f; d < curve.length(); d += kBackdropEvery, ++slot) {
    SplineSample s = curve.sample(d);
    Vec3 right = glm::normalize(glm::cross(s.up, s.tangent));
    for (float side : {-1.f, 1.f}) {
      Vec3 at = s.position + right * (side * 24.f);
      backdropPiece(e, props, theme, slot + (side > 0.f ? 2 : 0), at.x, at.z);
    }
  }
}

}  // namespace

RaceWorld buildRaceWorld(Engine& e, GameObject& parent, const SceneTheme& theme) {
  RaceWorld w;
  w.root = &e.createObject("race", &parent);
  GameObject& track = e.createObject("track", w.root);
  w.track = &track.addComponent<Spline>();
  w.track->curve.set(trackPoints(), false);
  const SplineCurve& curve = w.track->curve;
  surface(e, track, curve, theme);
  startGantry(e, track, curve, theme);
  sideProps(e, track, curve, theme);

  GameObject& camObj = e.createObject("raceCamera", w.root);
  SplineSample start = curve.sample(kStartLine - 9.f);
  camObj.transform().setPosition(start.position + Vec3(0.f, 2.4f, 0.f));
  camObj.transform().lookAt(curve.sample(kStartLine + 16.f).position + Vec3(0.f, 0.6f, 0.f));
  w.camera = &themedCamera(camObj, theme, 62.f, 220.f);
  return w;
}

}  // namespace content
