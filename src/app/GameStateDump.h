#pragma once
#include "engine/json/Json.h"

namespace eng {
class Engine;
}

namespace app {

// Where the game stands, for scripts: the scene, the level and game managers'
// states, the fade layers, which panels are up, and the player's money and
// levels. Sections whose objects are not in the scene (the "Loader") are left out.
eng::Json dumpGameState(eng::Engine& e);

}  // namespace app
