#pragma once
#include "engine/core/Engine.h"
#include "game/core/gameData.h"

class gameplaySettingsSO;

namespace content {

// Registers, under the names the part tables give, the desk part of every
// kind and level (a 3D model on physics layer 6 with its collider and a level
// badge) and its flat icon for the UI merge panel. Each kind has a silhouette
// of its own (wheel, canister, finned block, dome, bat); the level shows as a
// tint along a fixed ramp and as the number on the badge. Names already
// registered are left as they are.
void registerDetailTemplates(eng::Engine& e, const gameplaySettingsSO& gs);

// The tint of a 0-based level along the ramp every part shares.
eng::Color detailLevelColor(int level);

// A part model alone, as the templates build it: `level` is 0-based.
eng::GameObject& buildDetailModel(eng::Engine& e, DetailType kind, int level);
// Its flat icon, a UI element 160 units square.
eng::GameObject& buildDetailIcon(eng::Engine& e, DetailType kind, int level);

}  // namespace content
