#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng
class gameplaySettingsSO;
class heroView;

// The hero root stands this high above the road, in the lobby and in the race.
inline constexpr float kHeroRootHeight = 0.5f;

// Replaces `_hero` (may be null) by the hero of a bike level, made from its
// bike record's template at world (0, kHeroRootHeight, 0), unrotated, then
// parented to `_parent` keeping that place. The old hero goes only once the
// template is known, so a missing one never costs the hero already riding.
// False, with an error naming `_who` and saying `_otherwise`, when the
// settings list no bikes, the template is missing or it carries no heroView
// (then `_hero` is null).
bool ReplaceHero(eng::Engine& _engine, const gameplaySettingsSO* _gs, int32_t _bikeLevel, eng::GameObject& _parent,
                 heroView*& _hero, const std::string& _who, const std::string& _otherwise);
