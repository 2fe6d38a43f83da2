/*
 * Works out where UI elements lie, converts points between screen, canvas and element space, and
 * routes the pointer to handlers. layout() is the base: it climbs to the canvas and composes boxes
 * back down, with nothing cached, so a result holds only until a transform or parent changes.
 * Drawing, hit tests, conversions and reparenting are built on it. dispatchPointer() remembers the
 * hovered and pressed targets between calls and derives enter, exit, down, up and click from them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// The corners can be swapped, as under a negative scale, so each axis is ordered first. Points on
// the edge count as inside.
bool UiBox::contains(Vec2 p) const {
  Vec2 a = canvasMin(), b = canvasMax();
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

// One collapsed axis is enough. The absolute value keeps a mirrored box from counting as empty.
bool UiBox::empty() const {
  const Vec2 size = canvasMax() - canvasMin();
  return std::fabs(size.x) < 1e-4f || std::fabs(size.y) < 1e-4f;
}

// The search starts at the object itself, so a canvas is its own canvas, and the nearest one wins
// when they are nested.
Canvas* UiSystem::canvasOf(const GameObject& obj) const {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

UiBox UiSystem::rootBox(const Canvas& c) const {
  UiBox b;
  Vec2 s = c.size();
  if (c.mode == CanvasMode::WorldSpace) {
    b.min = -s * 0.5f;
    b.max = s * 0.5f;
  } else {
    b.min = Vec2(0.f);
    b.max = s;
  }
  return b;
}

// In the result, min and max are in the element's own units, and a local point p lies at offset +
// scale * p in canvas units. Recursion ends at the nearest canvas; without one it starts from a
// default box, so the conversions below check canvasOf first.
UiBox UiSystem::layout(const GameObject& obj) const {
  if (Canvas* c = obj.getComponent<Canvas>()) return rootBox(*c);
  if (!obj.parent()) return UiBox{};
  UiBox pb = layout(*obj.parent());
  Vec2 psize = pb.max - pb.min;
  const Transform& t = obj.transform();
  Vec2 lp(t.localPosition());
  Vec2 ls(t.localScale());
  UiBox b;
  const RectTransform* rt = obj.getComponent<RectTransform>();
  if (!rt) {
    // A plain grouping object: fills its parent, moved and scaled by its transform.
    b.offset = pb.offset + pb.scale * lp;
    b.scale = pb.scale * ls;
    b.min = pb.min;
    b.max = pb.max;
    return b;
  }
  // Example on one axis: parent 0 to 1000, both anchors 0.5, pivot 0.5, sizeDelta 200, local
  // position 30. The anchor box is the point 500, the size 200 and the pivot lands at 530; min and
  // max become -100 and 100, so at scale 1 the element covers 430 to 630.
  Vec2 boxMin = pb.min + psize * rt->anchorMin;
  Vec2 boxMax = pb.min + psize * rt->anchorMax;
  Vec2 size = (boxMax - boxMin) + rt->sizeDelta;
  Vec2 ref = boxMin + (boxMax - boxMin) * rt->pivot;
  Vec2 pivotPos = ref + lp;
  b.offset = pb.offset + pb.scale * pivotPos;
  b.scale = pb.scale * ls;
  // Corners are measured from the pivot, which makes the local scale work around it.
  b.min = -size * rt->pivot;
  b.max = size * (Vec2(1.f) - rt->pivot);
  return b;
}

std::vector<UiDrawItem> UiSystem::drawList() const {
  std::vector<Canvas*> canvases = engine_.findComponents<Canvas>();
  std::erase_if(canvases, [](Canvas* c) {
    if (!c->isActiveAndEnabled()) return true;
    // A canvas nested in another draws as part of the outer one.
    return c->gameObject().parent() && c->gameObject().parent()->getComponentInParent<Canvas>();
  });
  // Stable, so canvases with equal sortingOrder keep the order they were found in. Later items lie
  // on top, which raycast relies on.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiDrawItem> out;
  for (Canvas* c : canvases) {
    for (Graphic* g : c->gameObject().getComponentsInChildren<Graphic>()) {
      if (!g->enabled()) continue;
      out.push_back({g, c, layout(g->gameObject())});
    }
  }
  return out;
}

// A world canvas is hit by a ray through the pixel. The result is empty without a camera, or when
// the plane is edge-on or behind the ray; it is not limited to the canvas's size.
std::optional<Vec2> UiSystem::screenToCanvas(const Canvas& c, Vec2 px) const {
  if (c.mode == CanvasMode::ScreenSpace) return px / c.scaleFactor();
  Camera* best = Camera::main(engine_);
  if (!best) return std::nullopt;
  Ray r = best->screenPointToRay(px);
  const Transform& t = c.gameObject().transform();
  Vec3 n = t.forward(), o = t.position();
  float denom = glm::dot(n, r.direction);
  if (std::fabs(denom) < 1e-6f) return std::nullopt;
  // Distance along the ray to the plane: for a plane 10 units ahead and faced squarely, 10 / 1 =
  // 10. The check above keeps a nearly parallel ray from dividing by almost zero.
  float d = glm::dot(o - r.origin, n) / denom;
  if (d < 0.f) return std::nullopt;
  Vec3 local = t.inverseTransformPoint(r.origin + r.direction * d);
  return Vec2(local);
}

// Without a camera a world canvas gives (-1, -1); canvasToPixel returns an empty result for that
// and for points behind the camera.
Vec2 UiSystem::canvasToScreen(const Canvas& c, Vec2 p) const {
  if (c.mode == CanvasMode::ScreenSpace) return p * c.scaleFactor();
  Camera* best = Camera::main(engine_);
  if (!best) return Vec2(-1.f);
  return Vec2(best->worldToScreenPoint(canvasToWorld(c, p)));
}

Vec3 UiSystem::canvasToWorld(const Canvas& c, Vec2 p) const {
  return c.gameObject().transform().transformPoint(Vec3(p, 0.f));
}

std::optional<Vec2> UiSystem::canvasToPixel(const Canvas& c, Vec2 p) const {
  if (c.mode == CanvasMode::ScreenSpace) return p * c.scaleFactor();
  Camera* cam = Camera::main(engine_);
  if (!cam) return std::nullopt;
  Vec3 s = cam->worldToScreenPoint(canvasToWorld(c, p));
  if (s.z <= 0.f) return std::nullopt;
  return Vec2(s);
}

// Two different canvases meet on the screen: the result is the point of `to` that shares a pixel
// with p. The same canvas skips that trip, so it needs no camera and loses no precision.
std::optional<Vec2> UiSystem::canvasToCanvas(const Canvas& from, Vec2 p, const Canvas& to) const {
  if (&from == &to) return p;
  std::optional<Vec2> px = canvasToPixel(from, p);
  if (!px) return std::nullopt;
  return screenToCanvas(to, *px);
}

namespace {
// Guards the divisions by scale; far smaller than the limit in UiBox::empty, so a tiny element can
// still be converted.
bool invertible(Vec2 scale) { return std::fabs(scale.x) > 1e-12f && std::fabs(scale.y) > 1e-12f; }
}  // namespace

std::optional<Vec2> UiSystem::screenToLocal(const GameObject& element, Vec2 px) const {
  Canvas* c = canvasOf(element);
  if (!c) return std::nullopt;
  std::optional<Vec2> p = screenToCanvas(*c, px);
  UiBox b = layout(element);
  if (!p || !invertible(b.scale)) return std::nullopt;
  // Undoes offset + scale * local, so (0, 0) is the element's pivot. With offset 530 and scale 2,
  // canvas x 590 gives 30.
  return (*p - b.offset) / b.scale;
}

// Nothing is divided here, so a collapsed element still gives an answer: the pixel of its pivot.
std::optional<Vec2> UiSystem::localToScreen(const GameObject& element, Vec2 local) const {
  Canvas* c = canvasOf(element);
  if (!c) return std::nullopt;
  UiBox b = layout(element);
  return canvasToPixel(*c, b.offset + b.scale * local);
}

std::optional<Vec2> UiSystem::localToLocal(const GameObject& from, Vec2 local, const GameObject& to) const {
  Canvas* cf = canvasOf(from);
  Canvas* ct = canvasOf(to);
  if (!cf || !ct) return std::nullopt;
  UiBox bf = layout(from), bt = layout(to);
  std::optional<Vec2> p = canvasToCanvas(*cf, bf.offset + bf.scale * local, *ct);
  if (!p || !invertible(bt.scale)) return std::nullopt;
  return (*p - bt.offset) / bt.scale;
}

// False means either that the move was refused or that it was made but the place could not be
// kept; callers cannot read it as "not moved".
bool UiSystem::reparent(GameObject& element, GameObject* newParent) {
  if (newParent == element.parent()) return true;
  if (newParent && (newParent == &element || element.isAncestorOf(*newParent))) {
    element.setParent(newParent);  // refuses, with its own warning
    return false;
  }
  Canvas* from = canvasOf(element);
  Canvas* to = newParent ? canvasOf(*newParent) : nullptr;
  if (element.getComponent<Canvas>()) {
    // A canvas lays itself out; only a world canvas has a place, in the world.
    element.setParent(newParent, true);
    return true;
  }
  // With no canvas on one side there is no place to carry over, so the layout values stay and this
  // counts as success.
  if (!from || !to) {
    element.setParent(newParent, false);
    return true;
  }
  // Everything about the old place is measured before setParent, because layout and canvasOf
  // follow the current parent chain.
  UiBox before = layout(element);
  UiBox pb = layout(*newParent);
  // The pivot and one canvas unit along each axis, carried into the new canvas.
  std::optional<Vec2> pivot = canvasToCanvas(*from, before.offset, *to);
  std::optional<Vec2> ux = canvasToCanvas(*from, before.offset + Vec2(1.f, 0.f), *to);
  std::optional<Vec2> uy = canvasToCanvas(*from, before.offset + Vec2(0.f, 1.f), *to);
  element.setParent(newParent, false);
  if (!pivot || !ux || !uy || !invertible(pb.scale)) {
    engine_.log().warning("'" + element.name() + "' cannot keep its place under '" + newParent->name() +
                          "' (collapsed parent or no camera for a world canvas); its local layout is kept");
    return false;
  }
  // New canvas units per old one on each axis. Between screen canvases with scale factors 2 and 1,
  // one old unit is 2 pixels and so 2 new units. Only the matching component of each axis is used,
  // so a turn between the canvases is not carried over.
  Vec2 unit = from == to ? Vec2(1.f) : Vec2((*ux - *pivot).x, (*uy - *pivot).y);
  placeIn(element, pb, *pivot, before.scale * unit, before.max - before.min);
  return true;
}

void UiSystem::placeIn(GameObject& element, const UiBox& parent, Vec2 pivot, Vec2 scale, Vec2 size) {
  // The inverse of layout(): from where the pivot must land, back to the
  // element's local values against this parent's rectangle.
  Vec2 pos = (pivot - parent.offset) / parent.scale;
  if (RectTransform* rt = element.getComponent<RectTransform>()) {
    Vec2 psize = parent.max - parent.min;
    Vec2 span = psize * (rt->anchorMax - rt->anchorMin);
    // Takes away the reference point that layout() adds. For a parent 0 to 1000 with centred
    // anchors and a pivot due at 530, this leaves a local position of 30.
    pos -= parent.min + psize * rt->anchorMin + span * rt->pivot;
    // layout() adds the anchor box to sizeDelta, so it is subtracted here. An element without a
    // RectTransform cannot store a size and takes its parent's.
    rt->sizeDelta = size - span;
  }
  Transform& t = element.transform();
  Vec2 ls = scale / parent.scale;
  t.setLocalScale({ls.x, ls.y, t.localScale().z});
  t.setLocalPosition({pos.x, pos.y, t.localPosition().z});
}

// Walks the draw list backwards, so the topmost graphic wins, even if nothing at or above it
// handles the pointer. The empty check matters because contains() accepts edges, and a collapsed
// box would still catch a point on it.
Graphic* UiSystem::raycast(Vec2 px) const {
  auto items = drawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget) continue;
    auto p = screenToCanvas(*it->canvas, px);
    if (p && !it->box.empty() && it->box.contains(*p)) return it->graphic;
  }
  return nullptr;
}

// Climbs from the hit graphic to the first object with an active handler and collects all of its
// active ones. The canvas is the last object tried; past it the target stays empty.
UiSystem::PointerTarget UiSystem::targetFor(GameObject* hit) const {
  PointerTarget t;
  for (GameObject* o = hit; o; o = o->parent()) {
    for (auto& c : o->components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) t.handlers.emplace_back(c.get());
    if (!t.handlers.empty()) {
      t.object = Ref<GameObject>(o);
      return t;
    }
    if (o->getComponent<Canvas>()) break;
  }
  return t;
}

void UiSystem::send(const PointerTarget& t, PointerCall call, const PointerEvent& ev) {
  // Exit and up reach every handler still there, so one disabled meanwhile
  // can still let go of its pressed look; the others need it active.
  bool needsActive = call == PointerCall::Enter || call == PointerCall::Down || call == PointerCall::Click;
  for (const Ref<Component>& r : t.handlers) {
    Component* c = r.get();  // a handler's callback may destroy the next one
    if (!c || (needsActive && !c->isActiveAndEnabled())) continue;
    // targetFor stored only components that pass this cast, so the result is not null.
    auto* h = dynamic_cast<PointerHandler*>(c);
    switch (call) {
      case PointerCall::Enter: h->onPointerEnter(ev); break;
      case PointerCall::Exit: h->onPointerExit(ev); break;
      case PointerCall::Down: h->onPointerDown(ev); break;
      case PointerCall::Up: h->onPointerUp(ev); break;
      case PointerCall::Click: h->onPointerClick(ev); break;
    }
  }
}

// Hover is worked out again only when the pointer moved, was pressed or was released, so an
// element sliding under a still pointer gets no enter until then.
void UiSystem::dispatchPointer() {
  Input& in = engine_.input();
  bool moved = in.pointerPosition() != lastPointer_;
  bool any = moved || in.pointerPressedThisFrame() || in.pointerReleasedThisFrame();
  if (!any) return;
  lastPointer_ = in.pointerPosition();
  PointerEvent ev{lastPointer_};

  Graphic* hit = raycast(lastPointer_);
  PointerTarget now = hit ? targetFor(&hit->gameObject()) : PointerTarget{};

  if (hovered_.object.get() != now.object.get()) {
    // The new state is stored before any callback runs, and the old target hears its exit before
    // the new one hears its enter.
    PointerTarget old = std::exchange(hovered_, now);
    send(old, PointerCall::Exit, ev);
    send(now, PointerCall::Enter, ev);
  }
  // Press is handled before release, so a tap that starts and ends within one frame still gives
  // down, up and click.
  if (in.pointerPressedThisFrame()) {
    pressed_ = now;
    send(now, PointerCall::Down, ev);
  }
  if (in.pointerReleasedThisFrame()) {
    PointerTarget p = std::exchange(pressed_, PointerTarget{});
    send(p, PointerCall::Up, ev);
    // Up goes to whatever was pressed, wherever the pointer is now; a click also needs the pointer
    // back on that object. The first test keeps two empty targets from matching.
    if (p.object && p.object.get() == now.object.get()) send(p, PointerCall::Click, ev);
  }
}

}  // namespace eng
