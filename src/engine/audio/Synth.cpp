#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Long enough to hide a step, short enough not to soften a hit.
constexpr float kEdgeSeconds = 0.003f;

// A sine from a table, linearly interpolated: within 1e-6 of the real one
// (far below a 16-bit step) at a fraction of its cost, which keeps the
// start-up render short.
float sine01(double phase) {
  constexpr int kSize = 4096;
  static const std::vector<float> table = [] {
    std::vector<float> t(kSize + 1);
    for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  const double x = (phase - std::floor(phase)) * kSize;
  const auto i = static_cast<size_t>(x);
  const auto f = static_cast<float>(x - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * f;
}

float waveAt(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return sine01(p);
    case Wave::Square:
      return p < 0.5 ? 0.7f : -0.7f;  // quieter: a square is loud for its peak
    case Wave::Triangle:
      return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
      return static_cast<float>(2.0 * p - 1.0) * 0.8f;
  }
  return 0.f;
}

float onePoleCoef(float hz, int rate) {
  return 1.f - std::exp(static_cast<float>(-kTwoPi) * hz / static_cast<float>(rate));
}

// Steps an envelope one sample at a time: the fall is a running product, so
// no exponential is computed per sample.
class EnvelopeRun {
 public:
  EnvelopeRun(const Envelope& e, int64_t count, int rate)
      : attack_(static_cast<int64_t>(std::max(e.attack, 0.f) * static_cast<float>(rate))),
        edge_(std::max<int64_t>(1, static_cast<int64_t>(kEdgeSeconds * static_cast<float>(rate)))),
        count_(count),
        fallStep_(std::exp(-1.f / (std::max(e.decay, 1e-4f) * static_cast<float>(rate)))) {}
  float next() {
    float a = i_ < attack_ ? static_cast<float>(i_) / static_cast<float>(attack_) : fall_;
    if (i_ >= attack_) fall_ *= fallStep_;
    const int64_t tail = count_ - i_;
    if (tail < edge_) a *= static_cast<float>(tail) / static_cast<float>(edge_);
    ++i_;
    return a;
  }

 private:
  int64_t attack_, edge_, count_, i_ = 0;
  float fallStep_, fall_ = 1.f;
};

}  // namespace

Synth::Synth(int sampleRate, float seconds, bool loop)
    : rate_(std::max(sampleRate, 1)),
      loop_(loop),
      buf_(static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate_) + 0.5f), 0.f) {}

void Synth::put(int64_t i, float v) {
  const auto n = static_cast<int64_t>(buf_.size());
  if (n == 0) return;
  if (loop_)
    while (i >= n) i -= n;
  if (i < 0 || i >= n) return;
  buf_[static_cast<size_t>(i)] += v;
}

Synth& Synth::add(const Note& n) {
  const int64_t start = std::llround(static_cast<double>(n.at) * rate_);
  const auto count = static_cast<int64_t>(static_cast<double>(n.length) * rate_);
  const double f0 = n.freq, f1 = n.freqEnd > 0.f ? n.freqEnd : n.freq;
  const double glide = count > 0 ? std::exp(std::log(f1 / f0) / static_cast<double>(count)) : 1.0;
  EnvelopeRun env(n.env, count, rate_);
  double phase = 0.0, f = f0;
  for (int64_t i = 0; i < count; ++i) {
    double now = f;
    if (n.vibratoHz > 0.f) now *= 1.0 + n.vibratoDepth * sine01(n.vibratoHz * static_cast<double>(i) / rate_);
    put(start + i, n.gain * env.next() * waveAt(n.wave, phase));
    phase += now / rate_;
    if (phase >= 1.0) phase -= 1.0;
    f *= glide;
  }
  return *this;
}

Synth& Synth::add(const Noise& n) {
  const int64_t start = std::llround(static_cast<double>(n.at) * rate_);
  const auto count = static_cast<int64_t>(static_cast<double>(n.length) * rate_);
  const float lp = onePoleCoef(n.lowpassHz, rate_), hp = n.highpassHz > 0.f ? onePoleCoef(n.highpassHz, rate_) : 0.f;
  float low = 0.f, floor = 0.f;
  EnvelopeRun env(n.env, count, rate_);
  for (int64_t i = 0; i < count; ++i) {
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    const float white = static_cast<float>(noiseState_ >> 8) / 8388608.f - 1.f;
    low += lp * (white - low);
    floor += hp * (low - floor);
    put(start + i, n.gain * env.next() * (low - floor));
  }
  return *this;
}

Synth& Synth::add(const Drone& d) {
  const double rate = rate_;
  std::vector<double> level(static_cast<size_t>(std::max(d.harmonics, 0)));
  for (size_t k = 0; k < level.size(); ++k) level[k] = 1.0 / std::pow(static_cast<double>(k + 1), d.tilt);
  for (size_t i = 0; i < buf_.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // sin(k x) from sin(x) and cos(x) by the angle-sum recurrence: one sine
    // and one cosine a sample instead of one per partial.
    const double x = d.freq * t, c2 = 2.0 * sine01(x + 0.25);
    double before = 0.0, now = sine01(x), v = 0.0;
    for (double l : level) {
      v += l * now;
      const double next = c2 * now - before;
      before = now;
      now = next;
    }
    const double pulse = 1.0 - d.pulseDepth * 0.5 * (1.0 + sine01(d.pulseHz * t + 0.25));
    buf_[i] += static_cast<float>(d.gain * pulse * v);
  }
  return *this;
}

Synth& Synth::lowpass(float hz) {
  const float k = onePoleCoef(hz, rate_);
  float y = 0.f;
  // A loop starts the filter where its own end leaves it, so the seam stays
  // smooth: one silent pass to find that state.
  if (loop_)
    for (float s : buf_) y += k * (s - y);
  for (float& s : buf_) s = y += k * (s - y);
  return *this;
}

std::vector<float> Synth::finish(float peak) {
  const float top = peakOf(buf_);
  if (top > peak && top > 0.f)
    for (float& s : buf_) s *= peak / top;
  if (!loop_) {
    const auto edge = std::min(buf_.size() / 2, static_cast<size_t>(kEdgeSeconds * static_cast<float>(rate_)));
    for (size_t i = 0; i < edge; ++i) {
      const float g = static_cast<float>(i) / static_cast<float>(edge);
      buf_[i] *= g;
      buf_[buf_.size() - 1 - i] *= g;
    }
  }
  return std::move(buf_);
}

float peakOf(const std::vector<float>& s) {
  float top = 0.f;
  for (float v : s) top = std::max(top, std::abs(v));
  return top;
}

}  // namespace eng
