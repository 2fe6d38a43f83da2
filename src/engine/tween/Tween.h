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
//
// Who ends it: a tween with a target (an object, an image, an owner flag) lives
// as long as that target and dies quietly, without completing, once it is
// gone. Anything else, sequences included, belongs to the scene that was active
// when it was made and dies quietly when that scene unloads, unless it was told
// it survives loads.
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
  // Keeps it running through scene loads (start-up work of services that
  // outlive every scene); whatever its callbacks capture must outlive them too.
  Tween& setSurvivesLoads(bool survives) { survivesLoads_ = survives; return *this; }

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
  bool survivesLoads() const { return survivesLoads_; }
  // The scene that was active when it was made.
  int sceneId() const { return sceneId_; }
  // Whether it has something to act on: false once its target is gone.
  virtual bool targetAlive() const { return !alive_ || *alive_; }
  // Whether some target decides its life (else the scene that made it does).
  virtual bool hasTarget() const { return alive_ != nullptr; }
  // Whether the scene that made it ends it when unloading.
  virtual bool ownedByScene() const { return !hasTarget(); }
  // Kills it (or, in a sequence, the parts of it) made on that target; how many were killed.
  virtual int killTweensOf(const void* target, bool complete);
  // Time one full play takes, delay included (infinite loops count once).
  float span() const;

  // Moves the tween forward; false once it is finished or dead.
  bool advance(float dt);
  // Puts the tween at `t` seconds from its own start (delay included).
  // Completion runs when the end is reached with `fireCallbacks`.
  void seek(float t, bool fireCallbacks);

 protected:
  explicit Tween(float duration) : duration_(duration > 0.f ? duration : 0.f) {}
  // First play: read start values and work out the change.
  virtual void startup() {}
  // A later play of an incremental sequence: read start values again where the
  // target is now, keeping the change of the first play.
  virtual void rebase() { startup(); }
  // Set the target for eased progress `e` (may overshoot 0..1) in loop `loop`.
  virtual void apply(float eased, int loop) = 0;
  // Back to before its first frame with the target at its start value (a
  // sequence restarting a loop); start values are kept.
  virtual void rewind();
  // Ready to play again from where the target is now (a sequence starting an
  // incremental loop); nothing moves until it plays.
  virtual void replayFromHere();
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
  int sceneId_ = 0;
  bool survivesLoads_ = false;
  bool started_ = false;
  bool rebaseOnStart_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool owned_ = false;  // played by a sequence, not by the manager

 private:
  void begin();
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
