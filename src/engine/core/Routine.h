#pragma once
// libc++ before 15 (the web toolchain's) has the coroutine library only as
// the experimental one; the language side is the same.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace eng::coro
#endif
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class Component;

// A coroutine owned by a component: it runs to its first wait in the frame it
// is started, then resumes once per frame (or after a wait) in the routine
// phase of the frame. It pauses while its owner's object is inactive and ends
// with its owner.
//
//   Routine blink(int n) { for (int i = 0; i < n; ++i) co_await seconds(0.15f); }
//   startRoutine(blink(3));
class Routine {
 public:
  enum class Wait { None, NextFrame, Seconds, RealSeconds, Until };
  struct promise_type {
    Wait wait = Wait::None;
    double seconds = 0.0;
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  Routine::Wait kind;
  double seconds = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.seconds = seconds;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter nextFrame() { return {Routine::Wait::NextFrame, 0.0, {}}; }
// Resume once this much scaled game time has passed.
inline detail::WaitAwaiter seconds(double s) { return {Routine::Wait::Seconds, s, {}}; }
// Resume once this much real time has passed, whatever the time scale.
inline detail::WaitAwaiter realSeconds(double s) { return {Routine::Wait::RealSeconds, s, {}}; }
// Resume in the first frame in which the condition holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> f) {
  return {Routine::Wait::Until, 0.0, std::move(f)};
}

struct RoutineState;

// A handle to a started routine; copying it shares the same routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
  void stop();
  bool running() const;

 private:
  std::shared_ptr<RoutineState> s_;
};

}  // namespace eng
