#include "platform/SdlAudio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/log/Log.h"

namespace plat {

namespace {

// Small enough that a tap is heard within about 12 ms, large enough that a
// busy frame does not starve the device.
constexpr Uint16 kBufferFrames = 512;

void pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<eng::Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// Some sound libraries under SDL (ALSA's, on a machine without a card)
// print their own lines straight to stderr while SDL probes them. The game
// says what happened in one warning of its own, so their chatter is held
// back while the device opens. Nothing else writes then: this runs while
// the engine is built, before any scene.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class SdlAudioDevice : public eng::AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, std::string driver) : id_(id), driver_(std::move(driver)) {
    SDL_PauseAudioDevice(id_, 0);
  }
  ~SdlAudioDevice() override {
    // Closing waits for a callback in progress, so the mixer outlives every pull.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  bool audible() const override { return true; }
  std::string describe() const override { return "SDL audio (" + driver_ + ")"; }

 private:
  SDL_AudioDeviceID id_;
  std::string driver_;
};

// The default device, or 0 with the reason.
SDL_AudioDeviceID openDefault(eng::Mixer& mixer, std::string* why) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = eng::Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = pull;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return id;
}

}  // namespace

std::unique_ptr<eng::AudioDevice> openSdlAudio(eng::Mixer& mixer, eng::Log& log) {
  auto silent = [&log](const std::string& why) -> std::unique_ptr<eng::AudioDevice> {
    log.warning("no audio device (" + why + "): the game runs silent");
    return std::make_unique<eng::NullAudioDevice>();
  };
  std::string why;
  const SDL_AudioDeviceID id = openDefault(mixer, &why);
  if (id == 0) return silent(why);
  const char* driver = SDL_GetCurrentAudioDriver();
  auto device = std::make_unique<SdlAudioDevice>(id, driver ? driver : "unknown driver");
  log.info("sound through " + device->describe());
  return device;
}

}  // namespace plat
