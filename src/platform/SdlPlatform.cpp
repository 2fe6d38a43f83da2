/*
 * Settles the data folder and the rumble device once, in the constructor, and answers the engine's
 * later calls from those two members or through SDL. A data folder that cannot be had throws,
 * while a missing rumble device only leaves haptic_ null, which turns playLightHaptic into a
 * no-op.
 */
#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <filesystem>
#include <stdexcept>

#include "platform/SdlAudio.h"

namespace plat {


SdlPlatform::SdlPlatform(const std::string& dataDir) {
  if (dataDir.empty()) {
    char* pref = SDL_GetPrefPath("motomerge", "motomerge");
    if (!pref) throw std::runtime_error(std::string("no preference folder: ") + SDL_GetError());
    dataDir_ = pref;
    // SDL allocated this string, so SDL_free releases it once copied. The loop below drops
    // trailing slashes but stops at one character, so a bare "/" survives.
    SDL_free(pref);
    while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
  } else {
    dataDir_ = dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    // The folder itself decides, not ec: one that already exists passes, a plain file of that name
    // throws.
    if (!std::filesystem::is_directory(dataDir_))
      throw std::runtime_error("cannot create data folder '" + dataDir_ + "': " + ec.message());
  }
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
    SDL_Haptic* h = SDL_HapticOpen(0);
    if (h && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
}

SdlPlatform::~SdlPlatform() {
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
}

std::unique_ptr<eng::AudioDevice> SdlPlatform::openAudio(eng::Mixer& mixer, eng::Log& log) {
  return openSdlAudio(mixer, log);
}

std::string SdlPlatform::platformName() const { return SDL_GetPlatform(); }

bool SdlPlatform::networkReachable() const {
  // SDL has no reachability probe; desktops are assumed online and the
  // services that need the network cope with failures on their own.
  return true;
}

void SdlPlatform::openUrl(const std::string& url) {
  if (!eng::isWebLink(url)) {
    SDL_Log("refused to open a non-web link");
    return;
  }
  SDL_OpenURL(url.c_str());
}

void SdlPlatform::playLightHaptic() {
  if (haptic_) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 0.3f, 20);
}

}  // namespace plat
