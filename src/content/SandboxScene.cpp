/*
 * Builds a small endless ride in which the bike stays put and the roadside slides towards the
 * camera. The scene builder creates one ride component, then the road, bike, effects and UI hand
 * it the objects it drives. A tap raises the shared speed and plays the feedback; every frame the
 * update lowers that speed again and derives scrolling, wheel spin, pitch, exhaust and gauge from
 * it. The component checks none of its pointers, so all of them must be filled in before the first
 * update or tap.
 */
#include "content/SandboxScene.h"

#include <cmath>
#include <vector>

#include "content/BikeModel.h"
#include "content/RoadMesh.h"
#include "content/Shapes.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Camera.h"
#include "engine/fx/Light.h"
#include "engine/platform/Platform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/spline/SplineCurve.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

using namespace eng;

namespace {

constexpr float kSegment = 8.f;  // road pieces repeat every this many units
constexpr int kSegments = 14;

// Speeds the ride up on taps and lets it fade back; everything that moves
// with the road follows `speed`.
class SandboxRide : public Component {
 public:
  // Plain pointers to objects of the same scene, filled in while it is built; the component does
  // not create them.
  GameObject* bike = nullptr;
  std::vector<GameObject*> wheels;
  std::vector<GameObject*> scrolling;
  ParticleSystem* nitro = nullptr;
  ParticleSystem* exhaust = nullptr;
  GameObject* ui = nullptr;
  Text* counter = nullptr;
  Text* speedText = nullptr;
  Image* speedBar = nullptr;
  // Kept between 6 and 30: the update holds the floor and tap the ceiling, so the bike never quite
  // stops.
  float speed = 6.f;
  int taps = 0;

  void tap() {
    ++taps;
    speed = std::min(speed + 4.f, 30.f);
    counter->text = "TAPS " + std::to_string(taps);
    nitro->emit(24);
    GameObject& c = counter->gameObject();
    TweenManager& tw = engine().tweens();
    // Quick taps overlap, so the running pulse is dropped and the scale put back to 1; otherwise
    // two pulses would fight over the counter or start from a half-grown size.
    tw.killTweensOf(&c);
    c.transform().setLocalScale(Vec3(1.f));
    tw.sequence().append(tw.scale(c, 1.25f, 0.08f)).append(tw.scale(c, 1.f, 0.18f).setEase(Ease::OutBack));
    engine().platform().hapticLight();
    popUp();
  }

  // A "+SPEED" that rises from the button and fades: every tap says what it did.
  void popUp() {
    GameObject* canvas = ui;
    // The random sideways offset keeps the labels of rapid taps from landing exactly on each
    // other.
    GameObject& pop = uiText(engine(), *canvas, "popUp", {400.f, 90.f}, {0.5f, 0.f},
                             {engine().random().range(-120.f, 120.f), 400.f}, "+SPEED", 56.f, palette::nitro);
    TweenManager& tw = engine().tweens();
    Vec3 p = pop.transform().localPosition();
    tw.localMove(pop, p + Vec3(0.f, 220.f, 0.f), 0.8f).setEase(Ease::OutCubic);
    // The fade's end destroys the label, so labels do not pile up. The move runs for the same 0.8
    // seconds; making it longer would leave it working on a label already gone.
    tw.fade(*pop.getComponent<Text>(), 0.f, 0.8f).setEase(Ease::InQuad).onComplete([&pop] { pop.engine().destroy(pop); });
  }

  void update() override {
    float dt = engine().time().deltaTime();
    // Loses 3 units per second, so one tap's gain of 4 lasts about 1.3 seconds and a full run from
    // 30 down to 6 takes 8.
    speed = std::max(6.f, speed - dt * 3.f);
    for (GameObject* o : scrolling) {
      Vec3 p = o->transform().localPosition();
      p.z -= speed * dt;
      // Adds the full loop of 14 * 8 = 112 instead of setting a fixed position, so the overshoot
      // is kept and the spacing stays even: -16.1 becomes 95.9.
      if (p.z < -2.f * kSegment) p.z += kSegment * kSegments;
      o->transform().setLocalPosition(p);
    }
    // Distance over the wheel radius of 0.42 gives radians, then degrees. At speed 6 and 60 frames
    // a second that is 0.1 / 0.42, about 13.6 degrees a frame.
    float spin = speed * dt / 0.42f * 57.2958f;
    for (GameObject* w : wheels) w->transform().setLocalRotation(w->transform().localRotation() * angleAxis(spin, axis::right));
    double t = engine().time().time();
    float lean = std::sin(static_cast<float>(t) * 1.7f) * 2.5f;
    // Pitch grows from 0 at idle to -4 degrees at speed 16 and stays there. The roll sways 2.5
    // degrees each way with time alone, whatever the speed.
    bike->transform().setLocalEulerAngles({-std::min(speed - 6.f, 10.f) * 0.4f, 0.f, lean});
    exhaust->rateOverTime = 8.f + speed;
    // Display scale only: 6 reads as 36 KM/H and 30 as 180. The bar below divides by tap's
    // ceiling, so it spans 0.2 to 1; change that ceiling in both places.
    speedText->text = std::to_string(static_cast<int>(speed * 6.f)) + " KM/H";
    speedBar->setFillAmount(speed / 30.f);
  }
};

// Asphalt and grass are uniform and stand still; only the segments move, which is enough to make
// the whole road seem to.
void buildRoad(Engine& e, SandboxRide& ride) {
  GameObject& road = e.createObject("road");
  // The asphalt is a strip along the road's centre line, as every track is.
  SplineCurve centre({{0.f, 0.f, -30.f}, {0.f, 0.f, 40.f}, {0.f, 0.f, 110.f}}, false);
  GameObject& asphalt = e.createObject("asphalt", &road);
  asphalt.addComponent<MeshRenderer>(Primitive::Mesh, std::make_shared<Material>("asphalt", palette::asphalt)).mesh =
      roadStrip(centre, 7.f, 0.f, centre.length(), 4.f);
  part(e, &road, "grassL", Primitive::Box, palette::grass, {-28.f, -0.08f, 40.f}, {42.f, 0.1f, 140.f});
  part(e, &road, "grassR", Primitive::Box, palette::grass, {28.f, -0.08f, 40.f}, {42.f, 0.1f, 140.f});
  for (int i = 0; i < kSegments; ++i) {
    GameObject& seg = e.createObject("segment" + std::to_string(i), &road);
    // The first segment starts one length behind the origin and the last at 96, which is also
    // about where a wrapped segment comes back in.
    seg.transform().setLocalPosition({0.f, 0.f, static_cast<float>(i) * kSegment - kSegment});
    part(e, &seg, "dash", Primitive::Box, palette::white, {0.f, 0.01f, 0.f}, {0.18f, 0.02f, 3.f});
    for (int side : {-1, 1}) {
      float x = 3.7f * static_cast<float>(side);
      // Two kerb blocks of 4 fill the segment's 8 units, so red and white keep alternating across
      // segment joins.
      part(e, &seg, "kerbA", Primitive::Box, palette::danger, {x, 0.05f, -2.f}, {0.4f, 0.14f, 4.f});
      part(e, &seg, "kerbB", Primitive::Box, palette::white, {x, 0.05f, 2.f}, {0.4f, 0.14f, 4.f});
    }
    // Props repeat with a little variety so the eye reads speed.
    float side = (i % 2 == 0) ? -1.f : 1.f;
    // Segments 0, 3, 6, 9 and 12 carry a lamp post, the others a tree 7 to 10 units out. Even ones
    // stand on the left, odd ones on the right.
    if (i % 3 == 0) {
      part(e, &seg, "pole", Primitive::Cylinder, Color(0.85f, 0.86f, 0.9f, 1.f), {side * 5.2f, 1.5f, 0.f},
           {0.14f, 3.f, 0.14f});
      part(e, &seg, "lamp", Primitive::Box, Color(1.f, 0.9f, 0.55f, 1.f), {side * 4.8f, 3.f, 0.f}, {0.9f, 0.12f, 0.3f});
    } else {
      float x = side * (7.f + static_cast<float>(i % 4));
      part(e, &seg, "trunk", Primitive::Cylinder, Color(0.5f, 0.33f, 0.2f, 1.f), {x, 0.8f, 1.f}, {0.35f, 1.6f, 0.35f});
      part(e, &seg, "leaves", Primitive::Cone, Color(0.2f, 0.58f, 0.3f, 1.f), {x, 2.6f, 1.f}, {2.2f, 2.6f, 2.2f});
      part(e, &seg, "leavesTop", Primitive::Cone, Color(0.26f, 0.66f, 0.34f, 1.f), {x, 3.6f, 1.f}, {1.6f, 1.8f, 1.6f});
    }
    if (i % 4 == 1)
      part(e, &seg, "cone", Primitive::Cone, Color(1.f, 0.5f, 0.1f, 1.f), {-side * 4.4f, 0.3f, 0.f}, Vec3(0.4f, 0.6f, 0.4f));
    ride.scrolling.push_back(&seg);
  }
}

void buildUi(Engine& e, SandboxRide& ride) {
  GameObject& ui = e.createObject("ui");
  ui.addComponent<Canvas>();
  ride.ui = &ui;
  // Money-style counter pill at the top.
  GameObject& pill = uiImage(e, ui, "counterPanel", {420.f, 110.f}, {0.5f, 1.f}, {0.f, -110.f}, palette::panel, "rounded");
  GameObject& coin = uiImage(e, pill, "coin", {74.f, 74.f}, {0.f, 0.5f}, {62.f, 0.f}, palette::gold, "circle");
  uiText(e, coin, "coinMark", {74.f, 74.f}, {0.5f, 0.5f}, {0.f, 2.f}, "$", 48.f, Color(0.55f, 0.35f, 0.02f, 1.f))
      .getComponent<Text>()
      ->outline = false;
  ride.counter = uiText(e, pill, "counter", {300.f, 100.f}, {0.5f, 0.5f}, {40.f, 0.f}, "TAPS 0", 60.f, palette::white)
                     .getComponent<Text>();

  // Speed gauge under it.
  GameObject& gauge = uiImage(e, ui, "speedGauge", {560.f, 44.f}, {0.5f, 1.f}, {0.f, -220.f}, palette::panel, "rounded");
  GameObject& bar = uiImage(e, gauge, "speedFill", {540.f, 28.f}, {0.5f, 0.5f}, {0.f, 0.f}, palette::nitro, "rounded");
  ride.speedBar = bar.getComponent<Image>();
  ride.speedBar->fillMethod = FillMethod::Horizontal;
  ride.speedText = uiText(e, ui, "speed", {560.f, 70.f}, {0.5f, 1.f}, {0.f, -285.f}, "0 KM/H", 44.f).getComponent<Text>();

  // The big tap button.
  GameObject& button = uiImage(e, ui, "tapButton", {640.f, 190.f}, {0.5f, 0.f}, {0.f, 170.f}, palette::ok, "button");
  uiText(e, button, "tapLabel", {600.f, 150.f}, {0.5f, 0.5f}, {0.f, 12.f}, "TAP TO SPEED UP", 64.f);
  auto& b = button.addComponent<Button>();
  SandboxRide* r = &ride;
  // The listener holds a bare pointer, so the ride must live as long as the button; both belong to
  // this scene.
  b.addListener([r] { r->tap(); });
}

}  // namespace

// Only stores the builder; nothing is created until the scene is loaded.
void registerSandbox(Engine& engine) {
  engine.scenes().registerScene("Sandbox", [](Engine& e) {
    GameObject& sun = e.createObject("sun");
    sun.transform().setLocalEulerAngles({52.f, -35.f, 0.f});
    auto& light = sun.addComponent<Light>();
    light.shadowResolution = ShadowResolution::Medium;

    GameObject& camObj = e.createObject("camera");
    camObj.transform().setPosition({0.f, 4.1f, -6.6f});
    camObj.transform().lookAt({0.f, 0.9f, 6.f});
    auto& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 58.f;
    cam.farClip = 160.f;
    cam.background = Color(0.72f, 0.9f, 0.98f, 1.f);

    GameObject& director = e.createObject("sandbox");
    // Created before the road because buildRoad adds its segments to the ride's scrolling list.
    auto& ride = director.addComponent<SandboxRide>();
    buildRoad(e, ride);

    GameObject& bike = buildBike(e, "bike", Color(0.93f, 0.25f, 0.3f, 1.f), Color(1.f, 0.8f, 0.15f, 1.f));
    ride.bike = &bike;
    // Looked up by name, so these must match the names buildBike gives its parts.
    ride.wheels = {bike.find("frontWheel"), bike.find("backWheel")};

    GameObject& pipe = e.createObject("exhaustFx", bike.find("frame/exhaust"));
    // The pipe's own +Y runs backwards; puff out of its rear end along it.
    pipe.transform().setLocalPosition({0.f, 0.55f, 0.f});
    pipe.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});
    auto& smoke = pipe.addComponent<ParticleSystem>();
    smoke.startColor = Color(0.85f, 0.87f, 0.92f, 0.55f);
    smoke.startSize = 0.28f;
    smoke.endSizeFactor = 2.6f;
    smoke.startSpeed = 1.2f;
    smoke.startLifetime = 0.8f;
    smoke.gravity = {0.f, 0.6f, 0.f};
    ride.exhaust = &smoke;

    GameObject& flame = e.createObject("nitroFx", &bike);
    flame.transform().setLocalPosition({0.26f, 0.5f, -1.05f});
    // Half a turn about X points the emitter backwards, behind the bike.
    flame.transform().setLocalEulerAngles({180.f, 0.f, 0.f});
    auto& burst = flame.addComponent<ParticleSystem>();
    // No steady flow: the flame shows only when tap emits its 24 particles.
    burst.rateOverTime = 0.f;
    burst.startColor = palette::nitro;
    burst.startSize = 0.22f;
    burst.endSizeFactor = 0.2f;
    burst.startSpeed = 6.f;
    burst.startLifetime = 0.35f;
    burst.coneAngle = 22.f;
    ride.nitro = &burst;

    buildUi(e, ride);
  });
}

}  // namespace content
