#pragma once
#include "engine/audio/SoundBank.h"

namespace eng {

class Mixer;

// The synthesised bank's sounds on a mixer, by name: the whole bank is added
// to the mixer the first time one of its sounds is asked for.
int sfxClip(Mixer& mixer, Sfx sfx);
int loopClip(Mixer& mixer, Loop loop);
// Plays an effect on the effects bus (nothing while sound is off).
void playSfx(Mixer& mixer, Sfx sfx, float gain = 1.f, float pitch = 1.f);

}  // namespace eng
