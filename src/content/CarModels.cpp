// The traffic cars: chunky toy cars on four separate wheels, with windows all
// round, head and tail lights, and orange hazard lights that blink as the
// hero closes in. Three silhouettes: a compact sedan, a tall delivery van and
// a chequered taxi.
#include <array>

#include "content/RaceTemplates.h"
#include "content/Shapes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/race/carView.h"

namespace content {

using namespace eng;

namespace {

// The track stands a car's root 0.5 above the road.
constexpr float kRoad = -0.5f;
const Color kGlass(0.16f, 0.24f, 0.36f, 1.f);
const Color kBumper(0.2f, 0.2f, 0.23f, 1.f);
const Color kHeadlight(1.f, 0.96f, 0.78f, 1.f);
const Color kTail(0.95f, 0.15f, 0.12f, 1.f);
const Color kHazard(1.f, 0.58f, 0.08f, 1.f);

enum class CarShape { Sedan, Van, Taxi };

struct CarSpec {
  const char* name;
  CarShape shape;
  Color paint;
  Color trim;
  float width, length;
  float bodyHeight;   // the lower body
  float cabinHeight;  // on top of it
  float cabinLength;
  float cabinShift;   // cabin centre along the car, + forward
  float wheelRadius;
};

const std::array<CarSpec, 3>& specs() {
  static const std::array<CarSpec, 3> all = {{
      {"carSedan", CarShape::Sedan, {0.2f, 0.47f, 0.88f, 1.f}, {0.95f, 0.95f, 0.97f, 1.f}, 1.95f, 4.2f, 0.66f, 0.56f,
       2.1f, -0.2f, 0.38f},
      {"carVan", CarShape::Van, {0.96f, 0.96f, 0.94f, 1.f}, {0.95f, 0.45f, 0.12f, 1.f}, 2.15f, 4.9f, 0.9f, 1.05f,
       3.7f, -0.5f, 0.42f},
      {"carTaxi", CarShape::Taxi, {1.f, 0.8f, 0.12f, 1.f}, {0.12f, 0.12f, 0.14f, 1.f}, 1.95f, 4.3f, 0.66f, 0.56f,
       2.2f, -0.15f, 0.38f},
  }};
  return all;
}

GameObject& lit(GameObject& o, float glow) {
  o.getComponent<MeshRenderer>()->material->emission = glow;
  return o;
}

float bodyBottom(const CarSpec& s) { return kRoad + s.wheelRadius * 0.7f; }
float bodyTop(const CarSpec& s) { return bodyBottom(s) + s.bodyHeight; }

void body(Engine& e, GameObject& car, const CarSpec& s) {
  const float y = bodyBottom(s) + s.bodyHeight * 0.5f;
  part(e, &car, "body", Primitive::Box, s.paint, {0.f, y, 0.f}, {s.width, s.bodyHeight, s.length});
  for (float end : {1.f, -1.f})
    part(e, &car, "bumper", Primitive::Box, kBumper, {0.f, bodyBottom(s) + 0.12f, end * (s.length * 0.5f + 0.05f)},
         {s.width + 0.04f, 0.22f, 0.16f});
  // The cabin in body colour, with glass bands just proud of its sides and
  // ends so the corners read as pillars.
  const float cy = bodyTop(s) + s.cabinHeight * 0.5f;
  const float cw = s.width - 0.16f;
  part(e, &car, "cabin", Primitive::Box, s.paint, {0.f, cy, s.cabinShift}, {cw, s.cabinHeight, s.cabinLength});
  part(e, &car, "sideGlass", Primitive::Box, kGlass, {0.f, cy + 0.02f, s.cabinShift},
       {cw + 0.03f, s.cabinHeight * 0.62f, s.cabinLength - 0.34f});
  part(e, &car, "endGlass", Primitive::Box, kGlass, {0.f, cy + 0.02f, s.cabinShift},
       {cw - 0.3f, s.cabinHeight * 0.62f, s.cabinLength + 0.03f});
  part(e, &car, "roof", Primitive::Box, s.paint, {0.f, cy + s.cabinHeight * 0.5f, s.cabinShift},
       {cw + 0.02f, 0.05f, s.cabinLength + 0.02f});
}

void trim(Engine& e, GameObject& car, const CarSpec& s) {
  const float roofY = bodyTop(s) + s.cabinHeight;
  switch (s.shape) {
    case CarShape::Sedan:
      for (float side : {-1.f, 1.f})
        part(e, &car, "stripe", Primitive::Box, s.trim, {side * (s.width * 0.5f + 0.01f), bodyTop(s) - 0.16f, 0.f},
             {0.02f, 0.08f, s.length - 0.6f});
      break;
    case CarShape::Van:
      for (float side : {-1.f, 1.f})
        part(e, &car, "stripe", Primitive::Box, s.trim, {side * (s.width * 0.5f + 0.01f), bodyTop(s) + 0.1f, -0.5f},
             {0.02f, 0.22f, s.length - 1.4f});
      part(e, &car, "roofRack", Primitive::Box, kBumper, {0.f, roofY + 0.06f, -0.6f}, {s.width - 0.5f, 0.06f, 2.4f});
      break;
    case CarShape::Taxi: {
      // The chequer band along each side and the lit sign on the roof.
      const int squares = 14;
      const float sq = (s.length - 0.6f) / static_cast<float>(squares);
      for (float side : {-1.f, 1.f})
        for (int i = 0; i < squares; ++i)
          part(e, &car, "chequer", Primitive::Box, i % 2 ? s.trim : palette::white,
               {side * (s.width * 0.5f + 0.01f), bodyTop(s) - 0.14f,
                -s.length * 0.5f + 0.3f + sq * (static_cast<float>(i) + 0.5f)},
               {0.02f, 0.12f, sq});
      lit(part(e, &car, "taxiSign", Primitive::Box, Color(1.f, 0.95f, 0.7f, 1.f), {0.f, roofY + 0.14f, s.cabinShift},
               {0.7f, 0.22f, 0.3f}),
          0.6f);
      break;
    }
  }
}

void lamps(Engine& e, GameObject& car, const CarSpec& s, carView& view) {
  const float y = bodyTop(s) - 0.2f, hx = s.width * 0.5f - 0.3f, hz = s.length * 0.5f + 0.01f;
  for (float side : {-1.f, 1.f}) {
    lit(part(e, &car, "headlight", Primitive::Box, kHeadlight, {side * hx, y, hz}, {0.42f, 0.18f, 0.04f}), 0.8f);
    lit(part(e, &car, "tailLight", Primitive::Box, kTail, {side * hx, y, -hz}, {0.38f, 0.16f, 0.04f}), 0.6f);
  }
  // Hazard lights at the four corners, off until the car blinks them.
  for (float side : {-1.f, 1.f})
    for (float end : {1.f, -1.f}) {
      GameObject& h = lit(part(e, &car, "hazard", Primitive::Sphere, kHazard,
                               {side * (s.width * 0.5f - 0.05f), y + 0.02f, end * (hz - 0.05f)}, Vec3(0.26f)),
                          1.f);
      h.getComponent<MeshRenderer>()->castShadows = false;
      h.setActive(false);
      view.lightsObj.push_back(&h);
    }
}

// A wheel spins about its own X; its shapes are children so that stays the
// wheel object's only turn.
void wheels(Engine& e, GameObject& car, const CarSpec& s, carView& view) {
  const float r = s.wheelRadius, axle = s.length * 0.5f - 0.85f;
  for (float end : {1.f, -1.f})
    for (float side : {-1.f, 1.f}) {
      GameObject& w = e.createObject("wheel", &car);
      w.transform().setLocalPosition({side * (s.width * 0.5f - 0.12f), kRoad + r, end * axle});
      const Vec3 lying(0.f, 0.f, 90.f);
      part(e, &w, "tyre", Primitive::Cylinder, palette::tyre, Vec3(0.f), {2.f * r, 0.34f, 2.f * r}, lying);
      part(e, &w, "hub", Primitive::Cylinder, palette::hub, {side * 0.04f, 0.f, 0.f}, {1.1f * r, 0.3f, 1.1f * r},
           lying);
      part(e, &w, "spoke", Primitive::Box, kBumper, {side * 0.07f, 0.f, 0.f}, {0.3f, 1.2f * r, 0.12f});
      view.wheels.push_back(&w.transform());
    }
}

const CarSpec& specByName(const std::string& name) {
  for (const CarSpec& s : specs())
    if (name == s.name) return s;
  return specs().front();
}

}  // namespace

const std::vector<std::string>& carTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const CarSpec& s : specs()) out.emplace_back(s.name);
    return out;
  }();
  return names;
}

GameObject& buildTrafficCar(Engine& e, const std::string& name) {
  const CarSpec& s = specByName(name);
  GameObject& car = e.createObject(s.name);
  car.setLayer(kCarLayer);
  auto& view = car.addComponent<carView>();
  body(e, car, s);
  trim(e, car, s);
  lamps(e, car, s, view);
  wheels(e, car, s, view);
  const float top = bodyTop(s) + s.cabinHeight;
  Collider::box(car, {s.width, top - kRoad, s.length + 0.2f}, {0.f, (top + kRoad) * 0.5f, 0.f});
  auto& rb = car.addComponent<RigidBody>();
  rb.useGravity = false;
  rb.setKinematic(true);
  view.myRigi = &rb;
  return car;
}

}  // namespace content
