/*
 * Resolves a bike level to a template name and swaps the hero object in the scene for a new
 * instance of it.
 */
#include "game/hero/heroSpawn.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"

bool ReplaceHero(eng::Engine& _engine, const gameplaySettingsSO* _gs, int32_t _bikeLevel, eng::GameObject& _parent,
                 heroView*& _hero, const std::string& _who, const std::string& _otherwise) {
  if (!_gs || _gs->heroBikeLevelsDetailsNumber.empty()) {
    _engine.log().error(_who + ": no player or no bikes in the settings; " + _otherwise);
    return false;
  }
  const std::string& name = _gs->GetBikeByLevel(_bikeLevel).bikePrefab;
  if (!_engine.templates().has(name)) {
    _engine.log().error(_who + ": bike template '" + name + "' is missing; " + _otherwise);
    return false;
  }
  if (_hero) _engine.destroy(_hero->gameObject());
  // This is the caller's own pointer; clearing it keeps it from dangling if the instantiation
  // below returns null.
  _hero = nullptr;
  eng::GameObject* obj = _engine.instantiate(name);
  if (!obj) return false;
  obj->transform().setPosition({0.f, kHeroRootHeight, 0.f});
  obj->transform().setEulerAngles(eng::Vec3(0.f));
  // Position and rotation are set before parenting, so they are world values, and the true
  // argument keeps them whatever the parent's own placement is.
  obj->setParent(&_parent, true);
  _hero = obj->getComponent<heroView>();
  if (!_hero) {
    _engine.log().error(_who + ": bike template '" + name + "' has no heroView; it is removed again");
    _engine.destroy(*obj);
    return false;
  }
  return true;
}
