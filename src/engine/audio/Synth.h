#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

enum class Wave { Sine, Square, Triangle, Saw };

// Attack to the note's gain, then an exponential fall with the given time
// constant; the last few milliseconds always ramp to zero so a note never
// ends on a step.
struct Envelope {
  float attack = 0.005f;
  float decay = 1e9f;  // seconds to fall to 1/e; huge means held
};

// One oscillator note. The pitch glides exponentially from `freq` to
// `freqEnd` over the note (equal values: no glide); `vibratoHz` wobbles it by
// `vibratoDepth` (a fraction of the pitch).
struct Note {
  Wave wave = Wave::Sine;
  float at = 0.f;
  float length = 0.1f;
  float freq = 440.f;
  float freqEnd = 0.f;  // 0: same as freq
  float gain = 0.5f;
  Envelope env;
  float vibratoHz = 0.f;
  float vibratoDepth = 0.f;
};

// A burst of white noise through a one-pole low-pass and high-pass.
struct Noise {
  float at = 0.f;
  float length = 0.1f;
  float gain = 0.3f;
  float lowpassHz = 8000.f;
  float highpassHz = 0.f;
  Envelope env;
};

// A steady tone over the whole buffer: `harmonics` partials of `freq`, the
// k-th at 1/k^tilt, its level pulsing at `pulseHz`. Each partial's phase is
// computed from the sample index, so a loop whose length holds a whole
// number of cycles of `freq` and `pulseHz` repeats exactly.
struct Drone {
  float freq = 50.f;
  int harmonics = 6;
  float tilt = 1.f;
  float gain = 0.3f;
  float pulseHz = 0.f;
  float pulseDepth = 0.f;
};

// Renders the game's sounds once into float buffers: a few notes and noise
// bursts laid on a timeline, mixed, then kept below full scale. `loop`
// buffers wrap what runs past their end back to the start, so they repeat
// without a seam.
class Synth {
 public:
  Synth(int sampleRate, float seconds, bool loop = false);
  Synth& add(const Note& n);
  Synth& add(const Noise& n);
  Synth& add(const Drone& d);
  // A low-pass over everything laid so far.
  Synth& lowpass(float hz);
  // The mix, scaled down when its peak passes `peak` (never up), with short
  // fades at both ends of a one-shot.
  std::vector<float> finish(float peak = 0.89f);

  int sampleRate() const { return rate_; }
  size_t size() const { return buf_.size(); }

 private:
  void put(int64_t i, float v);

  int rate_;
  bool loop_;
  std::vector<float> buf_;
  uint32_t noiseState_ = 0x9e3779b9u;
};

// The largest absolute sample.
float peakOf(const std::vector<float>& s);

}  // namespace eng
