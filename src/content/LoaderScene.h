#pragma once
#include "engine/core/Engine.h"

namespace content {

struct Assets;

// The first screen: the title over a turning bike, and the progress bar of
// the game scene's load. Registered as "Loader".
void registerLoader(eng::Engine& e, const Assets& assets);

}  // namespace content
