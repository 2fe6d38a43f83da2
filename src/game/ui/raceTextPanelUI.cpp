/*
 * Plays a race's title card as two parallel tween sequences, one fading the band and one sliding
 * the texts, both timed by the same duration. Init has to run first, since it makes the band
 * transparent and parks the texts off to the right, where the slide begins. ActivatePanelText
 * fills the card and starts both sequences; DeactivatePanelText only hides it.
 */
#include "game/ui/raceTextPanelUI.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

bool raceTextPanelUI::Ready(const char* _what) {
  if (bkgImage && parentText && raceText && descriptionText) return true;
  engine().log().error(std::string("raceTextPanelUI: a piece of the title card is not set in the scene; ") + _what);
  return false;
}

void raceTextPanelUI::Init() {
  if (!Ready("no race title is shown")) return;
  bkgImage->setAlpha(0.f);
  parentText->transform().setLocalPosition(eng::Vec3(kOffRight, 0.f, 0.f));
}

// _time is the length of each phase, not of the whole card: 2 gives 2 seconds in, 2 held and 2
// out, 6 in all.
void raceTextPanelUI::ActivatePanelText(float _time, const std::string& _raceText, const std::string& _descriptionText) {
  if (!Ready("the race starts without its title")) return;
  if (!std::isfinite(_time) || _time < 0.f) {
    engine().log().warning("raceTextPanelUI: a card time that is not a number of seconds is taken as 0");
    _time = 0.f;
  }
  // The card lives on this panel: shown with it, whatever the scene left hidden.
  gameObject().setActive(true);
  parentText->setActive(true);
  bkgImage->gameObject().setActive(true);
  raceText->text = _raceText;
  descriptionText->text = _descriptionText;
  // A second call restarts the card rather than running two against each other.
  band_.kill();
  card_.kill();
  PlayBand(_time);
  PlayCard(_time);
}

void raceTextPanelUI::PlayBand(float _time) {
  eng::TweenManager& tweens = engine().tweens();
  // The band later fades back to the alpha it has now, which is 0 on the first run after Init.
  const float restAlpha = bkgImage->color().a;
  eng::Sequence& band = tweens.sequence();
  band.append(tweens.fade(*bkgImage, kBandAlpha, _time).setEase(eng::Ease::InOutExpo));
  band.interval(_time);
  band.append(tweens.fade(*bkgImage, restAlpha, _time).setEase(eng::Ease::InOutExpo));
  band_ = band;
}

void raceTextPanelUI::PlayCard(float _time) {
  eng::TweenManager& tweens = engine().tweens();
  eng::Sequence& card = tweens.sequence();
  card.append(tweens.localMove(*parentText, eng::Vec3(0.f), _time).setEase(eng::Ease::OutBack));
  card.interval(_time);
  // The texts end at kOffLeft, so Init must park them again before another card can enter from the
  // right.
  card.append(tweens.localMove(*parentText, eng::Vec3(kOffLeft, 0.f, 0.f), _time).setEase(eng::Ease::InOutBack));
  card_ = card;
}

void raceTextPanelUI::DeactivatePanelText() {
  if (!Ready("nothing to hide")) return;
  // Hidden only: the tweens play out unseen, so the card still ends where it would have.
  parentText->setActive(false);
  bkgImage->gameObject().setActive(false);
}
