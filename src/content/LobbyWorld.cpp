#include "content/LobbyWorld.h"

#include "content/BikeModel.h"
#include "content/RoadMesh.h"
#include "content/Shapes.h"
#include "content/WorldProps.h"
#include "engine/spline/SplineCurve.h"

namespace content {

using namespace eng;

namespace {

const Color kHeroBody(0.93f, 0.25f, 0.3f, 1.f);
const Color kHeroHelmet(1.f, 0.8f, 0.15f, 1.f);

void segment(Engine& e, GameObject& road, const SceneTheme& theme, int i) {
  GameObject& seg = e.createObject("segment" + std::to_string(i), &road);
  seg.transform().setLocalPosition({0.f, 0.f, static_cast<float>(i) * kLobbySegment - 2.f * kLobbySegment});
  part(e, &seg, "dash", Primitive::Box, palette::white, {0.f, 0.01f, 0.f}, {0.18f, 0.02f, 3.f});
  float kerbX = kRoadWidth * 0.5f + 0.2f;
  for (int side : {-1, 1}) {
    float x = kerbX * static_cast<float>(side);
    part(e, &seg, "kerbA", Primitive::Box, theme.kerb, {x, 0.05f, -2.f}, {0.4f, 0.14f, 4.f});
    part(e, &seg, "kerbB", Primitive::Box, palette::white, {x, 0.05f, 2.f}, {0.4f, 0.14f, 4.f});
  }
  // Alternate sides so the eye always has something passing on each.
  float side = (i % 2 == 0) ? -1.f : 1.f;
  roadsideProp(e, seg, theme, i, side, {side * 5.2f, 0.f, 0.f});
  if (i % 3 == 1) roadsideProp(e, seg, theme, i + 2, -side, {-side * 5.6f, 0.f, 3.f});
}

void ground(Engine& e, GameObject& road, const SceneTheme& theme) {
  float len = kLobbySegment * kLobbySegments;
  float mid = len * 0.5f - 2.f * kLobbySegment;
  for (float side : {-1.f, 1.f}) {
    part(e, &road, side < 0.f ? "groundL" : "groundR", Primitive::Box, theme.ground, {side * 14.f, -0.06f, mid},
         {21.f, 0.1f, len + 40.f})
        .getComponent<MeshRenderer>()
        ->castShadows = false;
    // On the coast the far plain is the sea on the left and more beach on the right.
    bool coast = theme.props == PropSet::Coast;
    bool sea = coast && side < 0.f;
    part(e, &road, side < 0.f ? "farL" : "farR", sea ? Primitive::Plane : Primitive::Box,
         coast && !sea ? theme.ground : theme.groundFar, {side * 124.f, sea ? -0.3f : -0.1f, mid + 60.f},
         {200.f, 0.1f, len + 260.f})
        .getComponent<MeshRenderer>()
        ->castShadows = false;
  }
  for (int i = 0; i < 8; ++i) {
    float z = 20.f + 16.f * static_cast<float>(i);
    backdropPiece(e, road, theme, i, -22.f - 3.f * static_cast<float>(i % 3), z);
    backdropPiece(e, road, theme, i + 3, 22.f + 3.f * static_cast<float>((i + 1) % 3), z + 8.f);
  }
}

}  // namespace

Camera& themedCamera(GameObject& obj, const SceneTheme& theme, float fov, float farClip) {
  auto& cam = obj.addComponent<Camera>();
  cam.fieldOfView = fov;
  cam.farClip = farClip;
  cam.background = theme.skyHorizon;
  return cam;
}

LobbyWorld buildLobbyWorld(Engine& e, GameObject& parent, const SceneTheme& theme) {
  LobbyWorld w;
  w.root = &e.createObject("lobby", &parent);

  GameObject& camObj = e.createObject("lobbyCamera", w.root);
  camObj.transform().setPosition({0.f, 2.8f, -8.5f});
  camObj.transform().lookAt({0.f, -0.13f, 0.f});
  w.camera = &themedCamera(camObj, theme, 60.f, 170.f);

  GameObject& road = e.createObject("road", w.root);
  w.road = &road;
  SplineCurve centre({{0.f, 0.f, -30.f}, {0.f, 0.f, 40.f}, {0.f, 0.f, 130.f}}, false);
  GameObject& asphalt = e.createObject("asphalt", &road);
  auto& surface =
      asphalt.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>("asphalt", theme.road));
  surface.mesh = roadStrip(centre, kRoadWidth, 0.f, centre.length(), 4.f);
  surface.castShadows = false;
  ground(e, road, theme);
  for (int i = 0; i < kLobbySegments; ++i) segment(e, road, theme, i);

  w.bike = &buildBike(e, "heroBike", kHeroBody, kHeroHelmet);
  w.bike->setParent(w.root, false);
  return w;
}

}  // namespace content
