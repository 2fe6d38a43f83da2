#pragma once
#include "engine/core/Engine.h"

class gameplaySettingsSO;
class mergeSystem;

namespace content {

// Distance between neighbouring cell centres inside every desk container.
inline constexpr float kDeskCellStep = 4.f;

// Registers, under the names of the settings' desk levels, the 3D desk of
// each level (a tray of cells that hangs from the lobby camera in the lower
// half of the view, with the drag marks and the bike drop zone above it) and
// the flat desk layout of the UI merge panel. Names already registered are
// left as they are.
void registerDeskTemplates(eng::Engine& e, const gameplaySettingsSO& gs);

// The lobby's merge desk: registers the desk and part templates, then adds
// the desk component on its own object under `lobbyRoot` with its cell step,
// the part layer and a pool of merge effects. The lobby controller takes it
// as its myMergeSystem; the desk builds its tray when the lobby starts.
mergeSystem& buildDesk(eng::Engine& e, eng::GameObject& lobbyRoot, const gameplaySettingsSO& gs);

}  // namespace content
