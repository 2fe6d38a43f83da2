/*
 * Every switch tap takes one path: change() flips a flag in a copy of the stored choices, saves
 * it, passes it to the platform or an audio callback and redraws the rows. start() sends the
 * loaded choices along the same outlets without saving. The open_ flag ties the card to the gear
 * button: Open() and Close() set it before asking gearWanted() again, and update() uses both each
 * frame to close a card left open outside the lobby and to correct the gear.
 */
#include "game/ui/settingsPanelUI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/inputManager.h"

namespace {
// Real time: the card must answer while the game clock is stopped (a lost
// focus sets the time scale to 0).
constexpr eng::TweenClock kClock = eng::TweenClock::Unscaled;
}  // namespace

void settingsPanelUI::injectFields(Injector& in) {
  in(im);
  in(lm);
}

// Built on first use, because it needs the running engine's platform and log; until then choices()
// answers with defaults.
userSettings& settingsPanelUI::store() {
  if (!store_) store_ = std::make_unique<userSettings>(engine().platform(), engine().log());
  return *store_;
}

void settingsPanelUI::start() {
  // After the boot's Init pass, which switches haptics on for every scene:
  // the player's choice has the last word.
  store();
  applyAll();
  if (versionText) versionText->text = "VERSION " + version;
  if (panelRoot) panelRoot->setActive(false);
  if (settingsButton) settingsButton->setActive(gearWanted());
}

// Nothing has changed before the player's eyes here, so the rows snap into place instead of
// sliding.
void settingsPanelUI::applyAll() {
  const userSettingsData& c = store().data();
  engine().platform().setHapticsEnabled(c.vibrationOn);
  if (onSoundChanged) onSoundChanged(c.soundOn);
  if (onMusicChanged) onMusicChanged(c.musicOn);
  showAllToggles(false);
}

void settingsPanelUI::update() {
  inputHold_.update(engine(), im);
  // A missing level manager counts as having left the lobby.
  if (open_ && (!lm || lm->myState != levelManager::State::inLobby)) Close();
  const bool wanted = gearWanted();
  if (settingsButton && settingsButton->activeSelf() != wanted) settingsButton->setActive(wanted);
}

bool settingsPanelUI::gearWanted() const {
  if (open_ || !lm || lm->myState != levelManager::State::inLobby) return false;
  // Null entries are skipped, and a panel switched on under a hidden parent does not count as
  // covering.
  for (const eng::GameObject* p : coveringPanels)
    if (p && p->activeInHierarchy()) return false;
  return true;
}

void settingsPanelUI::Open() {
  if (open_ || !gearWanted()) return;
  open_ = true;
  inputHold_.hold(im);
  showAllToggles(false);
  if (settingsButton) settingsButton->setActive(false);
  if (panelRoot) panelRoot->setActive(true);
  if (cardObj) {
    // The tween runs from the current scale, so without this reset a card already at 1 would show
    // no pop.
    cardObj->transform().setLocalScale(eng::Vec3(kPopFrom));
    engine().tweens().scale(*cardObj, eng::Vec3(1.f), kPopTime).setEase(eng::Ease::OutBack).setClock(kClock);
  }
}

void settingsPanelUI::Close() {
  if (!open_) return;
  open_ = false;
  if (cardObj) {
    // A close within the 0.25 s pop would otherwise leave the tween still writing the scale.
    engine().tweens().killTweensOf(cardObj);
    cardObj->transform().setLocalScale(eng::Vec3(1.f));
  }
  if (panelRoot) panelRoot->setActive(false);
  // The press that closed the card is still on the screen (or ends this very
  // frame): handed back now, the road would hear its release as a tap.
  inputHold_.release(engine(), im);
  if (settingsButton) settingsButton->setActive(gearWanted());
}

void settingsPanelUI::change(bool userSettingsData::*flag) {
  userSettingsData c = store().data();
  c.*flag = !(c.*flag);
  // A failed write warns and the choice still holds for this run.
  store().Save(c);
  // Only the flipped flag is passed on, so switching music never calls the sound callback.
  if (flag == &userSettingsData::vibrationOn) engine().platform().setHapticsEnabled(c.vibrationOn);
  if (flag == &userSettingsData::soundOn && onSoundChanged) onSoundChanged(c.soundOn);
  if (flag == &userSettingsData::musicOn && onMusicChanged) onMusicChanged(c.musicOn);
  showAllToggles(true);
}

void settingsPanelUI::ToggleSound() { change(&userSettingsData::soundOn); }
void settingsPanelUI::ToggleMusic() { change(&userSettingsData::musicOn); }
void settingsPanelUI::ToggleVibration() { change(&userSettingsData::vibrationOn); }

void settingsPanelUI::PressPrivacy() {
  AnalyticsManager::OpenPrivacyLinks(engine().platform(), engine().log(), privacyPolicyUrl);
}

void settingsPanelUI::showAllToggles(bool animate) {
  const userSettingsData c = choices();
  showToggle(sound, c.soundOn, animate);
  showToggle(music, c.musicOn, animate);
  showToggle(vibration, c.vibrationOn, animate);
}

// Running tweens are stopped first, so a quick second tap sends the row back from wherever it had
// got to.
void settingsPanelUI::showToggle(settingsToggleView& view, bool on, bool animate) {
  const eng::Color color = on ? onColor : offColor;
  const float x = on ? view.knobOnX : view.knobOffX;
  if (view.stateText) view.stateText->text = on ? "ON" : "OFF";
  for (eng::Image* piece : view.track) {
    if (!piece) continue;
    engine().tweens().killTweensOf(static_cast<eng::Graphic*>(piece));
    if (animate)
      engine().tweens().color(*piece, color, kSlideTime).setClock(kClock);
    else
      piece->setColor(color);
  }
  if (view.knob) {
    engine().tweens().killTweensOf(view.knob);
    // Only x is replaced; the knob keeps the height and depth the scene gave it.
    eng::Vec3 at = view.knob->transform().localPosition();
    at.x = x;
    if (animate)
      engine().tweens().localMove(*view.knob, at, kSlideTime).setEase(eng::Ease::OutQuad).setClock(kClock);
    else
      view.knob->transform().setLocalPosition(at);
  }
}
