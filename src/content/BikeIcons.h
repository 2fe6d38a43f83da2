#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

class gameplaySettingsSO;
namespace eng {
class Image;
}

namespace content {

// Flat side views of the bikes for the screens, drawn from rounded and round
// pictures in each bike's own colours and proportions (the same looks as the
// 3D bikes), so the bike on the unlock page is recognisably the one that
// appears on the road.

// One picture per bike record of the settings under `holder`, each named by
// the record's `myIcon` and hidden, plus a neutral one for a name no record
// has. The holder's Image names the picture to show in its sprite; a
// BikeIconSwitch on the holder shows it.
void buildBikeIcons(eng::Engine& e, eng::GameObject& holder, const gameplaySettingsSO& gs, float width);

// Shows the child of its object named by `source`'s sprite and hides the
// others. A name without a picture shows the neutral bike and is warned about
// once, so a typo in the settings never leaves the page empty.
class BikeIconSwitch : public eng::Component {
 public:
  eng::Image* source = nullptr;
  static constexpr const char* kUnknownIcon = "unknownBikeIcon";

  void onEnable() override { Refresh(); }
  void lateUpdate() override { Refresh(); }

 private:
  void Refresh();
  std::string shown_;
  bool refreshed_ = false;
};

}  // namespace content
