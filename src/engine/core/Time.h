#pragma once
#include <cstdint>

namespace eng {

// Frame clocks. deltaTime() is the real frame time clamped to
// maximumDeltaTime() (so the world never jumps after a stall), then scaled by
// timeScale; inside a fixed step it is the fixed step itself, as physics code
// expects. The unscaled clock counts real time, each frame bounded only at
// kMaxUnscaledDelta against absurd values, so real-time waits keep their
// length at low frame rates.
class Time {
 public:
  static constexpr float kMaxUnscaledDelta = 1.f;

  float deltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  float fixedDeltaTime() const { return fixedDelta_; }
  // Non-positive or absurdly small steps are refused so a bad setting cannot
  // spin the loop forever.
  bool setFixedDeltaTime(float s) {
    if (!(s >= 0.0005f)) return false;
    fixedDelta_ = s;
    return true;
  }
  float maximumDeltaTime() const { return maxDelta_; }
  void setMaximumDeltaTime(float s) {
    if (s > 0.f) maxDelta_ = s;
  }
  uint64_t frameCount() const { return frame_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  float delta_ = 0.f, unscaledDelta_ = 0.f, timeScale_ = 1.f;
  float fixedDelta_ = 0.02f, maxDelta_ = 0.1f;
  double time_ = 0.0, unscaledTime_ = 0.0, fixedTime_ = 0.0, accumulator_ = 0.0;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace eng
