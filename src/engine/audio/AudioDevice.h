#pragma once
#include <string>

namespace eng {

class Mixer;

// Where the mixer's samples go. The platform opens one for the engine's
// mixer; the device pulls from it on its own thread until destroyed.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Whether anything is heard: false for the silent device.
  virtual bool audible() const = 0;
  virtual std::string describe() const = 0;
};

// No device: headless runs, tests, and machines without sound. Nothing
// pulls from the mixer, so nothing is heard and nothing is spent.
class NullAudioDevice : public AudioDevice {
 public:
  bool audible() const override { return false; }
  std::string describe() const override { return "no audio device (silent)"; }
};

}  // namespace eng
