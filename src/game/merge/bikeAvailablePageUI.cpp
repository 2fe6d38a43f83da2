#include "game/merge/bikeAvailablePageUI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/merge/priceFormat.h"

void bikeAvailablePageUI::ActivatePage(const myCallback& _callback, const std::string& _sprite, float _mult) {
  if (bikeImage) bikeImage->sprite = _sprite;
  if (multText) multText->text = formatMultiplier(_mult);
  // Without its picture or label the page still opens and closes, so the
  // unlock queue behind it goes on; the scene is told it is incomplete.
  if (!bikeImage || !multText)
    engine().log().warning(gameObject().name() +
                           ": the bike page has no bikeImage or multText; the new bike is not shown");
  Open(_callback);
}
