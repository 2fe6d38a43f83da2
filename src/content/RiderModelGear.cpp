// What the rider wears and carries: the helmet of each level and the weapons.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/DetailModels.h"
#include "content/RiderModel.h"
#include "content/Shapes.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"

namespace content {

using namespace eng;

namespace {

const Color kPlainHelmet(0.86f, 0.87f, 0.9f, 1.f);
const Color kVisor(0.08f, 0.1f, 0.16f, 1.f);
const Color kTrim(1.f, 0.82f, 0.2f, 1.f);
const Color kSteel(0.76f, 0.79f, 0.84f, 1.f);
const Color kLightWood(0.87f, 0.67f, 0.42f, 1.f);
const Color kDarkWood(0.56f, 0.36f, 0.2f, 1.f);
const Color kGripTape(0.14f, 0.14f, 0.16f, 1.f);

// How dressed-up a level's gear is: 0 for the plain start, then one step every two levels.
int tierOf(int32_t level) { return level < 0 ? 0 : 1 + std::min<int32_t>(level, 9) / 2; }

// Tiers mostly add up. Tier 0 and tier 1 return early with a look of their own, while tier 2 and
// up share the visor and gain stripe and chin at 3, a fin at 4, horns and trim at 5. Level 5 gives
// tier 3, so it has stripe and chin but no fin.
void helmetShell(Engine& e, GameObject& h, int tier, const Color& c) {
  if (tier == 0) {
    // An open cap with a peak: the face shows, so a fitted helmet is a visible step up.
    part(e, &h, "shell", Primitive::Sphere, c, {0.f, 0.07f, -0.02f}, {0.36f, 0.3f, 0.38f});
    // Scaling a colour scales its alpha too, so the added alpha makes up the difference: 0.85 +
    // 0.15 keeps an opaque colour at 1. The other darkened parts here follow the same pattern, and
    // both numbers must change together.
    part(e, &h, "peak", Primitive::Box, c * 0.85f + Color(0, 0, 0, 0.15f), {0.f, 0.1f, 0.17f}, {0.26f, 0.03f, 0.12f},
         {-12.f, 0.f, 0.f});
    return;
  }
  part(e, &h, "shell", Primitive::Sphere, c, {0.f, 0.05f, -0.01f}, {0.44f, 0.42f, 0.46f});
  if (tier == 1) {
    part(e, &h, "goggles", Primitive::Box, kVisor, {0.f, 0.05f, 0.18f}, {0.3f, 0.08f, 0.1f});
    part(e, &h, "strap", Primitive::Box, c * 0.6f + Color(0, 0, 0, 0.4f), {0.f, 0.05f, 0.f}, {0.45f, 0.05f, 0.3f});
    return;
  }
  part(e, &h, "visor", Primitive::Box, kVisor, {0.f, 0.05f, 0.19f}, {0.32f, 0.14f, 0.1f});
  if (tier >= 3) {
    part(e, &h, "stripe", Primitive::Box, palette::white, {0.f, 0.26f, -0.01f}, {0.08f, 0.04f, 0.4f});
    part(e, &h, "chin", Primitive::Box, c * 0.75f + Color(0, 0, 0, 0.25f), {0.f, -0.1f, 0.16f}, {0.28f, 0.08f, 0.1f});
  }
  if (tier >= 4) part(e, &h, "fin", Primitive::Box, c * 0.7f + Color(0, 0, 0, 0.3f), {0.f, 0.3f, -0.06f},
                      {0.04f, 0.12f, 0.3f}, {-10.f, 0.f, 0.f});
  if (tier >= 5) {
    // The roll takes the opposite sign of the side, so both horns lean outwards.
    for (float side : {-1.f, 1.f})
      part(e, &h, "horn", Primitive::Cone, kTrim, {0.17f * side, 0.24f, 0.02f}, {0.07f, 0.18f, 0.07f},
           {0.f, 0.f, -30.f * side});
    part(e, &h, "trim", Primitive::Cylinder, kTrim, {0.f, -0.03f, -0.01f}, {0.45f, 0.03f, 0.47f});
  }
}

// The bat is stacked along +Y from the knob at the origin, so whatever holds it grips it there.
// Needs a level of 0 or more; buildWeapon filters out the bare fists.
void batBody(Engine& e, GameObject& bat, int32_t level) {
  const int tier = tierOf(level);
  // Wood and steel cover levels 0 to 6; from 7 on the bat takes the same tint as the helmet of
  // that level.
  const Color wood = level <= 1 ? kLightWood : level <= 3 ? kDarkWood : level <= 6 ? kSteel : levelTint(level);
  // Thickness grows with the raw level, not the tier: 0.1 at level 0, 0.136 at level 6. Unlike the
  // tier it has no upper limit.
  const float thick = 0.1f + 0.006f * static_cast<float>(level);
  part(e, &bat, "knob", Primitive::Sphere, wood * 0.8f + Color(0, 0, 0, 0.2f), Vec3(0.f), Vec3(0.08f));
  part(e, &bat, "handle", Primitive::Cylinder, wood, {0.f, 0.16f, 0.f}, {0.05f, 0.3f, 0.05f});
  // Turned upside down so the cone's narrow end meets the handle and its wide end the barrel.
  part(e, &bat, "taper", Primitive::Cone, wood, {0.f, 0.36f, 0.f}, {thick, 0.16f, thick}, {180.f, 0.f, 0.f});
  part(e, &bat, "barrel", Primitive::Cylinder, wood, {0.f, 0.58f, 0.f}, {thick, 0.34f, thick});
  part(e, &bat, "tip", Primitive::Sphere, wood, {0.f, 0.75f, 0.f}, {thick, thick * 0.5f, thick});
  if (level >= 1) part(e, &bat, "tape", Primitive::Cylinder, kGripTape, {0.f, 0.12f, 0.f}, {0.062f, 0.16f, 0.062f});
  if (tier < 3) return;
  // Nails, then spikes: the silhouette says how much it hurts.
  const bool spikes = tier >= 4;
  // Tier 3 (levels 4 and 5) gets five short nails; tier 4 and up (level 6 onwards) gets eight
  // longer steel spikes.
  const int count = spikes ? 8 : 5;
  const float len = spikes ? 0.11f : 0.06f;
  for (int i = 0; i < count; ++i) {
    // Even steps round the barrel, with odd ones pushed on by 20 degrees to break the regularity:
    // with eight spikes the angles run 0, 65, 90, 155. The height cycles through 0.48, 0.58 and
    // 0.68, all within the barrel.
    float a = 360.f * static_cast<float>(i) / static_cast<float>(count) + (i % 2) * 20.f;
    float y = 0.48f + 0.2f * static_cast<float>(i % 3) / 2.f;
    float rad = glm::radians(a);
    Vec3 out(std::sin(rad), 0.f, std::cos(rad));
    // The centre sits 0.4 of the length outside the surface, which sinks the last tenth of the
    // base into the barrel and leaves no gap. At level 6 that is 0.068 + 0.044 = 0.112 from the
    // axis.
    GameObject& n = part(e, &bat, "spike", Primitive::Cone, spikes ? kSteel : Color(0.5f, 0.5f, 0.55f, 1.f),
                         Vec3(0.f, y, 0.f) + out * (thick * 0.5f + len * 0.4f), {0.03f, len, 0.03f});
    // The right-hand turn applies first: it tips the cone from +Y to +Z, then the yaw swings it
    // round to point along `out`. Swapping the two would break the aim.
    n.transform().setLocalRotation(angleAxis(a, axis::up) * angleAxis(90.f, axis::right));
  }
  if (tier < 5) return;
  GameObject& band = part(e, &bat, "band", Primitive::Cylinder, kTrim, {0.f, 0.7f, 0.f},
                          {thick * 1.1f, 0.04f, thick * 1.1f});
  band.getComponent<MeshRenderer>()->material->emission = 0.35f;
}

}  // namespace

Color levelTint(int32_t level) {
  // The desk's parts and the rider's gear share one ramp, so a fitted helmet
  // wears the colour its part had on the desk.
  return level < 0 ? kPlainHelmet : detailLevelColor(level);
}

GameObject& buildHelmet(Engine& e, GameObject& head, int32_t level) {
  GameObject& h = e.createObject("helmet", &head);
  helmetShell(e, h, tierOf(level), levelTint(level));
  return h;
}

void RiderHelmet::lateUpdate() {
  if (!hero || !hero->pm || !head) return;
  const int32_t level = hero->pm->helmetLevel();
  // Show records the level it built, so this rebuilds once per change and not every frame.
  if (level != shownLevel) Show(level, true);
}

// Replaces the whole helmet rather than editing it. `head` is used unchecked, so a direct caller
// must have set it; lateUpdate tests it first. Without `pop` the helmet appears at its built size.
void RiderHelmet::Show(int32_t level, bool pop) {
  if (helmet) engine().destroy(*helmet);
  helmet = &buildHelmet(engine(), *head, level);
  shownLevel = level;
  if (!pop) return;
  helmet->transform().setLocalScale(Vec3(1.35f));
  engine().tweens().scale(*helmet, 1.f, 0.3f).setEase(Ease::OutBack);
}

// The object is made even for a negative level, so callers get a valid, empty weapon to place.
GameObject& buildWeapon(Engine& e, const std::string& name, int32_t level) {
  GameObject& bat = e.createObject(name);
  // Bare fists: nothing to carry on the back.
  if (level >= 0) batBody(e, bat, level);
  return bat;
}

// The default weapon goes in as level -1 and the list entries by their index, which is the level
// buildWeapon receives later.
void registerWeaponTemplates(Engine& e, const gameplaySettingsSO& gs) {
  std::set<std::string> seen;
  auto add = [&e, &seen](const std::string& name, int32_t level) {
    if (name.empty()) {
      // Shown one higher than the index, so the default weapon reads as level 0 and the first list
      // entry as level 1.
      e.log().warning("weapon level " + std::to_string(level + 1) +
                      " names no weaponPrefab; a rider with it carries nothing on the back");
      return;
    }
    // A repeated name only warns; it is still passed on to the templates below.
    if (!seen.insert(name).second)
      e.log().warning("weapon template '" + name + "' is named by more than one weapon level; the last one is built");
    // Name and level are captured by value because the builder runs after this function's
    // variables are gone.
    e.templates().add(name, [name, level](Engine& en) -> GameObject& { return buildWeapon(en, name, level); });
  };
  add(gs.defaultWeapon.weaponPrefab, -1);
  for (size_t i = 0; i < gs.myWeaponLevels.size(); ++i)
    add(gs.myWeaponLevels[i].weaponPrefab, static_cast<int32_t>(i));
}

}  // namespace content
