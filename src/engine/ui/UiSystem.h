#pragma once
#include <optional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"

namespace eng {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;
class PointerHandler;

// Where a UI element lies: canvas units = offset + scale * local, with the
// element's own rectangle spanning [min, max] in its local units.
struct UiBox {
  Vec2 offset{0.f};
  Vec2 scale{1.f};
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 canvasMin() const { return offset + scale * min; }
  Vec2 canvasMax() const { return offset + scale * max; }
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
  // Topmost pointer-catching graphic under the pixel, if any.
  Graphic* raycast(Vec2 px) const;
  bool pointerOverUi() const { return raycast(lastPointer_) != nullptr; }

  // Called by the engine at the start of a frame.
  void dispatchPointer();

 private:
  UiBox rootBox(const Canvas& c) const;
  PointerHandler* handlerFor(GameObject* obj, Component** asComponent) const;

  Engine& engine_;
  Ref<Component> hovered_;
  Ref<Component> pressed_;
  Vec2 lastPointer_{-1.f};
};

}  // namespace eng
