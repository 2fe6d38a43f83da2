/*
 * Counts frames and unscaled seconds until the window fills, then shows their rounded ratio: 31
 * frames in 0.5 s read 62.
 */
#include "game/ui/fpsCounter.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

void fpsCounter::update() {
  elapsed_ += engine().time().unscaledDeltaTime();
  ++frames_;
  if (elapsed_ < window || elapsed_ <= 0.f) return;
  lastFps_ = static_cast<int>(std::lround(static_cast<float>(frames_) / elapsed_));
  if (myText) myText->text = std::to_string(lastFps_) + " FPS";
  elapsed_ = 0.f;
  frames_ = 0;
}
