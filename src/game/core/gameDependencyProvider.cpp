/*
 * Boots the scene inside the constructor and answers type lookups afterwards. Fields are filled
 * before the first Init, so an Init can already use its injected pointers, and commands are bound
 * last, behind listeners that subscribed during Init.
 */
#include "game/core/gameDependencyProvider.h"

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"
#include "engine/core/GameObject.h"

gameDependencyProvider::gameDependencyProvider(gameContext& _context, eng::GameObject& _obj) {
  for (const gameDependency& d : _context.GetCollection()) {
    if (!dependencies.emplace(d.myType, d).second)
      throw std::logic_error("Type registered twice: " + eng::typeName(d.myType));
  }
  for (iBaseGameElement* e : _obj.getComponentsInChildren<iBaseGameElement>(true)) Inject(e);
  _context.MakeInit();
  _context.MakeBind();
}

void* gameDependencyProvider::Get(const std::type_index& type) {
  auto it = dependencies.find(type);
  if (it == dependencies.end()) throw std::invalid_argument("Type is not a dependency: " + eng::typeName(type));
  // Both branches return the registered pointer; nothing is constructed, and the singleton map
  // only remembers the first lookup.
  if (!it->second.isSingleton) return it->second.reference;
  auto s = singletons.find(type);
  if (s == singletons.end()) s = singletons.emplace(type, it->second.reference).first;
  return s->second;
}
