/*
 * Keeps a tween's clock and turns elapsed time into a loop number and eased progress, which it
 * hands to apply. Advancing goes through seek, which begins the tween only once its delay has
 * passed, so start values are read at that moment. Both seek and kill look at the killed flag
 * again after apply, since that call may set it.
 */
#include "engine/tween/Tween.h"

#include <cmath>

namespace eng {

Tween& Tween::setLoops(int loops, LoopType type) {
  loops_ = loops == -1 ? -1 : (loops < 1 ? 1 : loops);
  loopType_ = type;
  return *this;
}

float Tween::span() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }

void Tween::kill(bool complete) {
  if (killed_ || finished_) return;
  if (complete && targetAlive()) {
    if (!started_) begin();
    int last = loops_ < 0 ? 0 : loops_ - 1;
    // Two yoyo loops give last = 1 and end back at the start value; three give last = 2 and end at
    // the far one.
    bool backwards = loopType_ == LoopType::Yoyo && (last % 2 == 1);
    apply(backwards ? 0.f : 1.f, last);
    if (killed_) return;  // its own end (a sequence's callback) killed it for good
    finished_ = true;
    if (onComplete_) onComplete_();
  }
  killed_ = true;
}

int Tween::killTweensOf(const void* target, bool complete) {
  if (target == nullptr || key_ != target || !isActive()) return 0;
  kill(complete);
  return 1;
}

bool Tween::advance(float dt) {
  if (!isActive()) return false;
  seek(elapsed_ + dt, true);
  return isActive();
}

void Tween::begin() {
  started_ = true;
  if (rebaseOnStart_)
    rebase();
  else
    startup();
  rebaseOnStart_ = false;
}

void Tween::rewind() {
  if (started_) apply(evaluateEase(ease_, 0.f), 0);
  elapsed_ = 0.f;
  finished_ = false;
}

void Tween::replayFromHere() {
  // Only a tween that has already played asks for a rebase; an unplayed one still needs its first
  // startup.
  if (started_) rebaseOnStart_ = true;
  started_ = false;
  elapsed_ = 0.f;
  finished_ = false;
}

void Tween::seek(float t, bool fireCallbacks) {
  if (killed_) return;
  if (!targetAlive()) {
    killed_ = true;
    return;
  }
  elapsed_ = t < 0.f ? 0.f : t;
  float p = elapsed_ - delay_;
  if (p < 0.f) return;  // still waiting out the delay
  if (!started_) begin();
  int loop = 0;
  float local = 0.f;
  bool done = false;
  if (duration_ <= 0.f) {
    loop = loops_ < 0 ? 0 : loops_ - 1;
    local = 1.f;
    done = loops_ >= 0;
  } else {
    float total = duration_ * static_cast<float>(loops_);
    if (loops_ >= 0 && p >= total - 1e-6f) {
      loop = loops_ - 1;
      local = 1.f;
      done = true;
    } else {
      loop = static_cast<int>(std::floor(p / duration_));
      // With a duration of 2 and p = 5, loop is 2 and local is 0.5.
      local = (p - static_cast<float>(loop) * duration_) / duration_;
    }
  }
  float progress = local;
  if (loopType_ == LoopType::Yoyo && (loop % 2 == 1)) progress = 1.f - local;
  apply(evaluateEase(ease_, progress), loop);
  if (killed_) return;  // killed from inside (a sequence's callback): no completion
  if (done && !finished_) {
    // Set before the callback, so a kill made from inside it returns early instead of completing
    // twice.
    finished_ = true;
    if (fireCallbacks && onComplete_) onComplete_();
  }
}

}  // namespace eng
