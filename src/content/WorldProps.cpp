/*
 * Builds roadside props and far scenery out of coloured primitives. The two entry points,
 * roadsideProp and backdropPiece, choose by the theme's prop set and then by remainders of the
 * slot number, with no randomness, so the same theme and slot give the same piece. The prop
 * builders make a root at the given position and attach parts in its local space, with y = 0 as
 * the ground. `side` is -1 or 1 along x: adding a multiple of it moves away from the road,
 * subtracting moves towards it.
 */
#include "content/WorldProps.h"

#include <array>

#include "content/Shapes.h"

namespace content {

using namespace eng;

namespace {

const Color kPole(0.82f, 0.84f, 0.88f, 1.f);
const Color kLampGlow(1.f, 0.88f, 0.5f, 1.f);
const Color kLeaf(0.22f, 0.6f, 0.3f, 1.f);
const Color kLeafLight(0.3f, 0.7f, 0.36f, 1.f);
const Color kTrunk(0.52f, 0.35f, 0.2f, 1.f);
const Color kCactus(0.3f, 0.62f, 0.34f, 1.f);
const Color kRock(0.72f, 0.45f, 0.32f, 1.f);
const Color kWindow(0.55f, 0.75f, 0.9f, 1.f);
const Color kWindowLit(1.f, 0.85f, 0.45f, 1.f);

// Pastel walls: a street of them reads as a town without any detail.
const std::array<Color, 5> kWalls = {Color(0.95f, 0.72f, 0.55f, 1.f), Color(0.62f, 0.78f, 0.92f, 1.f),
                                     Color(0.96f, 0.88f, 0.6f, 1.f), Color(0.78f, 0.66f, 0.88f, 1.f),
                                     Color(0.7f, 0.88f, 0.74f, 1.f)};
// Keep as many entries as in kWalls: backdropPiece picks one of the two arrays in a single
// expression, which needs equal types, and wraps the index by the size of kWalls.
const std::array<Color, 5> kNightWalls = {Color(0.3f, 0.3f, 0.45f, 1.f), Color(0.25f, 0.32f, 0.5f, 1.f),
                                          Color(0.38f, 0.3f, 0.46f, 1.f), Color(0.22f, 0.28f, 0.4f, 1.f),
                                          Color(0.32f, 0.36f, 0.52f, 1.f)};

GameObject& propRoot(Engine& e, GameObject& parent, const char* name, Vec3 pos, float yaw = 0.f) {
  GameObject& o = e.createObject(name, &parent);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalEulerAngles({0.f, yaw, 0.f});
  return o;
}

// Far scenery casts no shadow: nothing near enough to receive it.
void noShadows(GameObject& o) {
  for (MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>(true)) r->castShadows = false;
}

// Works on the renderer of this very object, so pass what part() returned, not the root of a prop.
void glow(GameObject& o, float amount) { o.getComponent<MeshRenderer>()->material->emission = amount; }

// Repeats every four slots: lamp, tree, cone, tree. At night a lamp replaces the cone, so every
// second slot is lit up when the theme has its lamps on.
void cityProp(Engine& e, GameObject& p, const SceneTheme& theme, int slot, float side, Vec3 pos) {
  bool night = theme.props == PropSet::Night;
  switch (slot % 4) {
    case 0:
      streetLamp(e, p, pos, side, theme.lampsLit);
      break;
    case 1:
      // Slots 1, 5 and 9 leave 1, 2 and 0 when divided by three, so these trees come in sizes
      // 1.15, 1.3 and 1.
      roundTree(e, p, pos + Vec3(side * 2.f, 0.f, 0.f), 1.f + 0.15f * static_cast<float>(slot % 3));
      break;
    case 2:
      if (night)
        streetLamp(e, p, pos, side, theme.lampsLit);
      else
        trafficCone(e, p, pos - Vec3(side * 1.f, 0.f, 0.f));
      break;
    default:
      roundTree(e, p, pos + Vec3(side * 3.f, 0.f, 0.f), 1.2f);
      break;
  }
}

void coastProp(Engine& e, GameObject& p, int slot, float side, Vec3 pos) {
  if (slot % 3 == 2)
    rock(e, p, pos + Vec3(side * 1.5f, 0.f, 0.f), 0.7f);
  else
    palmTree(e, p, pos + Vec3(side * 1.2f, 0.f, 0.f), side);
}

void desertProp(Engine& e, GameObject& p, int slot, float side, Vec3 pos) {
  switch (slot % 3) {
    case 0:
      // Cacti stand on multiples of three, which alternate between even and odd, so sizes 1 and
      // 1.2 take turns.
      cactus(e, p, pos + Vec3(side * 1.5f, 0.f, 0.f), 1.f + 0.2f * static_cast<float>(slot % 2));
      break;
    case 1:
      rock(e, p, pos + Vec3(side * 2.5f, 0.f, 0.f), 1.f);
      break;
    default:
      trafficCone(e, p, pos - Vec3(side * 1.f, 0.f, 0.f));
      break;
  }
}

}  // namespace

GameObject& streetLamp(Engine& e, GameObject& parent, Vec3 pos, float side, bool lit) {
  GameObject& lamp = propRoot(e, parent, "lamp", pos);
  part(e, &lamp, "pole", Primitive::Cylinder, kPole, {0.f, 1.7f, 0.f}, {0.16f, 3.4f, 0.16f});
  // The arm is 1.2 long and centred 0.55 towards the road, so it starts just behind the pole and
  // ends 1.15 out, above the road side.
  part(e, &lamp, "arm", Primitive::Box, kPole, {-side * 0.55f, 3.35f, 0.f}, {1.2f, 0.1f, 0.12f});
  GameObject& head = part(e, &lamp, "head", Primitive::Box, lit ? kLampGlow : Color(1.f, 0.93f, 0.7f, 1.f),
                          {-side * 1.05f, 3.25f, 0.f}, {0.55f, 0.14f, 0.3f});
  glow(head, lit ? 1.6f : 0.3f);
  if (lit) {
    // A soft halo round the head reads as a lit lamp against the dark sky.
    GameObject& halo = part(e, &lamp, "halo", Primitive::Sphere, Color(1.f, 0.8f, 0.38f, 0.55f),
                            {-side * 1.05f, 3.2f, 0.f}, Vec3(0.85f));
    auto* r = halo.getComponent<MeshRenderer>();
    r->material->unlit = true;
    // The halo surrounds the lamp head, and as a caster it would throw a ball's shadow beneath the
    // lamp.
    r->castShadows = false;
  }
  return lamp;
}

GameObject& building(Engine& e, GameObject& parent, Vec3 pos, Vec3 size, const Color& wall, bool litWindows) {
  GameObject& b = propRoot(e, parent, "building", pos);
  part(e, &b, "walls", Primitive::Box, wall, {0.f, size.y * 0.5f, 0.f}, size);
  part(e, &b, "roof", Primitive::Box, wall * 0.8f + Color(0, 0, 0, 0.2f), {0.f, size.y + 0.15f, 0.f},
       {size.x + 0.3f, 0.3f, size.z + 0.3f});
  // Rows of windows on both long faces; at night some of them are lit.
  int rows = std::max(1, static_cast<int>(size.y / 2.2f) - 1);
  // One row per 2.2 of height, less one to keep clear of the roof, but at least one. A height of 6
  // gives 1 row; 14.8 gives 6 - 1 = 5 rows, the last at 1.8 + 4 * 2.2 = 10.6.
  for (int r = 0; r < rows; ++r) {
    float y = 1.8f + 2.2f * static_cast<float>(r);
    for (float face : {-1.f, 1.f}) {
      // The face adds 0 or 1 to the row number, so lit windows alternate: even rows glow on the -x
      // face, odd rows on the +x face.
      bool lit = litWindows && (r + static_cast<int>(face > 0.f)) % 2 == 0;
      // The strip is 0.05 thick and centred 0.02 outside the wall, so it stands 0.045 proud. Flush
      // with the wall, the two surfaces would flicker.
      GameObject& w = part(e, &b, "windows", Primitive::Box, lit ? kWindowLit : kWindow,
                           {face * (size.x * 0.5f + 0.02f), y, 0.f}, {0.05f, 0.8f, size.z * 0.75f});
      w.getComponent<MeshRenderer>()->castShadows = false;
      if (lit) glow(w, 1.2f);
    }
  }
  return b;
}

GameObject& trafficCone(Engine& e, GameObject& parent, Vec3 pos) {
  GameObject& c = propRoot(e, parent, "cone", pos);
  part(e, &c, "base", Primitive::Box, Color(0.95f, 0.45f, 0.1f, 1.f), {0.f, 0.03f, 0.f}, {0.55f, 0.06f, 0.55f});
  part(e, &c, "body", Primitive::Cone, Color(1.f, 0.5f, 0.1f, 1.f), {0.f, 0.36f, 0.f}, {0.42f, 0.66f, 0.42f});
  // Must be wider than the cone where it sits: at the band's lower edge the cone measures 0.42 *
  // 0.34 / 0.66 = 0.216, just under 0.23.
  part(e, &c, "band", Primitive::Cylinder, palette::white, {0.f, 0.4f, 0.f}, {0.23f, 0.1f, 0.23f});
  return c;
}

GameObject& roundTree(Engine& e, GameObject& parent, Vec3 pos, float size) {
  GameObject& t = propRoot(e, parent, "tree", pos);
  // Scaling the root, whose origin is on the ground, grows the tree upwards without lifting or
  // sinking its foot.
  t.transform().setLocalScale(Vec3(size));
  part(e, &t, "trunk", Primitive::Cylinder, kTrunk, {0.f, 0.8f, 0.f}, {0.32f, 1.6f, 0.32f});
  part(e, &t, "crown", Primitive::Sphere, kLeaf, {0.f, 2.3f, 0.f}, {2.f, 1.9f, 2.f});
  part(e, &t, "crownTop", Primitive::Sphere, kLeafLight, {0.2f, 2.9f, -0.1f}, {1.3f, 1.2f, 1.3f});
  return t;
}

GameObject& palmTree(Engine& e, GameObject& parent, Vec3 pos, float side) {
  GameObject& p = propRoot(e, parent, "palm", pos);
  // The trunk bends towards the road in three segments.
  float lean = -side;
  Vec3 at(0.f, 0.f, 0.f);
  // Centres rise by 1.15 while segments are 1.3 long, and the overlap hides the joints of the
  // bend. The tilt grows 6, 13, 20 degrees and the sideways offset 0, 0.18, 0.54. The angle is
  // negated because a positive turn about z leans the top towards -x.
  for (int i = 0; i < 3; ++i) {
    float tilt = 6.f + 7.f * static_cast<float>(i);
    at += Vec3(lean * 0.18f * static_cast<float>(i), 1.15f, 0.f);
    part(e, &p, "trunk", Primitive::Cylinder, kTrunk * (1.f - 0.06f * static_cast<float>(i)) + Color(0, 0, 0, 0.06f),
         at, {0.34f - 0.04f * static_cast<float>(i), 1.3f, 0.34f - 0.04f * static_cast<float>(i)},
         {0.f, 0.f, -lean * tilt});
  }
  Vec3 top = at + Vec3(lean * 0.35f, 0.6f, 0.f);
  for (int i = 0; i < 6; ++i) {
    float yaw = 60.f * static_cast<float>(i);
    // A holder per frond keeps the two turns apart: it sets the direction, in six steps of 60
    // degrees, and the leaf inside it only droops by 24. The leaf is centred 1 along the holder's
    // z, so it points outwards from the crown.
    GameObject& frond = e.createObject("frond", &p);
    frond.transform().setLocalPosition(top);
    frond.transform().setLocalEulerAngles({0.f, yaw, 0.f});
    part(e, &frond, "leaf", Primitive::Box, i % 2 ? kLeaf : kLeafLight, {0.f, -0.25f, 1.f}, {0.5f, 0.08f, 2.1f},
         {24.f, 0.f, 0.f});
  }
  part(e, &p, "coconuts", Primitive::Sphere, Color(0.45f, 0.3f, 0.16f, 1.f), top - Vec3(0.f, 0.25f, 0.f), Vec3(0.4f));
  return p;
}

GameObject& cactus(Engine& e, GameObject& parent, Vec3 pos, float size) {
  GameObject& c = propRoot(e, parent, "cactus", pos);
  c.transform().setLocalScale(Vec3(size));
  part(e, &c, "stem", Primitive::Capsule, kCactus, {0.f, 1.3f, 0.f}, {0.55f, 1.1f, 0.55f});
  // Turned by 90 degrees about z, the capsule lies sideways, so its y scale sets the reach along
  // x. The upright piece then starts from its outer end.
  part(e, &c, "armL", Primitive::Capsule, kCactus, {-0.55f, 1.15f, 0.f}, {0.32f, 0.2f, 0.32f}, {0.f, 0.f, 90.f});
  part(e, &c, "armLUp", Primitive::Capsule, kCactus, {-0.75f, 1.55f, 0.f}, {0.3f, 0.35f, 0.3f});
  part(e, &c, "armR", Primitive::Capsule, kCactus, {0.5f, 1.6f, 0.f}, {0.28f, 0.18f, 0.28f}, {0.f, 0.f, 90.f});
  part(e, &c, "armRUp", Primitive::Capsule, kCactus, {0.68f, 1.95f, 0.f}, {0.26f, 0.28f, 0.26f});
  return c;
}

GameObject& rock(Engine& e, GameObject& parent, Vec3 pos, float size) {
  GameObject& r = propRoot(e, parent, "rock", pos);
  r.transform().setLocalScale(Vec3(size));
  // Half the height is 0.5 and the centre is at 0.35, so the boulder sinks 0.15 into the ground
  // and shows no gap below.
  part(e, &r, "big", Primitive::Sphere, kRock, {0.f, 0.35f, 0.f}, {1.6f, 1.f, 1.2f}, {0.f, 20.f, 0.f});
  part(e, &r, "small", Primitive::Sphere, kRock * 0.88f + Color(0, 0, 0, 0.12f), {0.8f, 0.2f, 0.5f},
       {0.8f, 0.55f, 0.7f});
  return r;
}

void roadsideProp(Engine& e, GameObject& parent, const SceneTheme& theme, int slot, float side, Vec3 pos, float yaw) {
  // The holder carries position and yaw, and the prop is built at its origin. Offsets away from or
  // towards the road thus turn with the holder. A prop set without a case below leaves the holder
  // empty.
  GameObject& holder = propRoot(e, parent, "prop", pos, yaw);
  switch (theme.props) {
    case PropSet::City:
    case PropSet::Night:
      cityProp(e, holder, theme, slot, side, Vec3(0.f));
      break;
    case PropSet::Coast:
      coastProp(e, holder, slot, side, Vec3(0.f));
      break;
    case PropSet::Desert:
      desertProp(e, holder, slot, side, Vec3(0.f));
      break;
  }
}

// The piece itself stays at the parent's origin; x and z go into its parts. On the coast a
// negative x gets an empty piece.
void backdropPiece(Engine& e, GameObject& parent, const SceneTheme& theme, int slot, float x, float z) {
  GameObject& piece = e.createObject("backdrop", &parent);
  float side = x < 0.f ? -1.f : 1.f;
  // Runs from 0 to 4 and drives the size and outward shift, so the skyline repeats every five
  // slots.
  float v = static_cast<float>(slot % 5);
  switch (theme.props) {
    case PropSet::City:
    case PropSet::Night: {
      bool night = theme.props == PropSet::Night;
      const Color& wall = (night ? kNightWalls : kWalls)[static_cast<size_t>(slot) % kWalls.size()];
      // For v = 4 the building is 7 wide and 14.8 high and moves 2.4 outwards. It widens by only
      // 0.25 * v per side but shifts by 0.6 * v, so larger ones never come closer to the road.
      building(e, piece, {x + side * v * 0.6f, 0.f, z}, {5.f + v * 0.5f, 6.f + 2.2f * v, 6.f}, wall, night);
      break;
    }
    case PropSet::Coast:
      // The sea is the far plane on this side; the land side gets dunes and palms.
      if (side < 0.f) break;
      // The centre lies below the ground, so only the top 0.9 of the 3 unit high ball shows as a
      // low mound.
      part(e, &piece, "dune", Primitive::Sphere, theme.ground * 0.95f + Color(0, 0, 0, 0.05f), {x + v, -0.6f, z},
           {9.f + v, 3.f, 7.f});
      if (slot % 2 == 0) palmTree(e, piece, {x - 2.f, 0.f, z + 2.f}, side);
      break;
    case PropSet::Desert:
      // Mesas: flat-topped, banded, far enough to fade a little into the haze.
      part(e, &piece, "mesa", Primitive::Box, Color(0.82f, 0.5f, 0.34f, 1.f), {x + side * v * 2.f, 3.f + v, z},
           {10.f + 2.f * v, 6.f + 2.f * v, 9.f});
      // Wider than the mesa by 0.3, so it stands out 0.15 all round. Its height follows the
      // mesa's: at v = 0 it is at 5 of 6, at v = 4 at 11.4 of 14.
      part(e, &piece, "mesaBand", Primitive::Box, Color(0.9f, 0.62f, 0.42f, 1.f),
           {x + side * v * 2.f, 5.f + 1.6f * v, z}, {10.3f + 2.f * v, 0.8f, 9.3f});
      break;
  }
  // Has to come last: it visits the renderers present at that moment, and a part added afterwards
  // would still cast a shadow.
  noShadows(piece);
}

}  // namespace content
