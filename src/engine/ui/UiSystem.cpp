#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace eng {

bool UiBox::contains(Vec2 p) const {
  Vec2 a = canvasMin(), b = canvasMax();
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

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
  Vec2 boxMin = pb.min + psize * rt->anchorMin;
  Vec2 boxMax = pb.min + psize * rt->anchorMax;
  Vec2 size = (boxMax - boxMin) + rt->sizeDelta;
  Vec2 ref = boxMin + (boxMax - boxMin) * rt->pivot;
  Vec2 pivotPos = ref + lp;
  b.offset = pb.offset + pb.scale * pivotPos;
  b.scale = pb.scale * ls;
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

std::optional<Vec2> UiSystem::screenToCanvas(const Canvas& c, Vec2 px) const {
  if (c.mode == CanvasMode::ScreenSpace) return px / c.scaleFactor();
  Camera* best = Camera::main(engine_);
  if (!best) return std::nullopt;
  Ray r = best->screenPointToRay(px);
  const Transform& t = c.gameObject().transform();
  Vec3 n = t.forward(), o = t.position();
  float denom = glm::dot(n, r.direction);
  if (std::fabs(denom) < 1e-6f) return std::nullopt;
  float d = glm::dot(o - r.origin, n) / denom;
  if (d < 0.f) return std::nullopt;
  Vec3 local = t.inverseTransformPoint(r.origin + r.direction * d);
  return Vec2(local);
}

Vec2 UiSystem::canvasToScreen(const Canvas& c, Vec2 p) const {
  if (c.mode == CanvasMode::ScreenSpace) return p * c.scaleFactor();
  Camera* best = Camera::main(engine_);
  if (!best) return Vec2(-1.f);
  return Vec2(best->worldToScreenPoint(canvasToWorld(c, p)));
}

Vec3 UiSystem::canvasToWorld(const Canvas& c, Vec2 p) const {
  return c.gameObject().transform().transformPoint(Vec3(p, 0.f));
}

Graphic* UiSystem::raycast(Vec2 px) const {
  auto items = drawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget) continue;
    auto p = screenToCanvas(*it->canvas, px);
    if (p && it->box.contains(*p)) return it->graphic;
  }
  return nullptr;
}

PointerHandler* UiSystem::handlerFor(GameObject* obj, Component** asComponent) const {
  for (GameObject* o = obj; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) {
        *asComponent = c.get();
        return h;
      }
    }
    if (o->getComponent<Canvas>()) break;
  }
  *asComponent = nullptr;
  return nullptr;
}

void UiSystem::dispatchPointer() {
  Input& in = engine_.input();
  bool moved = in.pointerPosition() != lastPointer_;
  bool any = moved || in.pointerPressedThisFrame() || in.pointerReleasedThisFrame();
  if (!any) return;
  lastPointer_ = in.pointerPosition();
  PointerEvent ev{lastPointer_};

  Graphic* hit = raycast(lastPointer_);
  Component* hc = nullptr;
  PointerHandler* h = hit ? handlerFor(&hit->gameObject(), &hc) : nullptr;

  if (hovered_.get() != hc) {
    if (Component* old = hovered_.get()) dynamic_cast<PointerHandler*>(old)->onPointerExit(ev);
    hovered_ = Ref<Component>(hc);
    if (h) h->onPointerEnter(ev);
  }
  if (in.pointerPressedThisFrame()) {
    pressed_ = Ref<Component>(hc);
    if (h) h->onPointerDown(ev);
  }
  if (in.pointerReleasedThisFrame()) {
    Component* p = pressed_.get();
    pressed_ = Ref<Component>();
    if (p) {
      auto* ph = dynamic_cast<PointerHandler*>(p);
      ph->onPointerUp(ev);
      if (p == hc && p->isActiveAndEnabled()) ph->onPointerClick(ev);
    }
  }
}

}  // namespace eng
