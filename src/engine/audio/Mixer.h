#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The game's sound: short voices on the effects bus, one looping engine
// voice, and music that crossfades from track to track. The game thread
// calls everything but mix(); the audio device's thread calls mix(). Both
// take one short lock; mix() never allocates, and every level change is a
// ramp so nothing clicks.
class Mixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kVoices = 24;
  using Clip = std::shared_ptr<const std::vector<float>>;
  enum class Bus { sfx, music };

  // A clip the mixer plays by id (ids count from 0 in the order added). An
  // empty or null clip is refused with -1.
  int addClip(std::string name, Clip samples);
  // -1 when there is none of that name.
  int clipId(std::string_view name) const;
  size_t clipCount() const;

  // Starts a one-shot on the effects bus; false when sound is off or the clip
  // unknown. With every voice busy, the oldest gives way.
  bool play(int clip, float gain = 1.f, float pitch = 1.f);
  // The engine: two loops (idle and revving) crossfaded by `blend` 0..1, both
  // pitched by `pitch` and at `gain`. Every value glides to its target.
  void setEngineLoops(int idleClip, int revClip);
  void setEngine(float pitch, float gain, float blend);
  // Crossfades to a looping track over `fadeSeconds`; -1 fades to none. The
  // same track again keeps playing.
  void playMusic(int clip, float fadeSeconds = 1.f);
  int music() const;

  // The switches: sound off stops every effect voice (the engine falls
  // silent) within the next mix; music off silences the music. Pausing
  // holds every voice where it is, silent, until unpaused.
  void setSoundOn(bool on);
  void setMusicOn(bool on);
  void pause(bool paused);
  bool soundOn() const;
  bool musicOn() const;
  bool paused() const;
  void setBusGain(Bus bus, float gain);

  // Fills `frames` mono samples in -1..1 (the audio thread).
  void mix(float* out, int frames);
  // Effect voices playing now, in all and of one clip.
  int activeVoices() const;
  int voicesOf(int clip) const;

 private:
  struct Voice {
    const std::vector<float>* clip = nullptr;
    double pos = 0.0;
    float gain = 1.f;
    float pitch = 1.f;
    uint64_t started = 0;
  };
  struct Glide {
    float value = 0.f;
    float target = 0.f;
    // Exponential, for values that follow the game; linear, for switches
    // that must arrive exactly.
    void step(float k) { value += k * (target - value); }
    void ramp(float by) { value = value < target ? std::min(target, value + by) : std::max(target, value - by); }
  };
  struct MusicSlot {
    const std::vector<float>* clip = nullptr;
    int id = -1;
    double pos = 0.0;
  };

  const std::vector<float>* clipAt(int id) const;
  float mixVoices();
  float mixEngine();
  float mixMusic();
  void endSilencedVoices();

  mutable std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<Clip> clips_;
  std::array<Voice, kVoices> voices_{};
  uint64_t played_ = 0;

  const std::vector<float>* engineIdle_ = nullptr;
  const std::vector<float>* engineRev_ = nullptr;
  double enginePos_ = 0.0;
  Glide enginePitch_{1.f, 1.f}, engineGain_, engineBlend_;

  MusicSlot current_, previous_;
  float fadeProgress_ = 1.f;   // 0..1 from previous_ to current_
  float fadeStep_ = 1.f;       // per sample
  float previousScale_ = 1.f;  // previous_'s level when its fade began

  bool soundOn_ = true, musicOn_ = true, paused_ = false;
  float sfxBusGain_ = 1.f, musicBusGain_ = 0.7f;
  // Ramped switches: the level each bus and the master actually has now.
  Glide sfxLevel_{1.f, 1.f}, musicLevel_{1.f, 1.f}, masterLevel_{1.f, 1.f};
};

}  // namespace eng
