/*
 * Assembles a toy motorbike and its rider from primitives. The root gets two wheel objects, a
 * frame and a rider, and the shapes of each group hang under it, so a wheel can be rolled or the
 * rider moved by turning one object. Positions are fixed numbers in the bike's own space, with x
 * across, y up and z forward, so pieces that meet, such as the hands and the handlebar, must be
 * changed together.
 */
#include "content/BikeModel.h"

#include "content/Shapes.h"

namespace content {

using namespace eng;

namespace {
GameObject& wheel(Engine& e, GameObject& bike, const char* name, float z) {
  GameObject& w = e.createObject(name, &bike);
  // The height 0.42 is half the tyre's diameter of 0.84, so the tyre just touches the ground at y
  // = 0; change the two together.
  w.transform().setLocalPosition({0.f, 0.42f, z});
  // Cylinders stand along Y; lay them on their side so they roll about X.
  part(e, &w, "tyre", Primitive::Cylinder, palette::tyre, Vec3(0.f), {0.84f, 0.3f, 0.84f}, {0.f, 0.f, 90.f});
  part(e, &w, "hub", Primitive::Cylinder, palette::hub, Vec3(0.f), {0.42f, 0.34f, 0.42f}, {0.f, 0.f, 90.f});
  // The box reaches past the hub (0.36 against 0.34) and, unlike the round parts, makes the roll
  // visible. Scaling the colour by 0.8 scales its alpha too; adding 0.2 brings an opaque one back
  // to 1.
  part(e, &w, "spoke", Primitive::Box, palette::tyre * 0.8f + Color(0, 0, 0, 0.2f), Vec3(0.f), {0.36f, 0.06f, 0.07f});
  return w;
}
}  // namespace

GameObject& buildBike(Engine& e, const std::string& name, const Color& body, const Color& helmet) {
  GameObject& bike = e.createObject(name);
  wheel(e, bike, "backWheel", -0.75f);
  wheel(e, bike, "frontWheel", 0.8f);
  GameObject& frame = e.createObject("frame", &bike);
  part(e, &frame, "tank", Primitive::Box, body, {0.f, 0.86f, 0.15f}, {0.46f, 0.36f, 0.95f}, {-6.f, 0.f, 0.f});
  part(e, &frame, "nose", Primitive::Box, body * 0.85f + Color(0, 0, 0, 0.15f), {0.f, 0.98f, 0.66f},
       {0.4f, 0.3f, 0.32f}, {-25.f, 0.f, 0.f});
  part(e, &frame, "seat", Primitive::Box, Color(0.16f, 0.15f, 0.17f, 1.f), {0.f, 0.98f, -0.42f}, {0.38f, 0.12f, 0.62f});
  part(e, &frame, "tail", Primitive::Box, body, {0.f, 0.9f, -0.82f}, {0.34f, 0.18f, 0.4f}, {12.f, 0.f, 0.f});
  part(e, &frame, "engine", Primitive::Box, Color(0.5f, 0.52f, 0.56f, 1.f), {0.f, 0.55f, 0.05f},
       {0.36f, 0.32f, 0.46f});
  part(e, &frame, "exhaust", Primitive::Cylinder, Color(0.55f, 0.57f, 0.62f, 1.f), {0.27f, 0.5f, -0.5f},
       {0.13f, 0.45f, 0.13f}, {-80.f, 0.f, 0.f});
  // The lean of -22 degrees brings the lower end to the front axle: 0.4 down from the middle is y
  // = 0.78 - 0.37 = 0.41 and z = 0.66 + 0.15 = 0.81.
  part(e, &frame, "forkL", Primitive::Cylinder, Color(0.82f, 0.83f, 0.86f, 1.f), {0.13f, 0.78f, 0.66f},
       {0.06f, 0.8f, 0.06f}, {-22.f, 0.f, 0.f});
  part(e, &frame, "forkR", Primitive::Cylinder, Color(0.82f, 0.83f, 0.86f, 1.f), {-0.13f, 0.78f, 0.66f},
       {0.06f, 0.8f, 0.06f}, {-22.f, 0.f, 0.f});
  part(e, &frame, "handlebar", Primitive::Cylinder, Color(0.2f, 0.2f, 0.22f, 1.f), {0.f, 1.22f, 0.5f},
       {0.06f, 0.8f, 0.06f}, {0.f, 0.f, 90.f});
  part(e, &frame, "headlight", Primitive::Sphere, Color(1.f, 0.95f, 0.7f, 1.f), {0.f, 1.02f, 0.84f},
       {0.16f, 0.16f, 0.08f})
      .getComponent<MeshRenderer>()
      ->material->emission = 0.6f;

  GameObject& rider = e.createObject("rider", &bike);
  Color suit(0.18f, 0.22f, 0.34f, 1.f), skin(0.95f, 0.78f, 0.62f, 1.f);
  part(e, &rider, "torso", Primitive::Capsule, suit, {0.f, 1.42f, -0.12f}, {0.42f, 0.3f, 0.3f}, {-28.f, 0.f, 0.f});
  part(e, &rider, "neck", Primitive::Cylinder, skin, {0.f, 1.66f, 0.02f}, {0.16f, 0.14f, 0.16f});
  part(e, &rider, "helmet", Primitive::Sphere, helmet, {0.f, 1.86f, 0.06f}, Vec3(0.56f));
  part(e, &rider, "visor", Primitive::Box, Color(0.1f, 0.12f, 0.16f, 1.f), {0.f, 1.88f, 0.3f}, {0.36f, 0.15f, 0.1f});
  part(e, &rider, "armL", Primitive::Capsule, suit, {0.2f, 1.45f, 0.2f}, {0.13f, 0.24f, 0.13f}, {-65.f, 0.f, -10.f});
  part(e, &rider, "armR", Primitive::Capsule, suit, {-0.2f, 1.45f, 0.2f}, {0.13f, 0.24f, 0.13f}, {-65.f, 0.f, 10.f});
  // The hands' centres lie about 0.06, one hand's radius, from the handlebar's line.
  part(e, &rider, "handL", Primitive::Sphere, skin, {0.27f, 1.25f, 0.45f}, Vec3(0.12f));
  part(e, &rider, "handR", Primitive::Sphere, skin, {-0.27f, 1.25f, 0.45f}, Vec3(0.12f));
  part(e, &rider, "legL", Primitive::Capsule, suit, {0.22f, 0.9f, -0.05f}, {0.15f, 0.3f, 0.15f}, {-70.f, 0.f, 0.f});
  part(e, &rider, "legR", Primitive::Capsule, suit, {-0.22f, 0.9f, -0.05f}, {0.15f, 0.3f, 0.15f}, {-70.f, 0.f, 0.f});
  return bike;
}

}  // namespace content
