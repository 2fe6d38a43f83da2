/*
 * Ties each race template name to the function that builds its object; the builders are handed
 * over as callables.
 */
#include "content/RaceTemplates.h"

#include "engine/core/Template.h"

namespace content {

using namespace eng;

void registerRaceTemplates(Engine& e) {
  e.templates().add(kNitroPickup, [](Engine& en) -> GameObject& { return buildNitroPickup(en); });
  e.templates().add(kMoneyPickup, [](Engine& en) -> GameObject& { return buildMoneyPickup(en); });
  e.templates().add(kFlyingCoin, [](Engine& en) -> GameObject& { return buildFlyingCoin(en); });
  e.templates().add(kRivalRider, [](Engine& en) -> GameObject& { return buildRivalRider(en); });
  // Each callback keeps its own copy of the name, so it does not depend on the list.
  for (const std::string& name : carTemplateNames())
    e.templates().add(name, [name](Engine& en) -> GameObject& { return buildTrafficCar(en, name); });
}

}  // namespace content
