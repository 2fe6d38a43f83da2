/*
 * Fills the clock's three texts and shows or hides their root, skipping whichever pointers are
 * null.
 */
#include "game/ui/raceClockPanelUI.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/winPanelUI.h"

void raceClockPanelUI::Show(bool _shown) {
  if (root) root->setActive(_shown);
}

// False under a hidden parent too, even after Show(true).
bool raceClockPanelUI::Shown() const { return root && root->activeInHierarchy(); }

void raceClockPanelUI::SetClock(float _time, float _toBeat, int _place, int _racers) {
  if (timeText) timeText->text = Clock(_time);
  if (beatText) beatText->text = "TO BEAT " + Clock(_toBeat);
  if (placeText) {
    placeText->text = winPanelUI::Ordinal(_place) + "/" + std::to_string(_racers);
    placeText->setColor(_place == 0 ? aheadColor : behindColor);
  }
}

std::string raceClockPanelUI::Clock(float _seconds) {
  if (!std::isfinite(_seconds) || _seconds < 0.f) _seconds = 0.f;
  // Floored so a tenth shows only once fully ridden: 41.27 s gives 412 tenths, split into 0, 41
  // and 2 for "0:41.2".
  const long tenths = std::lround(std::floor(_seconds * 10.f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}
