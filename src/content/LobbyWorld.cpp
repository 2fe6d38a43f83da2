#include "content/LobbyWorld.h"

#include "content/BikeModel.h"
#include "content/Content.h"
#include "content/RoadMesh.h"
#include "content/Shapes.h"
#include "content/TrackMesh.h"
#include "content/WorldProps.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplineCurve.h"

namespace content {

using namespace eng;

namespace {

const Color kHeroBody(0.93f, 0.25f, 0.3f, 1.f);
const Color kHeroHelmet(1.f, 0.8f, 0.15f, 1.f);

// One chunk of the endless road, kChunkLength long from kChunkBack behind
// its origin: the centre dashes, the kerbs and the roadside props. The
// asphalt and the ground under it stand still; only the paint and the props
// pass, and that is what reads as speed. Every pattern repeats a whole number
// of times per chunk, so chunk after chunk the road is seamless.
GameObject& roadChunk(Engine& e, const SceneTheme& theme) {
  GameObject& chunk = e.createObject("roadChunk");
  const float from = kChunkBack, to = kChunkBack + kChunkLength;
  SplineCurve axis({{0.f, 0.f, from - 10.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, to + 10.f}}, false);
  // The curve starts 10 before the chunk: distances along it are offset.
  const float d0 = 10.f, d1 = 10.f + kChunkLength;
  auto paint = [&](const char* name, std::shared_ptr<MeshData> mesh) {
    GameObject& o = e.createObject(name, &chunk);
    auto& r = o.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>(name, Color(1.f)));
    r.mesh = std::move(mesh);
    r.castShadows = false;
  };
  paint("laneDash", dashedLine(axis, 0.f, 0.18f, d0, d1, 3.f, kDashPeriod));
  const float kerb = kRoadWidth * 0.5f + 0.2f;
  for (float side : {-1.f, 1.f})
    paint(side < 0.f ? "kerbL" : "kerbR",
          stripedBand(axis, side * kerb, 0.4f, 0.06f, d0, d1, kKerbBlock, theme.kerb, palette::white));
  // Props alternate sides so the eye always has something passing on each.
  const int slots = static_cast<int>(kChunkLength / kPropEvery);
  for (int i = 0; i < slots; ++i) {
    const float z = from + kPropEvery * (static_cast<float>(i) + 0.5f);
    const float side = (i % 2 == 0) ? -1.f : 1.f;
    roadsideProp(e, chunk, theme, i, side, {side * 5.2f, 0.f, z});
    if (i % 2 == 1) roadsideProp(e, chunk, theme, i + 2, -side, {-side * 5.6f, 0.f, z + kPropEvery * 0.5f});
  }
  return chunk;
}

void ground(Engine& e, GameObject& road, const SceneTheme& theme) {
  const float len = 240.f, mid = 90.f;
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
  cam.keepWidthBelowAspect = kPortraitAspect;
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
  SplineCurve centre({{0.f, 0.f, -30.f}, {0.f, 0.f, 80.f}, {0.f, 0.f, 210.f}}, false);
  GameObject& asphalt = e.createObject("asphalt", &road);
  auto& surface =
      asphalt.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>("asphalt", theme.road));
  surface.mesh = roadStrip(centre, kRoadWidth, 0.f, centre.length(), 8.f);
  surface.castShadows = false;
  // What the front wheel's ray finds: the road's top face at y = 0.
  asphalt.setLayer(kRoadLayer);
  Collider::box(asphalt, {kRoadWidth + 1.f, 0.2f, 240.f}, {0.f, -0.1f, 90.f});
  ground(e, road, theme);
  w.chunk = Template("roadChunk", [theme](Engine& en) -> GameObject& { return roadChunk(en, theme); });

  w.bike = &buildBike(e, "heroBike", kHeroBody, kHeroHelmet);
  w.bike->setParent(w.root, false);
  return w;
}

}  // namespace content
