#include "game/hero/customImageAnimation.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

void customImageAnimation::update() {
  timer += engine().time().deltaTime();
  if (!(timer > frameDelay)) return;
  timer = 0.f;
  ++spriteNumber;
  if (spriteNumber >= static_cast<int>(mySprites.size())) spriteNumber = 0;
  // Without pictures there is nothing to flip to; the image keeps what it shows.
  if (myImage && !mySprites.empty()) myImage->sprite = mySprites[static_cast<size_t>(spriteNumber)];
}
