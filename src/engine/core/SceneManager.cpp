/*
 * Swaps the active scene for one built by a registered builder. Requests are only recorded, and
 * tick() carries them out at the end of the frame, a direct load first; loadSceneNow() skips the
 * wait. Each path ends in activate(), which looks the name up unchecked, so names are tested with
 * has() when the request is made.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace eng {

void SceneManager::registerScene(std::string name, Builder build, int loadFrames) {
  scenes_.insert_or_assign(std::move(name), Scene{std::move(build), std::max(1, loadFrames)});
}

bool SceneManager::loadScene(std::string_view name) {
  if (!has(name)) {
    engine_.log().error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  pendingSync_ = std::string(name);
  return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
  if (!has(name)) {
    engine_.log().error("Scene '" + std::string(name) + "' is not registered");
    return nullptr;
  }
  // A newer request replaces an unfinished one, whose AsyncLoad then stops advancing.
  async_ = std::make_shared<AsyncLoad>();
  async_->sceneName = std::string(name);
  asyncFrames_ = 0;
  return async_;
}

bool SceneManager::loadSceneNow(std::string_view name) {
  if (!has(name)) {
    engine_.log().error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  activate(std::string(name));
  return true;
}

void SceneManager::tick() {
  if (!pendingSync_.empty()) {
    // Taken out before activating, so a loadScene() call made by the builder is kept for the next
    // tick.
    std::string name = std::move(pendingSync_);
    pendingSync_.clear();
    if (async_ && !async_->isDone) async_.reset();  // a direct load wins over a streaming one
    activate(name);
    return;
  }
  if (!async_ || async_->isDone) return;
  const Scene& s = scenes_.find(async_->sceneName)->second;
  ++asyncFrames_;
  // With 3 load frames progress reads 0.3, 0.6, 0.9, and stays at 0.9 while activation is held
  // back.
  async_->progress = std::min(0.9f, 0.9f * static_cast<float>(asyncFrames_) / static_cast<float>(s.loadFrames));
  if (asyncFrames_ >= s.loadFrames && async_->allowSceneActivation) {
    // Holds its own reference, as the builder may start another async load and replace async_.
    auto load = async_;
    activate(load->sceneName);
    load->progress = 1.f;
    load->isDone = true;
  }
}

void SceneManager::activate(const std::string& name) {
  const Scene& s = scenes_.find(name)->second;
  const int leaving = engine_.activeSceneId();
  engine_.destroySceneNow(leaving);
  // After the objects, so tweens of objects that went with the scene are seen as orphaned too.
  engine_.tweens().unloadScene(leaving);
  // The new id is set before the builder runs, so the old scene's id is no longer active while it
  // builds.
  engine_.setActiveSceneId(engine_.newSceneId());
  active_ = name;
  Engine::BuildScope scope(engine_);
  s.build(engine_);
}

}  // namespace eng
