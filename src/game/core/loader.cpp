/*
 * Turns the saved level numbers into a game scene name and loads that scene in a coroutine that
 * feeds a progress bar. LoadGameplayScene reads the save, hands its levels to ChooseScene and
 * starts LoadGameScene only for a non-empty name. The static loadOnStart outlives the scene and
 * lets start() run the same path by itself.
 */
#include "game/core/loader.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"

bool loader::loadOnStart = false;

namespace {

// Points into the caller's list, so the result holds only while that list is unchanged. With three
// entries, index 7 gives entry 2 and index -1 gives entry 0.
const std::string* clampedEntry(const std::vector<std::string>& list, int32_t index) {
  if (list.empty()) return nullptr;
  const auto last = static_cast<int32_t>(list.size()) - 1;
  return &list[static_cast<size_t>(std::clamp(index, 0, last))];
}

}  // namespace

void loader::start() {
  if (loadOnStart) LoadGameplayScene();
}

std::string loader::ChooseScene(int32_t mainLevel, int32_t randomLevel) const {
  if (!gs) {
    engine().log().error("Loader: no gameplay settings in the scene; the game scene cannot be chosen");
    return {};
  }
  // Level 0 is a valid random level; a negative one selects the main list and mainLevel.
  const bool random = randomLevel >= 0;
  const auto& list = random ? gs->randomSceneLevels : gs->mainSceneLevels;
  if (const std::string* name = clampedEntry(list, random ? randomLevel : mainLevel)) return *name;
  engine().log().error(std::string("Loader: the settings name no ") + (random ? "random" : "main") +
                       " game scenes; staying on the loader");
  return {};
}

void loader::LoadGameplayScene() {
  if (!gs || !gs->saveDebug) {
    engine().log().error("Loader: no gameplay settings (with their save debug asset) in the scene; "
                         "the game scene cannot be chosen");
    return;
  }
  myLoader = gs->saveDebug->makeLoader(engine().platform(), engine().log());
  const saveData data = myLoader->GetMyData();
  const std::string scene = ChooseScene(data.mainLevel, data.randomLevel);
  if (!scene.empty()) startRoutine(LoadGameScene(scene));
  loadOnStart = true;
}

void loader::ShowProgress(float progress) {
  if (fillImage) fillImage->setFillAmount(progress);
  // The cast truncates, so a progress of 0.999 shows as 99%.
  if (fillText) fillText->text = std::to_string(static_cast<int>(progress * 100.f)) + "%";
}

eng::Routine loader::LoadGameScene(std::string _scene) {
  std::shared_ptr<eng::AsyncLoad> load = engine().scenes().loadSceneAsync(_scene);
  // An unknown scene has been named in the error line already.
  if (!load) co_return;
  // The load replaces this scene, and this routine ends with it.
  while (!load->isDone) {
    ShowProgress(load->progress);
    co_await eng::nextFrame();
  }
}
