#pragma once
#include "engine/core/Engine.h"

namespace content {

// The ride sandbox shown until the game's own scenes exist: a road, a bike,
// a tap button with a counter and effects. Registered as "Sandbox".
void registerSandbox(eng::Engine& e);

}  // namespace content
