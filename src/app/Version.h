/*
 * Gives the app code its own name for the game's version string.
 */
#pragma once
#include "game/core/gameVersion.h"

namespace app {
inline constexpr const char* kVersion = kGameVersion;
}
