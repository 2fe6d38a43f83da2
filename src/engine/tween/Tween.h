#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace eng {

enum class TweenClock { Scaled, Unscaled, Fixed };
enum class LoopType { Restart, Yoyo, Incremental };

class Sequence;
class TweenManager;

// Something that changes over time: a value tween, a sequence, a delayed call.
// Start values are read when the tween first plays (after its delay), so a
// tween queued in a sequence starts from wherever the previous one left off.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& setEase(Ease e) { ease_ = e; return *this; }
  // loops: how many times to play; -1 forever. Values below 1 (other than -1) mean 1.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  Tween& setDelay(float seconds) { delay_ = seconds > 0.f ? seconds : 0.f; return *this; }
  Tween& setClock(TweenClock c) { clock_ = c; return *this; }
  Tween& onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  // The tween dies quietly (no completion) once this flag reads false.
  Tween& setLifetime(std::shared_ptr<bool> alive) { alive_ = std::move(alive); return *this; }
  Tween& setTargetKey(const void* key) { key_ = key; return *this; }

  // Stops it; with `complete` it first jumps to its end and runs its completion.
  void kill(bool complete = false);
  bool isActive() const { return !killed_ && !finished_; }
  bool isComplete() const { return finished_; }
  float duration() const { return duration_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  float delay() const { return delay_; }
  Ease ease() const { return ease_; }
  TweenClock clock() const { return clock_; }
  const void* targetKey() const { return key_; }
  bool targetAlive() const { return !alive_ || *alive_; }
  // Time one full play takes, delay included (infinite loops count once).
  float span() const;

  // Moves the tween forward; false once it is finished or dead.
  bool advance(float dt);
  // Puts the tween at `t` seconds from its own start (delay included).
  // Completion runs when the end is reached with `fireCallbacks`.
  void seek(float t, bool fireCallbacks);

 protected:
  explicit Tween(float duration) : duration_(duration > 0.f ? duration : 0.f) {}
  // First play: read start values.
  virtual void startup() {}
  // Set the target for eased progress `e` (may overshoot 0..1) in loop `loop`.
  virtual void apply(float eased, int loop) = 0;
  // Rewind to before the first play (sequences restarting a loop).
  virtual void rewind() { started_ = false; }
  friend class Sequence;
  friend class TweenManager;

  float duration_;
  float delay_ = 0.f;
  float elapsed_ = 0.f;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  TweenClock clock_ = TweenClock::Scaled;
  std::function<void()> onComplete_;
  std::shared_ptr<bool> alive_;
  const void* key_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool owned_ = false;  // played by a sequence, not by the manager
};

// A weak handle: kill or query a tween without keeping it alive.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& t) : w_(t.weak_from_this()) {}  // NOLINT: implicit by design
  void kill(bool complete = false) {
    if (auto t = w_.lock()) t->kill(complete);
  }
  bool isActive() const {
    auto t = w_.lock();
    return t && t->isActive();
  }

 private:
  std::weak_ptr<Tween> w_;
};

}  // namespace eng
