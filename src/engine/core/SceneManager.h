#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Engine;

// Progress of an asynchronous scene load, readable every frame.
struct AsyncLoad {
  std::string sceneName;
  float progress = 0.f;  // 0..0.9 while loading, 1 once the scene is active
  bool isDone = false;
  // Holds the load at 0.9 while false, like a loader waiting for its bar.
  bool allowSceneActivation = true;
};

// Scenes registered by name. A load replaces every object of the active scene
// (objects kept across loads stay) with what the scene's builder makes; the
// tweens and delayed calls the scene owned die with it, uncompleted. Loads
// asked for during a frame happen at its end, so no caller is torn down while
// it runs.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;
  explicit SceneManager(Engine& e) : engine_(e) {}

  // loadFrames: how many frames an asynchronous load takes to stream before
  // the scene is built (at least 1).
  void registerScene(std::string name, Builder build, int loadFrames = 3);
  bool has(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }
  const std::string& activeSceneName() const { return active_; }

  // False (with an error line) for an unknown scene.
  bool loadScene(std::string_view name);
  // Null (with an error line) for an unknown scene.
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  // Builds the scene at once; only safe outside a frame (start-up, tests).
  bool loadSceneNow(std::string_view name);

  // Called by the engine at the end of every frame.
  void tick();
  bool loading() const { return pendingSync_.size() || (async_ && !async_->isDone); }

 private:
  struct Scene {
    Builder build;
    int loadFrames = 3;
  };
  void activate(const std::string& name);

  Engine& engine_;
  std::map<std::string, Scene, std::less<>> scenes_;
  std::string active_;
  std::string pendingSync_;
  std::shared_ptr<AsyncLoad> async_;
  int asyncFrames_ = 0;
};

}  // namespace eng
