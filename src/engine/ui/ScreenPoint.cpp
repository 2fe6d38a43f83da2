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
    out = ui.canvasToScreen(*c, ui.layout(*o).canvasCenter());
    return true;
  }
  Camera* cam = Camera::main(e);
  if (!cam) {
    if (error) *error = "no camera sees '" + name + "'";
    return false;
  }
  const Vec3 p = cam->worldToScreenPoint(o->transform().position());
  if (p.z <= 0.f) {
    if (error) *error = "'" + name + "' is behind the camera";
    return false;
  }
  out = Vec2(p);
  return true;
}

}  // namespace eng
