#pragma once
#include <string>

#include "game/core/Callbacks.h"
#include "game/merge/unlockPageUI.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// The page that presents a newly earned bike with its income multiplier.
class bikeAvailablePageUI : public unlockPageUI {
 public:
  // Shows the new bike: its sprite is the bike record's icon name.
  eng::Image* bikeImage = nullptr;
  eng::Text* multText = nullptr;

  virtual void ActivatePage(const myCallback& _callback, const std::string& _sprite, float _mult);
};
