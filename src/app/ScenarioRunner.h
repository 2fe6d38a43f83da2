#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/ScenarioScript.h"

namespace eng {
class Engine;
}

namespace app {

// Plays a scenario script (eng::parseScenario's commands) into the engine's
// input at a fixed frame time. A bad line stops the script before it starts;
// a step that cannot be played (no such object) stops it there; both name the line.
class ScenarioRunner {
 public:
  // A script is at most this large (a regular file; a FIFO or device is refused).
  static constexpr size_t kMaxScriptBytes = size_t{16} << 20;
  struct Hooks {
    std::function<void()> frame;  // advance one frame (and draw it, when windowed)
    std::function<bool(const std::string& path, std::string* error)> screenshot;  // null when headless
  };
  ScenarioRunner(eng::Engine& e, Hooks hooks, float fixedDt) : engine_(e), hooks_(std::move(hooks)), dt_(fixedDt) {}

  // False with `error` ("script.txt:12: ...") on the first bad line.
  bool runFile(const std::string& path, std::string* error);
  bool runText(const std::string& text, const std::string& name, std::string* error);
  bool quitRequested() const { return quit_; }

 private:
  bool play(const eng::ScriptStep& step, std::string* error);
  void frames(int n);
  int framesFor(float seconds) const;

  eng::Engine& engine_;
  Hooks hooks_;
  float dt_;
  bool quit_ = false;
};

}  // namespace app
