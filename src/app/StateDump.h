#pragma once
#include <string>

#include "engine/json/Json.h"

namespace eng {
class Engine;
}

namespace app {

// What a scenario can check: the active scene, the clocks, and every active
// object with its path, name, layer and world position, plus text, colour
// alpha and fill for UI objects.
eng::Json dumpState(eng::Engine& e);
// False with "cannot write 'PATH': why" when the dump did not reach the file.
bool writeDump(eng::Engine& e, const std::string& path, std::string* error);

}  // namespace app
