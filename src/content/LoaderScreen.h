#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// What the loader and the services are handed from the loader scene.
struct LoaderScreen {
  eng::Image* fillImage = nullptr;  // the bar, "loadFill"
  eng::Text* fillText = nullptr;    // the percentage, "loadPercent"
  eng::GameObject* returnCover = nullptr;  // "loaderCover": black over it all on a way back
};
struct ConsentWindow {
  eng::GameObject* window = nullptr;  // "gdprWindow", hidden
  eng::Button* accept = nullptr;      // "gdprAccept"
  eng::Button* privacy = nullptr;     // "gdprPrivacy"
};

// The loader's screen: camera, light, the bike on its turntable and the
// canvas with the title and the bar. On the way back from a race
// (`returning`) a black cover hides it all from the first frame: the screen
// stays black from the result card's fade until the lobby fades in.
LoaderScreen buildLoaderScreen(eng::Engine& e, bool returning = false);
// The consent window on a canvas of its own below `owner`, so it lives as
// long as the object that shows it.
ConsentWindow buildConsentWindow(eng::Engine& e, eng::GameObject& owner);

}  // namespace content
