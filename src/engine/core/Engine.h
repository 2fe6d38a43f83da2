#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handoff.h"
#include "engine/core/ScreenCapture.h"
#include "engine/core/Time.h"
#include "engine/math/ScreenFrame.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"

namespace eng {

class AudioDevice;
class Camera;
class Component;
class Input;
class Log;
class Mixer;
class Physics;
class Platform;
class RoutineScheduler;
class SceneManager;
class Template;
class Templates;
class TweenManager;
class UiSystem;

// The world: owns every game object and the engine services, and runs the
// frame loop. Nothing here is global; components reach it through their object.
class Engine {
 public:
  Engine(Platform& platform, Log& log, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return *input_; }
  Log& log() { return log_; }
  Platform& platform() { return platform_; }
  // The platform's wall clock when this engine (the process) started.
  int64_t startedAtWallClock() const { return startedAtWallClock_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  SceneManager& scenes() { return *scenes_; }
  Templates& templates() { return *templates_; }
  UiSystem& ui() { return *ui_; }
  ScreenCapture& screenCapture() { return screenCapture_; }
  // Numbers one scene leaves for the next (they outlive scene loads, not the process).
  Handoff& handoff() { return handoff_; }
  // Sound and music; silent without an audio device, and paused while the
  // app has lost the player's focus.
  Mixer& audio() { return *audio_; }

  // The game's screen: the frame it draws in, in pixels, the origin of screen
  // points at its bottom-left. setScreenSize takes the window's size and fits
  // the frame into it by the frame fit (with none, the whole window).
  Vec2 screenSize() const { return frame_.size; }
  void setScreenSize(Vec2 windowPx);
  void setFrameFit(const FrameFit& fit);
  const ScreenFrame& screenFrame() const { return frame_; }
  Vec2 windowSize() const { return window_; }

  // A new object, active, at the origin; a root of the active scene without a parent.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds a fresh copy of a registered template under `parent` (keeping the
  // template's local placement). Unknown names log an error and return null.
  GameObject* instantiate(std::string_view templateName, GameObject* parent = nullptr);
  GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
  // Deferred to the end of the frame.
  void destroy(GameObject& obj);
  void destroy(Component& c);
  // Keeps a root object (and its tree) alive across scene loads.
  void keepAcrossLoads(GameObject& obj);

  // While a build scope is open, new components are not woken; they all wake
  // together when the outermost scope closes, after the builder has set them up.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
    ~BuildScope() { e_.endBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& e_;
  };

  // Advances the world by one frame of `dt` seconds of real time.
  void frame(float dt);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Depth-first over every root; inactive objects too when asked.
  void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false);
  // First object with that name (or "a/b" path from a root), active ones only by default.
  GameObject* findObject(std::string_view nameOrPath, bool includeInactive = false);
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto v = r->getComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  // Every camera that has woken and not been destroyed, in waking order: the
  // main camera is picked among these without walking the scene.
  std::vector<Camera*>& cameraRegistry() { return cameras_; }

  // Whether the app has the player's attention; the platform reports losing
  // and regaining it (a phone call, another window) and listeners hear it.
  bool hasFocus() const { return focus_; }
  void setFocus(bool focus);
  void addFocusListener(std::function<void(bool)> fn) { focusListeners_.push_back(std::move(fn)); }

  int activeSceneId() const { return activeSceneId_; }
  size_t componentCount() const { return registry_.size() - holes_; }
  // Sees every component's call in the frame's passes, in the order they run:
  // how a test pins the update order of a real scene. Null stops it.
  enum class Pass { fixedUpdate, update, lateUpdate };
  void traceUpdates(std::function<void(const Component&, Pass)> probe) { updateProbe_ = std::move(probe); }
  // Bumped whenever any transform changes; physics uses it to resync lazily.
  uint64_t transformVersion() const { return transformVersion_; }

  // Engine internals used by GameObject, Component and SceneManager.
  void registerComponent(Component& c);
  void refreshComponent(Component& c);
  void noteMoved() { ++transformVersion_; }
  std::unique_ptr<GameObject> detach(GameObject& obj);
  void adoptRoot(std::unique_ptr<GameObject> obj);
  int newSceneId() { return ++lastSceneId_; }
  void setActiveSceneId(int id) { activeSceneId_ = id; }
  // Removes every root of the given scene now (used when a scene unloads).
  void destroySceneNow(int sceneId);
  // Destroys the object at once, skipping the end-of-frame queue.
  void destroyImmediate(GameObject& obj);

 private:
  void endBuild();
  void fixedStep();
  void runUpdates(void (Component::*fn)(), uint8_t emptyBit, Pass pass);
  void flushDestroyed();
  void compactRegistry();
  void teardown(GameObject& obj);
  void teardownComponent(Component& c);

  Platform& platform_;
  int64_t startedAtWallClock_ = 0;
  Log& log_;
  Time time_;
  Random random_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Templates> templates_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Mixer> audio_;
  // Declared after the mixer it pulls from, so it closes first.
  std::unique_ptr<AudioDevice> audioDevice_;
  ScreenCapture screenCapture_;
  Handoff handoff_;

  Vec2 window_{1080.f, 1920.f};
  FrameFit fit_;
  ScreenFrame frame_{Vec2(0.f), {1080.f, 1920.f}};
  std::vector<std::unique_ptr<GameObject>> roots_;
  // Every live component by its update order, then in the order it was added,
  // with the passes it is known to skip copied beside it, so the frame loop
  // passes over the many components with nothing to do without reading them.
  // One added out of order is appended and the list sorted again (stably) at
  // the next frame's start, never within a pass.
  struct Registered {
    Component* c;
    uint8_t skips;  // the component's empty-pass bits, and kStartedSkip once started
    int order;      // its updateOrder()
  };
  void sortRegistry();
  bool unsorted_ = false;
  std::function<void(const Component&, Pass)> updateProbe_;
  static constexpr uint8_t kStartedSkip = 8;
  std::vector<Registered> registry_;
  size_t holes_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<Ref<Component>> pendingWake_;
  int buildDepth_ = 0;
  int activeSceneId_ = 1;
  int lastSceneId_ = 1;
  uint64_t transformVersion_ = 0;
  bool tearingDown_ = false;
  bool focus_ = true;
  std::vector<Camera*> cameras_;
  std::vector<std::function<void(bool)>> focusListeners_;
};

}  // namespace eng
