#pragma once
#include <memory>
#include <string>

#include "content/SceneThemes.h"
#include "engine/core/Engine.h"

class gameplaySettingsSO;
class servicesSettingsSO;
struct characterSettingsSO;

namespace content {

struct Assets;

// Registers one game scene for every distinct name in the settings' main
// and random scene lists, each built in the look of its theme.
void registerGameScenes(eng::Engine& e, const Assets& assets);

// The order the scene's managers and race systems are created in. Nothing a
// frame does may hang on it (each component declares its update order): a
// test builds the scene both ways and plays the same race.
enum class BuildOrder { asWritten, reversed };

// Builds a game scene into the engine now: the bootstrap object "game" with
// the managers below it, the lobby ("game/lobby"), the race ("game/race"),
// the sun and the UI canvas ("game/ui"). The boot runs when the objects wake.
void buildGameScene(eng::Engine& e, const SceneTheme& theme, std::shared_ptr<gameplaySettingsSO> settings,
                    std::shared_ptr<const characterSettingsSO> character = nullptr,
                    std::shared_ptr<const servicesSettingsSO> services = nullptr,
                    BuildOrder order = BuildOrder::asWritten);

// Asynchronous loads of a game scene stream over this many frames, so the
// loader's bar visibly fills without holding the player up.
inline constexpr int kGameSceneLoadFrames = 5;

}  // namespace content
