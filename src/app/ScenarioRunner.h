#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// Plays a scenario script against the engine, one command a line:
//   frames N | wait SECONDS
//   down X Y | move X Y | up X Y | tap X Y          (pixels, origin bottom-left)
//   finger down ID X Y | finger move ID X Y | finger up ID | finger cancel ID
//   click NAME | drag NAME NAME [SECONDS]           (active UI or world objects)
//   key NAME | screenshot FILE | dump FILE | quit
// '#' starts a comment. A bad line stops the script with its line number.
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
  bool runLine(const std::vector<std::string>& words, std::string* error);
  bool screenPointOf(const std::string& name, float& x, float& y, std::string* error);
  void frames(int n);

  eng::Engine& engine_;
  Hooks hooks_;
  float dt_;
  bool quit_ = false;
};

}  // namespace app
