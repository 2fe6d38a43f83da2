/*
 * Builds flat pictures of the bikes from boxes and discs, and shows the one that the holder's
 * sprite names. The builder makes one hidden group per distinct icon name, scales each bike's
 * length to the given width and hands a pen to the drawing functions, which lay the pieces down
 * back to front in metres taken from the bike's style. The switch then turns the groups on or off
 * by name, so sprite and group names must match exactly.
 */
#include "content/BikeIcons.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "content/HeroBikeParts.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "game/progress/gameplaySettingsSO.h"

namespace content {

using namespace eng;

namespace {

const Color kChrome(0.84f, 0.86f, 0.9f, 1.f);
const Color kSteel(0.5f, 0.52f, 0.56f, 1.f);
const Color kLamp(1.f, 0.95f, 0.72f, 1.f);
const Color kScreen(0.62f, 0.86f, 1.f, 0.8f);

// Draws in a bike's side view: x is the bike's forward axis (its z), y is up,
// both in metres; `k` turns metres into canvas units around `origin`.
struct iconPen {
  Engine& e;
  GameObject& icon;
  float k;
  Vec2 origin;

  Vec2 at(Vec2 m) const { return (m - origin) * k; }
  void box(const std::string& name, Vec2 from, Vec2 to, const Color& c) const {
    Vec2 lo = glm::min(from, to), hi = glm::max(from, to);
    decor(e, icon, name, (hi - lo) * k, {0.5f, 0.5f}, at((lo + hi) * 0.5f), c, "rounded");
  }
  void disc(const std::string& name, Vec2 centre, float radius, const Color& c) const {
    decor(e, icon, name, Vec2(radius * 2.f * k), {0.5f, 0.5f}, at(centre), c, "circle");
  }
  // A slanted bar as a row of overlapping discs: UI pictures do not turn.
  void bar(const std::string& name, Vec2 from, Vec2 to, float thickness, const Color& c) const {
    const float length = glm::length(to - from);
    // Neighbouring discs sit at most 0.35 of the thickness apart, which keeps the bar's edge
    // nearly smooth. A bar 0.5 long and 0.08 thick takes ceil(17.86) + 1 = 19 discs. The minimum
    // of two keeps the division by beads - 1 valid when both ends coincide. The thickness must be
    // above zero.
    const int beads = std::max(2, static_cast<int>(std::ceil(length / (thickness * 0.35f))) + 1);
    for (int i = 0; i < beads; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(beads - 1);
      disc(name, from + (to - from) * t, thickness * 0.5f, c);
    }
  }
};

// Only the colour channels are scaled; alpha is kept, so a darker shade is no more see-through.
Color shade(const Color& c, float f) { return Color(Vec3(c) * f, c.a); }

void wheel(const iconPen& p, float z, float r, const BikeStyle& s) {
  p.disc("tyre", {z, r}, r, palette::tyre);
  p.disc("rim", {z, r}, r * 0.62f, s.shape == BikeShape::Chopper ? kChrome : shade(s.accent, 0.9f));
  p.disc("hub", {z, r}, r * 0.26f, palette::hub);
}

void scooterBody(const iconPen& p, const BikeStyle& s) {
  p.box("floor", {s.rearZ, 0.3f}, {s.frontZ - 0.15f, 0.44f}, shade(s.body, 0.85f));
  p.box("rearBody", {s.rearZ - 0.16f, 0.42f}, {s.seat.z + 0.28f, 0.86f}, s.body);
  p.box("shield", {s.head.z - 0.2f, 0.32f}, {s.head.z + 0.06f, s.head.y}, s.body);
  p.box("seat", {s.seat.z - 0.3f, 0.84f}, {s.seat.z + 0.22f, 0.97f}, s.seatColor);
  p.box("stripe", {s.rearZ - 0.1f, 0.6f}, {s.seat.z + 0.2f, 0.66f}, s.accent);
}

void streetBody(const iconPen& p, const BikeStyle& s) {
  p.box("engine", {-0.3f, 0.34f}, {0.36f, 0.74f}, kSteel);
  p.box("tail", {s.rearZ - 0.05f, 0.86f}, {s.seat.z - 0.1f, 1.f}, s.body);
  p.box("seat", {s.seat.z - 0.3f, 0.9f}, {s.seat.z + 0.24f, 1.02f}, s.seatColor);
  p.box("tank", {s.seat.z + 0.2f, 0.78f}, {s.head.z + 0.02f, 1.1f}, s.body);
  p.box("tankStripe", {s.seat.z + 0.26f, 0.9f}, {s.head.z - 0.04f, 0.96f}, s.accent);
}

void chopperBody(const iconPen& p, const BikeStyle& s) {
  p.box("engine", {-0.36f, 0.34f}, {0.3f, 0.76f}, kChrome);
  // The height follows the top of the rear tyre, at twice its radius: with a radius of 0.35 the
  // fender runs from 0.66 to 0.8.
  p.box("fender", {s.rearZ - 0.3f, s.rearR * 2.f - 0.04f}, {s.rearZ + 0.25f, s.rearR * 2.f + 0.1f}, s.body);
  p.box("seat", {s.seat.z - 0.28f, 0.8f}, {s.seat.z + 0.22f, 0.92f}, s.seatColor);
  p.box("tank", {s.seat.z + 0.24f, 0.84f}, {s.head.z, 1.06f}, s.body);
  p.box("backrest", {s.seat.z - 0.34f, 0.84f}, {s.seat.z - 0.24f, 1.22f}, kChrome);
}

void fairedBody(const iconPen& p, const BikeStyle& s, bool super) {
  // The fairing's lower edge also places the nose and the stripe: at 0.42 the stripe runs from
  // 0.58 to 0.66, at 0.5 from 0.66 to 0.74.
  const float low = super ? 0.42f : 0.5f;
  p.box("engine", {-0.28f, 0.36f}, {0.3f, 0.7f}, kSteel);
  p.box("tail", {s.rearZ - 0.1f, s.seat.y - 0.02f}, {s.seat.z + 0.1f, s.seat.y + 0.14f}, s.body);
  p.box("seat", {s.seat.z - 0.2f, s.seat.y - 0.06f}, {s.seat.z + 0.2f, s.seat.y + 0.06f}, s.seatColor);
  p.box("fairing", {-0.22f, low}, {s.head.z + 0.2f, s.head.y + 0.06f}, s.body);
  p.disc("nose", {s.head.z + 0.16f, (low + s.head.y) * 0.5f + 0.06f}, 0.22f, s.body);
  p.box("stripe", {-0.16f, low + 0.16f}, {s.head.z + 0.16f, low + 0.24f}, s.accent);
  p.box("screen", {s.head.z - 0.02f, s.head.y + 0.02f}, {s.head.z + 0.2f, s.head.y + 0.2f}, kScreen);
  if (super) p.box("fin", {s.rearZ - 0.02f, s.seat.y + 0.1f}, {s.rearZ + 0.12f, s.seat.y + 0.3f}, s.accent);
}

void drawBike(const iconPen& p, const BikeStyle& s) {
  const Vec2 rearAxle(s.rearZ, s.rearR), frontAxle(s.frontZ, s.frontR);
  const Vec2 head(s.head.z, s.head.y);
  p.box("shadow", {s.rearZ - s.rearR, -0.04f}, {s.frontZ + s.frontR, 0.05f}, Color(0.f, 0.f, 0.f, 0.25f));
  p.bar("swingarm", rearAxle, {0.f, 0.46f}, 0.08f, shade(s.body, 0.55f));
  p.bar("exhaust", {0.05f, 0.4f}, {s.exhaust.z, s.exhaust.y}, 0.1f, kChrome);
  wheel(p, s.rearZ, s.rearR, s);
  wheel(p, s.frontZ, s.frontR, s);
  p.bar("fork", frontAxle, head, 0.08f, kChrome);
  switch (s.shape) {
    case BikeShape::Scooter: scooterBody(p, s); break;
    case BikeShape::Street: streetBody(p, s); break;
    case BikeShape::Chopper: chopperBody(p, s); break;
    case BikeShape::Sport: fairedBody(p, s, false); break;
    case BikeShape::Super: fairedBody(p, s, true); break;
  }
  p.bar("handlebar", head, {s.head.z - s.gripBack, s.head.y + s.barRise}, 0.07f, palette::tyre);
  p.disc("lamp", {s.head.z + 0.1f, s.head.y - 0.08f}, 0.07f, kLamp);
}

GameObject& bikeIcon(Engine& e, GameObject& holder, const std::string& name, const BikeStyle& s, float width) {
  const auto* frame = holder.getComponent<RectTransform>();
  const Vec2 size = frame ? frame->sizeDelta : Vec2(width);
  GameObject& icon = uiGroup(e, holder, name, size, {0.5f, 0.5f}, Vec2(0.f));
  // Fit the bike from the back of its rear tyre to the front of its front one,
  // with its wheels a little below the middle.
  const float back = s.rearZ - s.rearR, front = s.frontZ + s.frontR;
  // Tyres reaching from -1 to 1 at a width of 300 give 150 units per metre. The floor of 0.5 keeps
  // a style with little or no length from blowing up the scale.
  const float k = width / std::max(front - back, 0.5f);
  // Height 0.55 goes to the icon's middle, so at 150 units per metre the ground is 82.5 units
  // below it.
  iconPen pen{e, icon, k, Vec2((back + front) * 0.5f, 0.55f)};
  drawBike(pen, s);
  icon.setActive(false);
  return icon;
}

}  // namespace

void buildBikeIcons(Engine& e, GameObject& holder, const gameplaySettingsSO& gs, float width) {
  std::set<std::string> named;
  for (size_t i = 0; i < gs.heroBikeLevelsDetailsNumber.size(); ++i) {
    const std::string& icon = gs.heroBikeLevelsDetailsNumber[i].myIcon;
    // The first record of a name decides its picture, as the page shows only one.
    if (!named.insert(icon).second) continue;
    // The index in the list picks the style. Records named A, B, A give A style 0 and B style 1
    // and skip the third, so reordering the records can change a picture.
    bikeIcon(e, holder, icon, bikeStyle(static_cast<int>(i)), width);
  }
  BikeStyle neutral = bikeStyle(1);
  neutral.body = Color(0.62f, 0.65f, 0.72f, 1.f);
  neutral.accent = palette::white;
  bikeIcon(e, holder, BikeIconSwitch::kUnknownIcon, neutral, width);
  // Refresh returns early while `source` is null, so a call made during addComponent does nothing
  // and a later lateUpdate picks the picture. If the holder has no Image, `source` stays null and
  // the switch leaves the pictures hidden.
  auto& sw = holder.addComponent<BikeIconSwitch>();
  sw.source = holder.getComponent<Image>();
}

void BikeIconSwitch::Refresh() {
  // `shown_` starts empty, so without `refreshed_` a sprite that is empty from the start would
  // count as already handled and the neutral bike would not appear.
  if (!source || (refreshed_ && source->sprite == shown_)) return;
  refreshed_ = true;
  shown_ = source->sprite;
  GameObject& holder = gameObject();
  // An empty sprite gets the neutral bike without a warning, while the neutral bike's own name
  // counts as unknown and is logged.
  const bool known = !shown_.empty() && holder.find(shown_) && shown_ != kUnknownIcon;
  if (!known && !shown_.empty())
    engine().log().warning("bike icon '" + shown_ + "' has no picture; the page shows a plain bike instead");
  const std::string wanted = known ? shown_ : std::string(kUnknownIcon);
  // Every direct child is switched, so any other object put under the holder would be hidden as
  // well.
  for (size_t i = 0; i < holder.childCount(); ++i) {
    GameObject& child = holder.child(i);
    child.setActive(child.name() == wanted);
  }
}

}  // namespace content
