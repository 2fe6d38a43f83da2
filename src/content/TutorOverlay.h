#pragma once
#include "content/GameUi.h"

class tutorPanelUI;

namespace content {

// Builds every hint of the tutorial overlay under the overlay's own object
// and hands them to it: the tapping hand of the lobby, the two tapping hands
// of the race's tap phase, the swipe hint, the pointers at the race and spawn
// buttons (they follow the buttons wherever the panel lays them out), and the
// hand that drags between two parts of the 3D garage. Every hint starts
// hidden; the overlay shows them.
void buildTutorOverlay(eng::Engine& e, tutorPanelUI& tutor, const ButtonPanelLayout& buttons);

}  // namespace content
