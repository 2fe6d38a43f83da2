/*
 * Mixes one-shot voices, a two-layer engine loop and crossfading music into mono samples. The
 * control calls only set targets, slots and flags under the mutex; mix() takes the same mutex once
 * per buffer, moves the levels sample by sample and advances the play positions. Voices and tracks
 * hold raw pointers into clips_, which stay valid because clips are added but not removed. The
 * private mixing helpers and clipAt() rely on the caller holding the lock.
 */
#include "engine/audio/Mixer.h"

#include <cmath>

namespace eng {

namespace {

constexpr float kHalfPi = 1.5707963f;
// A switch ramps over at most this many samples (3 ms): quick, but no step.
constexpr int kSwitchSamples = 128;
// Time constants of the engine's glides, in samples.
constexpr float kEnginePitchK = 1.f / (0.12f * Mixer::kSampleRate);
// Each step closes this fraction of the remaining gap, so about 63 percent is gone after 0.06 *
// 44100 = 2646 samples; the pitch takes twice as long.
constexpr float kEngineGainK = 1.f / (0.06f * Mixer::kSampleRate);

// Linear up to the knee, then bent smoothly towards full scale, so a pile of
// voices is squeezed instead of clipped.
float softClip(float x) {
  constexpr float knee = 0.75f;
  const float a = std::abs(x);
  if (!(a > knee)) return a == a ? x : 0.f;  // NaN in, silence out
  // The curve leaves the knee with a slope of 1, so there is no corner: 1.0 comes out as about
  // 0.94, and louder input does not exceed 1.
  const float bent = knee + (1.f - knee) * std::tanh((a - knee) / (1.f - knee));
  return x < 0.f ? -bent : bent;
}

float sampleAt(const std::vector<float>& c, double pos) {
  const auto i = static_cast<size_t>(pos);
  const auto frac = static_cast<float>(pos - static_cast<double>(i));
  // Past the last sample it blends towards the first, which is what joins the ends of a loop. pos
  // must lie in 0 up to the clip's size.
  const float a = c[i], b = i + 1 < c.size() ? c[i + 1] : c[0];
  return a + (b - a) * frac;
}

double wrap(double pos, size_t size) {
  const auto n = static_cast<double>(size);
  return pos >= n ? std::fmod(pos, n) : pos;
}

}  // namespace

int Mixer::addClip(std::string name, Clip samples) {
  if (!samples || samples->empty()) return -1;
  std::lock_guard lock(mutex_);
  names_.push_back(std::move(name));
  clips_.push_back(std::move(samples));
  return static_cast<int>(clips_.size()) - 1;
}

int Mixer::clipId(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

size_t Mixer::clipCount() const {
  std::lock_guard lock(mutex_);
  return clips_.size();
}

// Does not lock, because its callers already hold mutex_ and a std::mutex cannot be taken twice by
// one thread.
const std::vector<float>* Mixer::clipAt(int id) const {
  return id >= 0 && static_cast<size_t>(id) < clips_.size() ? clips_[static_cast<size_t>(id)].get() : nullptr;
}

bool Mixer::play(int clip, float gain, float pitch) {
  std::lock_guard lock(mutex_);
  const std::vector<float>* c = clipAt(clip);
  if (!c || !soundOn_ || !(gain > 0.f) || !(pitch > 0.f)) return false;
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    // started grows with each play, so if no slot is free the smallest number marks the oldest
    // voice.
    if (v.started < slot->started) slot = &v;
  }
  *slot = Voice{c, 0.0, std::min(gain, 4.f), std::min(pitch, 8.f), ++played_};
  return true;
}

void Mixer::setEngineLoops(int idleClip, int revClip) {
  std::lock_guard lock(mutex_);
  engineIdle_ = clipAt(idleClip);
  engineRev_ = clipAt(revClip);
}

void Mixer::setEngine(float pitch, float gain, float blend) {
  std::lock_guard lock(mutex_);
  // Out-of-range values are clamped rather than refused: the engine follows
  // a speed, and a wild one for a frame must not silence or screech it.
  enginePitch_.target = pitch > 0.25f ? std::min(pitch, 4.f) : 0.25f;
  // Written so that NaN fails the comparison and lands on the lower bound, as with pitch and
  // blend.
  engineGain_.target = gain > 0.f ? std::min(gain, 1.f) : 0.f;
  engineBlend_.target = blend > 0.f ? std::min(blend, 1.f) : 0.f;
}

void Mixer::playMusic(int clip, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  const std::vector<float>* c = clipAt(clip);
  if (!c) clip = -1;
  if (clip == current_.id) return;
  // The louder of the two tracks heard now is the one that fades out.
  const float curLevel = std::sin(fadeProgress_ * kHalfPi);
  const float prevLevel = previous_.clip ? std::cos(fadeProgress_ * kHalfPi) * previousScale_ : 0.f;
  // At 0.3 of a fade the incoming track is at sin = 0.45 and the outgoing one at cos = 0.89, so
  // the outgoing one stays as previous_. Its present level becomes the scale, and the new fade
  // starts from what was heard.
  if (curLevel >= prevLevel) {
    previous_ = current_;
    previousScale_ = curLevel;
  } else {
    previousScale_ = prevLevel;
  }
  current_ = MusicSlot{c, clip, 0.0};
  fadeProgress_ = 0.f;
  fadeStep_ = 1.f / (std::max(fadeSeconds, 0.01f) * static_cast<float>(kSampleRate));
}

int Mixer::music() const {
  std::lock_guard lock(mutex_);
  return current_.id;
}

void Mixer::setSoundOn(bool on) {
  std::lock_guard lock(mutex_);
  soundOn_ = on;
  // play() refuses new voices at once through soundOn_, while this target lets the running ones
  // ramp down in mix().
  sfxLevel_.target = on ? 1.f : 0.f;
}

void Mixer::setMusicOn(bool on) {
  std::lock_guard lock(mutex_);
  musicOn_ = on;
  musicLevel_.target = on ? 1.f : 0.f;
}

void Mixer::pause(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  masterLevel_.target = paused ? 0.f : 1.f;
}

bool Mixer::soundOn() const {
  std::lock_guard lock(mutex_);
  return soundOn_;
}
bool Mixer::musicOn() const {
  std::lock_guard lock(mutex_);
  return musicOn_;
}
bool Mixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void Mixer::setBusGain(Bus bus, float gain) {
  std::lock_guard lock(mutex_);
  const float g = gain > 0.f ? std::min(gain, 2.f) : 0.f;
  (bus == Bus::sfx ? sfxBusGain_ : musicBusGain_) = g;
}

int Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.clip ? 1 : 0;
  return n;
}

int Mixer::voicesOf(int clip) const {
  std::lock_guard lock(mutex_);
  const std::vector<float>* c = clipAt(clip);
  int n = 0;
  // The check on c keeps an unknown id from matching the free slots, whose clip is null too.
  for (const Voice& v : voices_) n += c && v.clip == c ? 1 : 0;
  return n;
}

float Mixer::mixVoices() {
  float sum = 0.f;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    sum += v.gain * sampleAt(*v.clip, v.pos);
    v.pos += v.pitch;
    // Ends a one-shot before sampleAt() would blend its last sample into its first.
    if (v.pos >= static_cast<double>(v.clip->size() - 1)) v.clip = nullptr;
  }
  return sum;
}

float Mixer::mixEngine() {
  // The glides run ahead of the early return; otherwise a silent engine could not rise from zero
  // gain.
  enginePitch_.step(kEnginePitchK);
  engineGain_.step(kEngineGainK);
  engineBlend_.step(kEngineGainK);
  if (!engineIdle_ || !engineRev_ || engineGain_.value < 1e-5f) return 0.f;
  // Both layers share one position: they are the same length and in step.
  const double pos = wrap(enginePos_, engineIdle_->size());
  const float idle = sampleAt(*engineIdle_, pos), rev = sampleAt(*engineRev_, wrap(pos, engineRev_->size()));
  const float b = engineBlend_.value;
  enginePos_ = wrap(pos + enginePitch_.value, engineIdle_->size());
  // Equal-power, so the engine keeps its loudness through the crossfade.
  return engineGain_.value * (std::cos(b * kHalfPi) * idle + std::sin(b * kHalfPi) * rev);
}

float Mixer::mixMusic() {
  // The fade advances only while music is being mixed, so switching music off or pausing holds it
  // along with the track positions.
  if (fadeProgress_ < 1.f) fadeProgress_ = std::min(1.f, fadeProgress_ + fadeStep_);
  float sum = 0.f;
  if (current_.clip) {
    sum += std::sin(fadeProgress_ * kHalfPi) * sampleAt(*current_.clip, current_.pos);
    current_.pos = wrap(current_.pos + 1.0, current_.clip->size());
  }
  if (previous_.clip) {
    sum += std::cos(fadeProgress_ * kHalfPi) * previousScale_ * sampleAt(*previous_.clip, previous_.pos);
    previous_.pos = wrap(previous_.pos + 1.0, previous_.clip->size());
    if (fadeProgress_ >= 1.f) previous_ = MusicSlot{};
  }
  return sum;
}

// Waits for the ramp to reach zero, so voices are not cut off while still heard.
void Mixer::endSilencedVoices() {
  if (soundOn_ || sfxLevel_.value > 0.f) return;
  for (Voice& v : voices_) v.clip = nullptr;
}

void Mixer::mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard lock(mutex_);
  // A switch completes within this very buffer, however short it is.
  const float by = 1.f / static_cast<float>(std::min(frames, kSwitchSamples));
  for (int i = 0; i < frames; ++i) {
    masterLevel_.ramp(by);
    // Once the master has ramped down, the sample is skipped before any position or other ramp
    // moves, so everything resumes where it stood.
    if (paused_ && masterLevel_.value <= 0.f) {
      out[i] = 0.f;
      continue;
    }
    sfxLevel_.ramp(by);
    musicLevel_.ramp(by);
    float sfx = 0.f, music = 0.f;
    if (soundOn_ || sfxLevel_.value > 0.f) sfx = mixVoices() + mixEngine();
    if (musicOn_ || musicLevel_.value > 0.f) music = mixMusic();
    const float s = sfx * sfxLevel_.value * sfxBusGain_ + music * musicLevel_.value * musicBusGain_;
    out[i] = softClip(s * masterLevel_.value);
  }
  endSilencedVoices();
}

}  // namespace eng
