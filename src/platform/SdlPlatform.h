#pragma once
#include <string>

#include "engine/platform/Platform.h"

namespace plat {

// The device side on desktops (and, later, phones): SDL's preference folder,
// URL opening and rumble. Call after SDL_Init.
class SdlPlatform : public eng::Platform {
 public:
  // dataDir empty: SDL's per-user preference folder for the game.
  explicit SdlPlatform(const std::string& dataDir);
  ~SdlPlatform() override;
  std::string persistentDataPath() const override { return dataDir_; }
  std::string platformName() const override;
  bool networkReachable() const override;
  void openUrl(const std::string& url) override;
  std::unique_ptr<eng::AudioDevice> openAudio(eng::Mixer& mixer, eng::Log& log) override;

 protected:
  // Only reached while the platform's haptics switch is on.
  void playLightHaptic() override;

 private:
  std::string dataDir_;
  void* haptic_ = nullptr;
};

}  // namespace plat
