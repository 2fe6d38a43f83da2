#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

class gameplaySettingsSO;
struct characterSettingsSO;
class heroLobbySystem;
class heroView;

namespace content {

// Registers one hero bike template under each bike record's bikePrefab (the
// first record gets the scooter, then the street bike, the chopper, the
// sport bike and the superbike) and one template per weapon level. Every
// rider leans by `character`; without it the bikes ride upright.
void registerHeroTemplates(eng::Engine& e, const gameplaySettingsSO& gs,
                           std::shared_ptr<const characterSettingsSO> character = nullptr);

// Builds the hero bike of look `styleIndex` now: a root with the heroView,
// the bike, its rider, the effects, the canvas over it and the camera points.
// The road is 0.5 below the root, where the lobby and the race place it.
eng::GameObject& buildHeroBike(eng::Engine& e, const std::string& name, int styleIndex);

// The hero of a bike level, as the lobby makes it: the bike record's
// template at world (0, 0.5, 0), unrotated, then parented to `parent`
// keeping that place. Null (with an error) when the template is missing.
heroView* spawnHero(eng::Engine& e, eng::GameObject& parent, const gameplaySettingsSO& gs, int32_t bikeLevel);

// Hands the lobby hero controller its scene objects: a chase rig on its
// camera (heroSystem.myCam, set before) and a pool of tap labels riding with
// that camera (under `lobbyRoot` when there is no camera).
void attachLobbyHero(eng::Engine& e, eng::GameObject& lobbyRoot, heroLobbySystem& heroSystem);

}  // namespace content
