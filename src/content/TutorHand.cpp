// The tutorial hand and the small motions that make it read as a finger.
#include "content/TutorHand.h"

#include <cmath>

#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace content {

using namespace eng;

namespace {

struct handPiece {
  Vec2 size;  // in hand heights
  Vec2 pos;   // from the fingertip
  const char* sprite;
  bool cuff;
};

// Pointing up from the fingertip at the origin: the index finger, the thumb
// on the left, the palm with three folded knuckles, the cuff.
const handPiece kHand[] = {
    {{0.26f, 0.56f}, {0.f, -0.28f}, "rounded", false},  {{0.2f, 0.36f}, {-0.21f, -0.62f}, "rounded", false},
    {{0.62f, 0.5f}, {0.16f, -0.64f}, "rounded", false}, {{0.22f, 0.22f}, {0.2f, -0.42f}, "circle", false},
    {{0.22f, 0.22f}, {0.36f, -0.45f}, "circle", false}, {{0.2f, 0.2f}, {0.5f, -0.5f}, "circle", false},
    {{0.58f, 0.17f}, {0.16f, -0.95f}, "rounded", true},
};
constexpr size_t kPalm = 2;
constexpr float kOutline = 0.07f;

// Eased 0 -> 1 -> 0 over [a, b] with the top at `peak`.
float bump(float t, float a, float peak, float b) {
  if (t <= a || t >= b) return 0.f;
  const float k = t < peak ? (t - a) / (peak - a) : (b - t) / (b - peak);
  return k * k * (3.f - 2.f * k);
}

float loopProgress(const Engine& e, float period, float phase) {
  if (period <= 0.f) return 0.f;
  const double t = e.time().time() / static_cast<double>(period) + static_cast<double>(phase);
  return static_cast<float>(t - std::floor(t));
}

void placePivotAt(UiSystem& ui, GameObject& obj, const GameObject& space, Vec2 at) {
  const std::optional<Vec2> now = ui.positionIn(obj, space);
  if (!now) return;
  Transform& t = obj.transform();
  const Vec3 p = t.localPosition();
  t.setLocalPosition(Vec3(Vec2(p) + (at - *now), p.z));
}

}  // namespace

TutorHand buildTutorHand(Engine& e, GameObject& parent, const std::string& name, float height) {
  TutorHand hand;
  hand.root = &uiGroup(e, parent, name, Vec2(height), {0.5f, 0.5f}, Vec2(0.f));
  // The outline first, a little larger than each piece, so the white lies over it.
  for (const handPiece& p : kHand)
    decor(e, *hand.root, "outline", (p.size + Vec2(kOutline)) * height, {0.5f, 0.5f}, p.pos * height, uiColor::ink,
          p.sprite);
  for (size_t i = 0; i < std::size(kHand); ++i) {
    const handPiece& p = kHand[i];
    Image& img = decor(e, *hand.root, kHand[i].cuff ? "cuff" : "glove", p.size * height, {0.5f, 0.5f}, p.pos * height,
                       p.cuff ? uiColor::income : palette::white, p.sprite);
    if (i == kPalm) hand.master = &img;
  }
  auto& fade = hand.root->addComponent<FadeWith>();
  fade.master = hand.master;
  for (Image* img : hand.root->getComponentsInChildren<Image>(true))
    if (img != hand.master) fade.follow(*img);
  return hand;
}

void FadeWith::followAll(GameObject& root) {
  for (Graphic* g : root.getComponentsInChildren<Graphic>(true))
    if (g != master) follow(*g);
}

float FadeWith::masterAlpha() const { return master ? master->color().a : 1.f; }

void FadeWith::lateUpdate() {
  const float a = masterAlpha();
  for (auto& [g, own] : pieces_) g->setAlpha(own * a);
}

void TapMotion::start() {
  if (hand) rest_ = hand->transform().localPosition();
}

void TapMotion::lateUpdate() {
  if (!hand) return;
  const float t = loopProgress(engine(), period, phase);
  // Down quickly, a short hold, back up; then the finger waits for the next tap.
  const float down = bump(t, 0.f, 0.14f, 0.36f);
  hand->transform().setLocalPosition(rest_ + Vec3(press * down, 0.f));
  hand->transform().setLocalScale(
      Vec3(1.f - 0.1f * down, std::copysign(1.f - 0.1f * down, hand->transform().localScale().y), 1.f));
  if (!ripple) return;
  const float k = eng::inverseLerp(0.12f, 0.7f, t);
  const bool on = t > 0.12f && t < 0.7f;
  ripple->transform().setLocalScale(Vec3(0.3f + 0.9f * k));
  ripple->setAlpha(on ? 0.85f * (1.f - k) * (fade ? fade->masterAlpha() : 1.f) : 0.f);
}

void SwipeMotion::lateUpdate() {
  if (!hand) return;
  const float t = loopProgress(engine(), period, 0.f);
  // Left to right and back, easing at each end as a thumb turns round.
  const float x = -std::cos(t * 6.2831853f) * reach;
  Transform& h = hand->transform();
  h.setLocalPosition(Vec3(x, h.localPosition().y, 0.f));
}

void DragPress::lateUpdate() {
  Transform& t = transform();
  const Vec3 now = t.localPosition();
  const bool moving = glm::length(now - last_) > 0.5f;
  last_ = now;
  const float dt = engine().time().deltaTime();
  pressed_ = eng::moveTowards(pressed_, moving ? 1.f : 0.f, dt * 6.f);
  t.setLocalScale(Vec3(1.f - 0.12f * pressed_));
}

void FollowTarget::lateUpdate() {
  if (!target) return;
  const bool seen = target->activeInHierarchy();
  if (visual && visual->activeSelf() != seen) visual->setActive(seen);
  if (!seen || !gameObject().parent()) return;
  UiSystem& ui = engine().ui();
  const UiBox box = ui.layout(*target);
  const Vec2 atEdge(along * (box.max.x - box.min.x), box.max.y + gap);
  const std::optional<Vec2> top = ui.localToLocal(*target, atEdge, *gameObject().parent());
  if (top) placePivotAt(ui, gameObject(), *gameObject().parent(), *top);
}

}  // namespace content
