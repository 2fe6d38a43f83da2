/*
 * Turns an object's name into a pixel position: an object at or under a canvas goes through the UI
 * layout, anything else through the main camera's projection. On failure `out` is left untouched,
 * and the reason is written to `error` if the caller passed one.
 */
#include "engine/ui/ScreenPoint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

bool screenPointOf(Engine& e, const std::string& name, Vec2& out, std::string* error) {
  GameObject* o = e.findObject(name);
  if (!o) {
    if (error) *error = "no active object named '" + name + "'";
    return false;
  }
  UiSystem& ui = e.ui();
  if (Canvas* c = ui.canvasOf(*o)) {
    // An element scaled to nothing (a button still to pop in) takes no press where it stands.
    const UiBox box = ui.layout(*o);
    if (box.empty()) {
      if (error) *error = "'" + name + "' is scaled to nothing";
      return false;
    }
    out = ui.canvasToScreen(*c, box.canvasCenter());
    return true;
  }
  Camera* cam = Camera::main(e);
  if (!cam) {
    if (error) *error = "no camera sees '" + name + "'";
    return false;
  }
  const Vec3 p = cam->worldToScreenPoint(o->transform().position());
  // The x and y mean nothing for a point behind the camera, so depth is checked before they are
  // used.
  if (p.z <= 0.f) {
    if (error) *error = "'" + name + "' is behind the camera";
    return false;
  }
  out = Vec2(p);
  return true;
}

}  // namespace eng
