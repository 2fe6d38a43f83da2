#pragma once
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace eng {
class Log;
class Mixer;
}  // namespace eng

namespace plat {

// The default playback device, pulling mono float samples from the mixer on
// SDL's audio thread (SDL converts to whatever the hardware takes). Without
// a device the silent one, after one warning line.
std::unique_ptr<eng::AudioDevice> openSdlAudio(eng::Mixer& mixer, eng::Log& log);

}  // namespace plat
