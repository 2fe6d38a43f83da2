#pragma once
#include <string>

#include "engine/math/Math.h"

namespace eng {

class Engine;

// Where a named active object is on the game's screen (pixels, origin
// bottom-left): a UI element's centre, or a world object seen by the main
// camera. False with the reason in `error` when there is no such point (a UI
// element scaled to nothing has none).
bool screenPointOf(Engine& e, const std::string& name, Vec2& out, std::string* error);

}  // namespace eng
