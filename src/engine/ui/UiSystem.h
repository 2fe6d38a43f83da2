#pragma once
#include <optional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;

// Where a UI element lies: canvas units = offset + scale * local, with the
// element's own rectangle spanning [min, max] in its local units.
struct UiBox {
  Vec2 offset{0.f};
  Vec2 scale{1.f};
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 canvasMin() const { return offset + scale * min; }
  Vec2 canvasMax() const { return offset + scale * max; }
  // No area: scaled to nothing (a button still to pop in) or of no size. It takes no press.
  bool empty() const;
  Vec2 canvasCenter() const { return (canvasMin() + canvasMax()) * 0.5f; }
  bool contains(Vec2 canvasPoint) const;
};

struct UiDrawItem {
  Graphic* graphic;
  Canvas* canvas;
  UiBox box;
};

// Lays out canvases and sends pointer events to the topmost graphic.
class UiSystem {
 public:
  explicit UiSystem(Engine& e) : engine_(e) {}

  // Canvas that draws this object, if it lies under one.
  Canvas* canvasOf(const GameObject& obj) const;
  UiBox layout(const GameObject& obj) const;
  // Every visible graphic in draw order: canvases by sorting order (then
  // creation), each tree depth first; later items draw on top.
  std::vector<UiDrawItem> drawList() const;

  // Screen pixels to a canvas's units; for a world canvas through the main
  // camera, empty when the ray misses its plane.
  std::optional<Vec2> screenToCanvas(const Canvas& c, Vec2 px) const;
  Vec2 canvasToScreen(const Canvas& c, Vec2 canvasPoint) const;
  // A world-space canvas point in the world.
  Vec3 canvasToWorld(const Canvas& c, Vec2 canvasPoint) const;
  // A point of one canvas in another's units (through the screen when they
  // differ); empty when a world canvas has no camera or the point is behind it.
  std::optional<Vec2> canvasToCanvas(const Canvas& from, Vec2 p, const Canvas& to) const;

  // An element's own space: its pivot at the origin, its rectangle spanning
  // layout().min..max, before its scale. The conversions below are empty when
  // an element lies under no canvas, is scaled to nothing, or the conversion
  // needs a camera that is missing or looking away.
  std::optional<Vec2> screenToLocal(const GameObject& element, Vec2 px) const;
  std::optional<Vec2> localToScreen(const GameObject& element, Vec2 local) const;
  // A point given in `from`'s space, in `to`'s space (any two elements).
  std::optional<Vec2> localToLocal(const GameObject& from, Vec2 local, const GameObject& to) const;
  // Where `element`'s pivot lies in `space`'s space.
  std::optional<Vec2> positionIn(const GameObject& element, const GameObject& space) const {
    return localToLocal(element, Vec2(0.f), space);
  }

  // Re-parents a UI element so it stays where it is on screen, at the same
  // size: its anchored position, scale and (for stretched anchors) size delta
  // are worked out again against the new parent's rectangle; anchors and pivot
  // stay. Moving out of every canvas (a pool's parking spot) or from one
  // without a place keeps the local values instead, as there is no place to
  // keep. Refused with a warning under its own descendant; when the place
  // cannot be kept (a collapsed parent, a world canvas without a camera) it is
  // re-parented with its local values and a warning. True when the place held.
  bool reparent(GameObject& element, GameObject* newParent);

  // Topmost pointer-catching graphic under the pixel, if any.
  Graphic* raycast(Vec2 px) const;
  bool pointerOverUi() const { return raycast(lastPointer_) != nullptr; }

  // Called by the engine at the start of a frame.
  void dispatchPointer();

 private:
  // The object pointer events go to and every handler on it, captured when
  // the pointer reached it so each one that heard enter or down hears exit or up.
  struct PointerTarget {
    Ref<GameObject> object;
    std::vector<Ref<Component>> handlers;
  };
  enum class PointerCall { Enter, Exit, Down, Up, Click };
  UiBox rootBox(const Canvas& c) const;
  std::optional<Vec2> canvasToPixel(const Canvas& c, Vec2 p) const;
  // Sets local values so the element's pivot lands at `pivot` with `scale`
  // (both in the parent's canvas units) and its rectangle is `size`.
  static void placeIn(GameObject& element, const UiBox& parent, Vec2 pivot, Vec2 scale, Vec2 size);
  PointerTarget targetFor(GameObject* hit) const;
  static void send(const PointerTarget& t, PointerCall call, const PointerEvent& ev);

  Engine& engine_;
  PointerTarget hovered_;
  PointerTarget pressed_;
  Vec2 lastPointer_{-1.f};
};

}  // namespace eng
