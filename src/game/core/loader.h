#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class dataLoader;
class gameplaySettingsSO;

// The loader scene's progress bar: reads the save file (creating it on the
// very first run, before any game scene reads it), picks the game scene of
// the player's level and loads it asynchronously while the bar fills.
class loader : public eng::Component {
 public:
  // Set in the scene, not injected: the loader scene has no game context.
  std::shared_ptr<gameplaySettingsSO> gs;
  eng::Image* fillImage = nullptr;
  eng::Text* fillText = nullptr;
  std::shared_ptr<dataLoader> myLoader;

  // One value for the whole process: false until the first game scene load
  // has started; from then on every loader scene loads by itself.
  static bool loadOnStart;

  void start() override;
  void LoadGameplayScene();
  // The scene the save points at, with its level clamped into the list; empty
  // (with an error line) when the settings have no such list.
  std::string ChooseScene(int32_t mainLevel, int32_t randomLevel) const;

  // Test-only: the process-wide state back to a cold start.
  static void ResetForTests() { loadOnStart = false; }

 private:
  eng::Routine LoadGameScene(std::string _scene);
  void ShowProgress(float progress);
};
