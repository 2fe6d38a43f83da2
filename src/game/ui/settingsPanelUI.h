#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/progress/userSettings.h"
#include "game/ui/modalInputHold.h"
#include "game/core/updateOrder.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng
class inputManager;
class levelManager;

// One switch row of the card: a pill whose knob slides to the right and whose
// track takes the "on" colour when on, with ON/OFF spelled out beside it so
// the state never rests on colour alone.
struct settingsToggleView {
  eng::Button* button = nullptr;
  std::vector<eng::Image*> track;  // the pill's pieces, tinted together
  eng::GameObject* knob = nullptr;
  eng::Text* stateText = nullptr;
  float knobOffX = 0.f;  // the knob's local x at each end of its track
  float knobOnX = 0.f;
};

// The lobby's settings: a gear button opens a modal card with switches for
// sound, music and vibration, the privacy-policy link, the version and a
// close button. The lobby keeps riding behind the card (a phone game does not
// freeze its world under a settings sheet), but the game's touch input is
// held while the card is up, and until the press that closed it lifts, so a
// press on the card never reaches the road or the desk. Every change is
// written to the settings file at once.
//
// The gear shows only in the lobby and while none of `coveringPanels` (the
// unlock pages, the result card) is up; a card left open when the lobby ends
// closes. The pieces are set in the scene.
class settingsPanelUI : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  levelManager* lm = nullptr;
  eng::GameObject* settingsButton = nullptr;
  eng::GameObject* panelRoot = nullptr;  // the dimmer and the card, hidden while closed
  eng::GameObject* cardObj = nullptr;    // pops in when opened
  settingsToggleView sound, music, vibration;
  eng::Text* versionText = nullptr;
  std::string version;
  std::string privacyPolicyUrl;
  std::vector<eng::GameObject*> coveringPanels;
  eng::Color onColor{0.28f, 0.8f, 0.3f, 1.f};
  eng::Color offColor{0.42f, 0.45f, 0.52f, 1.f};
  // The audio engine's switches; called with the loaded choice at scene
  // start and with every change.
  std::function<void(bool)> onSoundChanged;
  std::function<void(bool)> onMusicChanged;

  static constexpr float kPopTime = 0.25f;
  static constexpr float kSlideTime = 0.15f;
  static constexpr float kPopFrom = 0.85f;

  void injectFields(Injector& in) override;
  void start() override;
  int updateOrder() const override { return gameOrder::panels; }
  void update() override;

  void Open();
  void Close();
  bool isOpen() const { return open_; }
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();
  void PressPrivacy();
  // The choices in force (the defaults until the file is read at start).
  userSettingsData choices() const { return store_ ? store_->data() : userSettingsData{}; }

 private:
  userSettings& store();
  void applyAll();
  void change(bool userSettingsData::*flag);
  void showToggle(settingsToggleView& view, bool on, bool animate);
  void showAllToggles(bool animate);
  bool gearWanted() const;
  std::unique_ptr<userSettings> store_;
  bool open_ = false;
  modalInputHold inputHold_;
};
